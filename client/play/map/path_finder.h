#pragma once
// The local walk's way-point path finder: a straight trace, then a wall-following search in one of
// two senses, a string-pulling of the corners and a shortcut pass over the kept points.

#include <array>
#include <cstdint>

inline constexpr int kMaxWayPoints = 2000;
inline constexpr int kPathRounds = 2001;
inline constexpr int kPathFailed = 2000;
inline constexpr int kPathTurns = 10;
inline constexpr int kCellUnits = 4;

struct MapPoint {
    int x = 0;
    int y = 0;
    bool operator==(const MapPoint&) const = default;
};

// Answers whether a map point may be walked on.
struct Walkability {
    const void* context = nullptr;
    int (*test)(const void* context, int x, int y) = nullptr;
    bool operator()(int x, int y) const { return test(context, x, y) != 0; }
};

struct WayPoints {
    std::array<MapPoint, kMaxWayPoints> points{};
    int count = 0;
    int walkIndex = -1;  // -1 while not following way points
};

int SnapToCellCentre(int v);
// The direction (0..7) pointing from b towards a; 0 when they are equal.
int DirectionBetween(MapPoint a, MapPoint b);
bool IsClearAround(const Walkability& walk, MapPoint p);
// Traces from b towards a; 1 when a is reached (out = a), else 0 with out the last accepted point
// snapped (b snapped when b itself is not walkable).
int TraceLine(const Walkability& walk, MapPoint a, MapPoint b, bool clearance, MapPoint& out);
// The centre of the neighbouring cell in direction d; 1 when the way there is blocked.
int StepInDirection(const Walkability& walk, MapPoint p, int d, MapPoint& q);
// One search in a sense (1 turns clockwise in direction order, 0 the other way); the point count
// or kPathFailed.
int FindPath(const Walkability& walk, WayPoints& path, MapPoint target, MapPoint start, int sense);
// Both senses; the shorter list stays (sense 1 on ties) and the walk index is 1 when it has corners.
int PlanPath(const Walkability& walk, WayPoints& path, MapPoint target, MapPoint start);
void ClearWayPoints(WayPoints& path);
