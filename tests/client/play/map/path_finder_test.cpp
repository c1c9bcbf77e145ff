/*
 * Tests the way finder on text-grid maps and on random grids that need no game world. PlanPath
 * first tries a straight line, then goes round the obstacle in both senses and keeps the shorter
 * route, or reports kPathFailed and leaves the walk to go straight. Calls take the target before
 * the start. Found routes are checked twice over: segment by segment with TraceLine, and as a
 * whole against a plain flood fill that shares no code with the finder.
 */
#include "play/map/path_finder.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "map_fixture.h"
#include "platform/game_random.h"
#include "play/map/map_walk.h"

namespace map_test {
namespace {

// A grid of cells for the finder without a world: true is walkable.
struct Grid {
    int w = 0, h = 0;
    std::vector<char> open;
    bool At(int x, int y) const {
        // Takes map units and counts everything outside the grid as blocked, so the finder meets a
        // wall at the border; testing for negatives first also matters because -1 / 4 is 0 and
        // would pass as the first cell.
        if (x < 0 || y < 0 || x >= w * kCellUnits || y >= h * kCellUnits) return false;
        return open[std::size_t((y / kCellUnits) * w + x / kCellUnits)] != 0;
    }
    // The result keeps a bare pointer to this grid, so the grid must outlive it.
    Walkability Walk() const {
        return {this,
                [](const void* c, int x, int y) { return static_cast<const Grid*>(c)->At(x, y) ? 1 : 0; }};
    }
    // 8-connected reachability of the cells, as a straight trace may cross touching corners.
    bool Reachable(MapPoint a, MapPoint b) const {
        std::vector<char> seen(open.size(), 0);
        // Cells are numbered y * w + x, and the loop takes them apart again with % and /. The
        // start is queued without looking whether it is open, so callers must open it themselves.
        std::deque<int> queue{(a.y / kCellUnits) * w + a.x / kCellUnits};
        const int goal = (b.y / kCellUnits) * w + b.x / kCellUnits;
        seen[std::size_t(queue.front())] = 1;
        while (!queue.empty()) {
            const int c = queue.front();
            queue.pop_front();
            if (c == goal) return true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = c % w + dx, y = c / w + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    const std::size_t n = std::size_t(y * w + x);
                    if (!open[n] || seen[n]) continue;
                    // Marked when queued and not when taken out, so a cell enters the queue once
                    // even if several neighbours reach it.
                    seen[n] = 1;
                    queue.push_back(int(n));
                }
        }
        return false;
    }
};

std::string DumpPath(const WayPoints& path) {
    std::string s;
    for (int i = 0; i < path.count; ++i)
        s += "(" + std::to_string(path.points[std::size_t(i)].x) + "," +
             std::to_string(path.points[std::size_t(i)].y) + ") ";
    return s + "\n";
}

void ExpectWalkableAndTraceable(const Walkability& walk, const WayPoints& path) {
    // Looks at pairs, so point 0 itself is not tested, and a path with fewer than two points
    // passes without a check.
    for (int i = 0; i + 1 < path.count; ++i) {
        const MapPoint a = path.points[std::size_t(i)], b = path.points[std::size_t(i + 1)];
        EXPECT_TRUE(walk(b.x, b.y)) << "point " << i + 1;
        // The finder checks some segments from their far end; either way keeps the walk on open cells.
        MapPoint out;
        EXPECT_TRUE(TraceLine(walk, b, a, false, out) || TraceLine(walk, a, b, false, out))
            << DumpPath(path) << "segment " << i << " (" << a.x << "," << a.y << ")->(" << b.x << "," << b.y
            << ")";
    }
}

class PathFinderGrid : public MapTest {};

TEST_F(PathFinderGrid, StraightWhenOpenAndTheShorterSenseRoundAWall) {
    UseGrid(ReadGrid("wall.txt"));
    const Walkability walk = LocalWalkability();
    WayPoints path;
    EXPECT_EQ(PlanPath(walk, path, {102, 6}, {22, 6}), 2) << "no wall in between";
    // -1 means that there are no way points to follow, as on a straight walk or after a failure.
    EXPECT_EQ(path.walkIndex, -1);

    const MapPoint start{22, 50}, target{102, 50};
    WayPoints one, zero;
    // FindPath is given a target at a cell centre. Here snapping changes nothing: 102 / 4 * 4 + 2
    // is 102 again, and 50 stays 50. The last argument picks the sense in which the wall is
    // rounded.
    const int a = FindPath(walk, one, {SnapToCellCentre(target.x), SnapToCellCentre(target.y)}, start, 1);
    const int b = FindPath(walk, zero, {SnapToCellCentre(target.x), SnapToCellCentre(target.y)}, start, 0);
    ASSERT_LT(a, kPathFailed);
    ASSERT_LT(b, kPathFailed);
    ExpectWalkableAndTraceable(walk, one);
    ExpectWalkableAndTraceable(walk, zero);
    // If both senses gave the same route, the comparison below could not tell which one PlanPath
    // kept.
    ASSERT_NE(std::vector<MapPoint>(one.points.begin(), one.points.begin() + one.count),
              std::vector<MapPoint>(zero.points.begin(), zero.points.begin() + zero.count));
    const int kept = PlanPath(walk, path, target, start);
    // On a tie the route of sense 1 is expected.
    const WayPoints& shorter = b < a ? zero : one;
    EXPECT_EQ(kept, std::min(a, b));
    EXPECT_EQ(path.count, shorter.count);
    // Point 0 is the start, so walking begins with point 1.
    EXPECT_EQ(path.walkIndex, 1);
    for (int i = 0; i < path.count; ++i)
        EXPECT_EQ(path.points[std::size_t(i)], shorter.points[std::size_t(i)]);
}

TEST_F(PathFinderGrid, EnclosedTargetFailsAndTheWalkGoesStraight) {
    UseGrid(ReadGrid("enclosed.txt"));
    WayPoints path;
    EXPECT_EQ(PlanPath(LocalWalkability(), path, {90, 46}, {10, 46}), kPathFailed);
    // A failed plan leaves no half-built route behind.
    EXPECT_EQ(path.count, 0);
    EXPECT_EQ(path.walkIndex, -1);
    Me().x = 10 << 8;
    Me().y = 46 << 8;
    WalkCharacterTo(0, 90 << 8, 46 << 8, 4800);
    EXPECT_EQ(Me().walkTarget[0], 90 << 8) << "the clicked point itself";
}

TEST(PathFinderPrimitives, SnapDirectionAndTrace) {
    EXPECT_EQ(SnapToCellCentre(0), 2);
    // 7 lies in the cell from 4 to 7, whose centre is 6.
    EXPECT_EQ(SnapToCellCentre(7), 6);
    EXPECT_EQ(DirectionBetween({5, 5}, {5, 5}), 0);
    // The direction runs from the second point to the first. Growing x gives 2, both falling gives
    // 5, falling x with growing y gives 7, and equal points give 0.
    EXPECT_EQ(DirectionBetween({9, 5}, {5, 5}), 2);
    EXPECT_EQ(DirectionBetween({1, 1}, {5, 5}), 5);
    EXPECT_EQ(DirectionBetween({1, 9}, {5, 5}), 7);
    // A single row of four cells with the third blocked: units 0 to 7 and 12 to 15 are open, 8 to
    // 11 are not.
    Grid g{4, 1, {1, 1, 0, 1}};
    MapPoint out;
    EXPECT_EQ(TraceLine(g.Walk(), {6, 1}, {1, 1}, false, out), 1);
    EXPECT_EQ(out, (MapPoint{6, 1}));
    // The trace starts at x = 1 and can get no farther than x = 7, in the second cell; the point
    // handed back is that cell's centre (6, 2), not the place where it stopped.
    EXPECT_EQ(TraceLine(g.Walk(), {14, 1}, {1, 1}, false, out), 0);
    EXPECT_EQ(out, (MapPoint{6, 2})) << "last accepted point, snapped";
    EXPECT_EQ(TraceLine(g.Walk(), {1, 1}, {9, 1}, false, out), 0);
    EXPECT_EQ(out, (MapPoint{10, 2})) << "a blocked start is the start snapped";
    EXPECT_EQ(TraceLine(g.Walk(), {6, 0}, {1, 1}, true, out), 0) << "clearance refuses the top edge";
}

TEST(PathFinderForests, FoundPathsAreWalkableAndNothingUnreachableIsFound) {
    // The fixed seed makes the same forests on each run, so a failure can be repeated by its
    // number.
    platform::GameRandom rnd(12345);
    int found = 0, refused = 0;
    for (int forest = 0; forest < 60; ++forest) {
        Grid g{48, 48, std::vector<char>(48 * 48, 1)};
        // Between 10 and 39 percent of the cells are blocked, starting over at 10 with forest 30.
        const int density = 10 + forest % 30;
        for (char& c : g.open) c = rnd.Next() % 100 < density ? 0 : 1;
        // 2 + 4 * k is a cell centre, so the end points are already snapped and can be compared
        // exactly below. The braces also fix the order of the two draws, x before y.
        const MapPoint start{2 + 4 * (rnd.Next() % 48), 2 + 4 * (rnd.Next() % 48)};
        const MapPoint target{2 + 4 * (rnd.Next() % 48), 2 + 4 * (rnd.Next() % 48)};
        // A tree may have fallen on either end; opening both cells means that a refusal comes from
        // the ground between them.
        g.open[std::size_t((start.y / 4) * 48 + start.x / 4)] = 1;
        g.open[std::size_t((target.y / 4) * 48 + target.x / 4)] = 1;
        WayPoints path;
        const int r = PlanPath(g.Walk(), path, target, start);
        // Refusals are counted but not held against Reachable: what is tested is that a found
        // route is real, not that each reachable target is found.
        if (r == kPathFailed) {
            ++refused;
            continue;
        }
        ++found;
        EXPECT_TRUE(g.Reachable(start, target)) << "forest " << forest;
        EXPECT_EQ(path.points[0], start);
        EXPECT_EQ(path.points[std::size_t(path.count - 1)], target);
        ExpectWalkableAndTraceable(g.Walk(), path);
    }
    // Without these bounds the test would also pass if the finder refused everything, or if no
    // forest were hard enough to be refused.
    EXPECT_GT(found, 10);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace map_test
