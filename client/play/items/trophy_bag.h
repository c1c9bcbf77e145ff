#pragma once
// The local vessa's trophy bag: a grid of at most 16 x 16 columns and rows and 128 cells, each a
// stack of one trophy, stored masked in the Hero; and the trophies monsters drop.

#include <cstdint>
#include <string>

struct Hero;

inline constexpr int kTrophyBagCells = 128;
inline constexpr int kTrophyBagSideMax = 16;
inline constexpr int kTrophyDropsMax = 20;
inline constexpr int kTrophyNoGive = 1;
inline constexpr int kTrophyNoSell = 2;
inline constexpr int kTrophyNoDiscard = 4;
inline constexpr int kTrophyMissionOnly = 8;
// Every bag field of every saved vessa is XOR-ed with it, so it cannot change.
inline constexpr std::uint32_t kTrophyBagMask = 0x6B2D9E00u;

// The fields of a Hero as the bag reads them.
std::uint32_t EncodeTrophyCell(int trophy, int count);
bool DecodeTrophyCell(std::int32_t stored, int& trophy, int& count);

int GetTrophyBagSize(int& columns, int& rows);
int SetTrophyBagSize(int columns, int rows);
// Each empty cell, in order, takes the next filled cell after it.
void CompactTrophyBag();
bool GetTrophySlot(int cell, int& trophy, int& count);
bool SetTrophySlot(int cell, int trophy, int count);
void ClearTrophySlot(int cell);
void ClearAllTrophySlots();
bool RemoveFromSlot(int cell, int trophy, int n);
int FindTrophySlot(int trophy, bool forAdding);
bool AddTrophy(int trophy);
bool RemoveOneTrophy(int trophy);
void AddTrophies(int trophy, int delta);
// The older name the rewards and gift codes call.
void AddToTrophyBag(int trophy, int amount);
int CountTrophies(int trophy);
bool HasTrophies(int trophy, int n);
bool IsTrophyDefined(int trophy);
std::string GetTrophyName(int trophy);
int GetTrophyStackSize(int trophy);
int GetTrophyFullStackGold(int trophy);
int GetTrophyFlags(int trophy);
int CountEmptyCells();
int CountFilledCells();
bool IsCellEmpty(int cell);
int GetRoomFor(int trophy);
int GetSlotValue(int cell);
int GetSlotFlags(int cell);
// The trophies a monster drops now (rolls the game's generator), in id order; the count.
int PickTrophyDrops(int monster, int* ids, int max);
// Puts a dead monster's drops into the bag with a chat line each; the number added.
int AwardTrophyDrops(int monster);
// Whether a monster-list text ("N" or "N-M") names the monster.
bool TrophyListMatches(const char* text, int monster);

// The open bag window's repaint of one cell and its refit, set by the window while it exists.
struct TrophyBagHooks {
    void (*invalidateCell)(int cell) = nullptr;
    void (*refit)() = nullptr;
    void (*hide)() = nullptr;
};
TrophyBagHooks& TheTrophyBagHooks();

// A drag in the bag window from one cell onto another (single: Shift held, one item moves).
// True when the cells were valid and held something to move (the sound plays either way).
bool MoveTrophyStack(int from, int to, bool single);
// Sells (or pays to be rid of) the stack in a cell; false (the refusal sound) when the vessa cannot
// pay the charge.
bool SellTrophySlot(int cell);
