#pragma once
// Movement of every Hero on the world map: the local walk along way points, the straight moves of
// other players, the move and position packets with their throttle, and the map tick.

#include <cstdint>

#include "play/map/path_finder.h"

inline constexpr int kPositionShift = 8;  // positions are 1/256 map unit
inline constexpr std::uint32_t kMovePacketGapMs = 2000;
inline constexpr std::int64_t kMovePacketDistance = 40 << kPositionShift;
inline constexpr int kFacingStepMin = 20;  // 1/256 units a step must change an axis to face it
inline constexpr int kFacingViewer = 9;
inline constexpr int kOptionAutoWayPoints = 7;
inline constexpr std::uint32_t kMapNoWayPoints = 0x80000;
inline constexpr int kWalkSpeedMap0 = 3200;
inline constexpr int kWalkSpeedOther = 4800;

// The local player's walk (one instance).
struct WalkState {
    WayPoints path;
    int pendingX = 0;
    int pendingY = 0;
    int pendingSpeed = 0;  // 0: no deferred move
    std::uint32_t lastMovePacket = 0;
    bool movePacketSent = false;  // before the first packet the gap counts as passed
    int movesStarted = 0;
    // The local Hero's walks started, and how many the last link check had seen: a walk to the
    // place it stands ends before a tick sees it move, and still counts as stepping onto it.
    int ownMovesStarted = 0;
    int ownMovesChecked = 0;
    int movesDeferred = 0;
    int deferredSent = 0;
};
WalkState& TheWalkState();

// Walkability for the local Hero, and the terrain id at a map point (9 outside the grid).
int IsCellWalkable(int mapX, int mapY);
int GetTerrainAt(int mapX, int mapY);
inline constexpr int kTerrainOutside = 9;
// IsCellWalkable as the path finder asks it.
Walkability LocalWalkability();

void StartCharacterMove(int slot, int x, int y, int speed, int allowPath);
void WalkCharacterTo(int heroSlot, int x, int y, int speed);
// Places a Hero and stops it; the local Hero then sends 'P' (or, with cont, walks on to its next
// way point).
void SetCharacterPosition(int heroSlot, int x, int y);
void SetCharacterPosition(int heroSlot, int x, int y, bool cont);
int StepCharacterMove(int slot);
void ClearWayPoints();
// Drops the deferred move and the way points.
void CancelMapWalk();
void FlushPendingMove();
// The walk speed of a click on the current map.
int WalkClickSpeed();
// Steps every Hero; on the world map also links and encounters. The count still moving.
int MapTick();
// Plans on the current map for the local Hero (map units).
int PlanPath(MapPoint target, MapPoint start);
