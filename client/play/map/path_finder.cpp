/*
 * Finds a walkable way for the local walk between two map points. PlanPath snaps the target to its
 * cell centre and runs FindPath once in each turning sense, keeping the list with fewer points.
 * FindPath tries a straight trace first, then steps from cell to cell along the obstacle until the
 * target comes into view, dropping needless corners as it goes and again at the end. The tracing
 * helpers take the goal first and the origin second, which is easy to swap by mistake.
 */
#include "play/map/path_finder.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirY[8] = {1, 1, 0, -1, -1, -1, 0, 1};

int Sign(int v) {
    return (v > 0) - (v < 0);
}

MapPoint Snap(MapPoint p) {
    return {SnapToCellCentre(p.x), SnapToCellCentre(p.y)};
}

}  // namespace

int SnapToCellCentre(int v) {
    // With 4 units to a cell, 7 becomes 4 + 2 = 6, the middle of the cell that covers 4 to 7.
    return (v / kCellUnits) * kCellUnits + kCellUnits / 2;
}

int DirectionBetween(MapPoint a, MapPoint b) {
    // The signs of the difference pick the table entry: a = (10, 2) and b = (2, 2) give (1, 0),
    // which is direction 2.
    const int sx = Sign(a.x - b.x);
    const int sy = Sign(a.y - b.y);
    for (int d = 0; d < 8; ++d)
        if (kDirX[d] == sx && kDirY[d] == sy) return d;
    return 0;
}

bool IsClearAround(const Walkability& walk, MapPoint p) {
    return walk(p.x, p.y) && walk(p.x - 1, p.y - 1) && walk(p.x + 1, p.y - 1) && walk(p.x - 1, p.y + 1) &&
           walk(p.x + 1, p.y + 1);
}

// TraceLine with the last accepted point left as it is.
static int TraceLineRaw(const Walkability& walk, MapPoint a, MapPoint b, bool clearance, MapPoint& out) {
    const long long ddx = static_cast<long long>(a.x) - b.x;
    const long long ddy = static_cast<long long>(a.y) - b.y;
    // Two samples per unit of the longer axis keep the trace from jumping over a point. The floor
    // of 1 avoids dividing by zero when a equals b.
    const long long n = std::max(2 * std::max(std::llabs(ddx), std::llabs(ddy)), 1LL);
    if (!walk(b.x, b.y)) {
        out = b;
        return 0;
    }
    MapPoint last = b;
    for (long long k = 0; k <= n; ++k) {
        const MapPoint p{int(b.x + k * ddx / n), int(b.y + k * ddy / n)};
        if (!walk(p.x, p.y)) break;
        if (clearance && !IsClearAround(walk, p)) break;
        // At k = n the division is exact, so p lands on a itself. With clearance on, a has already
        // passed the corner test by then.
        if (p == a) {
            out = a;
            return 1;
        }
        last = p;
    }
    out = last;
    return 0;
}

int TraceLine(const Walkability& walk, MapPoint a, MapPoint b, bool clearance, MapPoint& out) {
    const int reached = TraceLineRaw(walk, a, b, clearance, out);
    if (!reached) out = Snap(out);
    return reached;
}

int StepInDirection(const Walkability& walk, MapPoint p, int d, MapPoint& q) {
    q = {SnapToCellCentre(p.x + kCellUnits * kDirX[d]), SnapToCellCentre(p.y + kCellUnits * kDirY[d])};
    MapPoint ignored;
    return TraceLine(walk, q, p, false, ignored) ? 0 : 1;
}

void ClearWayPoints(WayPoints& path) {
    path.points.fill(MapPoint{});
    path.count = 0;
    path.walkIndex = -1;
}

int FindPath(const Walkability& walk, WayPoints& path, MapPoint t, MapPoint s, int sense) {
    ClearWayPoints(path);
    auto& pt = path.points;
    pt[0] = s;
    MapPoint reachedTo;
    // The raw trace is used so that reachedTo stays on the line itself; its snapped copy c may lie
    // beside it.
    if (TraceLineRaw(walk, t, s, false, reachedTo)) {
        pt[1] = t;
        path.count = 2;
        return 2;
    }
    MapPoint c = Snap(reachedTo);
    int d = DirectionBetween(t, s);
    MapPoint m = t;
    int n = 1;
    int last = 0;
    bool reached = false;
    // The search leaves from the end of the straight line, not from the start: when the start cannot
    // see the first point, the way goes along that line and through its cell centre first.
    const auto leaveAlongTheLine = [&](MapPoint first) {
        MapPoint ignored;
        if (n != 1 || TraceLine(walk, first, s, false, ignored)) return;
        for (const MapPoint corner : {reachedTo, c})
            if (!(corner == pt[std::size_t(n - 1)])) pt[std::size_t(n++)] = corner;
        last = n - 2;
    };
    for (int round = 0; round < kPathRounds && n < kMaxWayPoints; ++round) {
        MapPoint ignored;
        if (TraceLine(walk, t, c, false, ignored)) {
            leaveAlongTheLine(t);
            pt[std::size_t(n++)] = t;
            reached = true;
            break;
        }
        // Turn in the chosen sense until a neighbour is free. m keeps the last blocked cell, and
        // the new heading points back at it, so the search hugs the wall instead of drifting off.
        MapPoint q;
        int blocked = StepInDirection(walk, c, d, q);
        for (int turn = 0; blocked && turn < kPathTurns; ++turn) {
            m = q;
            d = sense == 1 ? (d + 1) % 8 : (d + 7) % 8;
            blocked = StepInDirection(walk, c, d, q);
        }
        // When q is visible with clearance from the point before the newest one, q overwrites the
        // newest. Otherwise the newest point is a real corner and becomes the anchor for later
        // checks.
        if (n > 1 && TraceLine(walk, q, pt[std::size_t(last)], true, ignored)) {
            --n;
        } else {
            last = n - 1;
            leaveAlongTheLine(q);
            if (n > 1) last = n - 1;
        }
        pt[std::size_t(n++)] = q;
        c = q;
        d = DirectionBetween(m, q);
    }
    if (!reached) {
        path.count = 0;
        return kPathFailed;
    }
    // From each point, look for the farthest later point in clear view and drop what lies between.
    // With n = 5, i = 0 and j = 3, points 3 and 4 move to 1 and 2 and n becomes 3.
    for (int i = 0; n >= 3 && i < n - 2; ++i) {
        for (int j = n - 1; j >= i + 2; --j) {
            MapPoint ignored;
            if (TraceLine(walk, pt[std::size_t(i)], pt[std::size_t(j)], true, ignored)) {
                std::copy(pt.begin() + j, pt.begin() + n, pt.begin() + i + 1);
                n -= j - i - 1;
                break;
            }
        }
    }
    path.count = n;
    return n;
}

int PlanPath(const Walkability& walk, WayPoints& path, MapPoint target, MapPoint start) {
    const MapPoint t = Snap(target);
    const int a = FindPath(walk, path, t, start, 1);
    // The sense-1 list is kept aside rather than searched again: the same list either way.
    const WayPoints first = path;
    const int b = FindPath(walk, path, t, start, 0);
    int kept = b;
    // A failed search returns 2000, so it loses to a shorter list from the other sense.
    if (!(b < a)) {
        path = first;
        kept = a;
    }
    // A two-point list is a plain straight walk, so walkIndex stays -1. Otherwise following starts
    // at point 1, since point 0 is the start.
    if (kept < kPathFailed && path.count > 2) path.walkIndex = 1;
    return kept;
}
