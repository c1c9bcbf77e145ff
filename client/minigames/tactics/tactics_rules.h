#pragma once
// The rules of the tactics board: tiles and occupants, the seeded elevation map, standing and path
// search, reach marking, piece statistics and the attack formulas. Every client applies the same.

#include <cstdint>
#include <string>

#include "minigames/tactics/tactics_data.h"

// Overlay values.
inline constexpr std::uint8_t kOverlayOwnTile = 176;
inline constexpr std::uint8_t kOverlayMove = 131;
inline constexpr std::uint8_t kOverlayAttack = 43;
inline constexpr std::uint8_t kOverlayWalked = 165;
inline constexpr std::uint8_t kOverlayPlannedPath = 240;
// Path buffers hold one direction code per step.
inline constexpr int kPathBufferSize = 100;
inline constexpr int kElevationLimitMove = 64;
inline constexpr int kElevationLimitAttack = 128;
inline constexpr int kElevationLimitAir = 1000;

int GetTileType(int x, int y);
int GetTileFlags(int x, int y);
int GetTileElevation(int x, int y);
// -1 when empty or off the board; else the slot, with the piece index in *index.
int GetTileOccupant(int x, int y, int* index);
void RebuildOccupancy();
void MakeRandomElevationMap(int seed, int roughness);
// Whether the board is usable by the reach operations (a square picture).
bool BoardIsSquare();

int CanStandOnTile(const TacticsPiece& piece, int mask, int x, int y, bool ignoreOccupants, bool strict);
// Calls of CanStandOnTile since the start.
std::uint64_t StandTests();
// Steps of the best path (0 when from = to) or -1; path gets one direction code per step:
// 0 x-1, 1 x+1, 2 y+1, 3 y-1.
int FindTacticsPath(const TacticsPiece& piece, int fromX, int fromY, int toX, int toY, int depth,
                    std::uint8_t* path, bool attackTrace, int mask);
// Applies direction code to (x, y).
void StepTile(int code, int& x, int& y);
void MarkReachableTiles(int slot, int index, bool attack);
void MarkAttackPreview(std::uint32_t serial, int index, int x, int y);
std::uint8_t OverlayAt(int x, int y);
void SetOverlay(int x, int y, std::uint8_t value);
void ClearOverlay();

int RandomInt(int n);

// Statistics of a piece at its level.
int PieceStrength(const TacticsPiece& p);
int PieceDefence(const TacticsPiece& p);
int PieceAgility(const TacticsPiece& p);
int PieceMaxHp(const TacticsPiece& p);
int PieceMaxMp(const TacticsPiece& p);
int XpForNextLevel(const TacticsPiece& p);
// "MOV: E.F." for a mask of 5.
std::string TerrainMaskText(int mask);

int MissChance(const TacticsPiece& a, const TacticsPiece& d);
int CritChance(const TacticsPiece& a, const TacticsPiece& d);
float ExpectedDamage(const TacticsPiece& a, const TacticsPiece& d);
int AttackXp(const TacticsPiece& a, const TacticsPiece& d);

struct AttackOutcome {
    int damage = 0;
    int flags = 0;  // 1 miss, 2 critical
    int xp = 0;
    std::string attackLine;
    std::string resultLine;
};
inline constexpr int kAttackFlagMiss = 1;
inline constexpr int kAttackFlagCritical = 2;
AttackOutcome ResolveTacticsAttack(const TacticsPiece& a, const TacticsPiece& d,
                                   const std::string& attackerOwner, const std::string& defenderOwner,
                                   int mode);
void LevelUpHeal(TacticsPiece& p);
void AddRest(TacticsPiece& p, int delta);
void AnalyzePieces();
