/*
 * Checks the rules that decide where a Hero may go and how a walk runs. Tokens and boots open
 * terrain, terrain decides whether a target or a step is accepted, and an accepted walk stores a
 * speed and a duration from which MapTick works out the position for the time passed. The tests
 * therefore move the clock with Advance before they tick. Positions are kept in 1/256 map units,
 * while terrain is asked for in whole map units and set in cells of 4.
 */
#include <gtest/gtest.h>

#include "hero/hero_table.h"
#include "map_fixture.h"
#include "play/map/map_state.h"
#include "play/map/map_walk.h"
#include "play/map/quest_tokens.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_loader.h"

namespace map_test {
namespace {

class Tokens : public MapTest {};

TEST_F(Tokens, AskPresenceAbsenceAndOutOfRange) {
    SetToken(7, 1);
    SetToken(9, 0);
    SetToken(9, -1);
    // A negative number asks for a token's absence. Before playing, held tokens do not count: 9 is
    // answered yes and -9 no, though 9 is not held.
    struct Case {
        int n;
        int playing, before;
    } cases[] = {{0, 1, 1},  {-5000, 0, 0}, {5000, 1, 1}, {4096, 1, 1}, {7, 1, 1},
                 {-7, 0, 0}, {9, 0, 1},     {-9, 1, 0},   {4095, 0, 1}, {-4095, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(HasToken(c.n), c.playing) << c.n;
    Me().state = kHeroBetweenVessas;  // not playing
    for (const Case& c : cases) EXPECT_EQ(HasToken(c.n), c.before) << "before playing " << c.n;
}

class Walkable : public MapTest {};

TEST_F(Walkable, TerrainGhostBootsAndTokens) {
    SetCell(1, 0, 3);
    SmallTables().terrains[3].tokenToCross = 0;
    SetCell(2, 0, 4);
    SmallTables().terrains[4].tokenToCross = 12;
    // Cells are 4 map units wide: 256 / 4 = 64 is one past the last column, and (5, 2) falls in
    // cell (1, 0).
    EXPECT_EQ(IsCellWalkable(-1, 0), 0);
    EXPECT_EQ(IsCellWalkable(256, 0), 0) << "outside the 64-cell map";
    EXPECT_EQ(IsCellWalkable(0, 0), 1);
    EXPECT_EQ(IsCellWalkable(5, 2), 0);
    EXPECT_EQ(IsCellWalkable(9, 2), 0) << "token not held";
    SetToken(12, 1);
    EXPECT_EQ(IsCellWalkable(9, 2), 1);
    Me().state = kHeroGhost;
    EXPECT_EQ(IsCellWalkable(5, 2), 1);
    EXPECT_EQ(GetTerrainAt(300, 0), kTerrainOutside);
    TheWorldPictures().terrainMask.Free();
    EXPECT_EQ(GetTerrainAt(5, 2), 0) << "no terrain picture: everything walkable";
}

TEST_F(Walkable, BootsThatCrossAll) {
    SetCell(1, 0, 3);
    EXPECT_EQ(IsCellWalkable(5, 2), 0);
    ItemTable()[40].inUse = 1;
    ItemTable()[40].bootEffect = kBootCrossesAll;
    Me().equipped[0] = 40;
    EXPECT_EQ(IsCellWalkable(5, 2), 1);
}

class Moves : public MapTest {
protected:
    void Place(int x, int y) {
        Me().x = x << 8;
        Me().y = y << 8;
    }
};

TEST_F(Moves, StraightClickWalksToTheExactPoint) {
    Place(10, 10);
    WalkCharacterTo(0, (50 << 8) + 3, (10 << 8) + 7, 4800);
    EXPECT_EQ(TheWalkState().path.count, 2);
    EXPECT_EQ(TheWalkState().path.walkIndex, -1);
    EXPECT_EQ(Me().speed, 4800);
    // The distance is 10243 and the speed 4800 a second, so the walk takes 2133 ms: the tick at
    // 1000 ms is still under way, the one at 3000 ms is past the end.
    EXPECT_EQ(Me().moveDuration, (40 * 256 + 3) * 1000 / 4800);
    Advance(1000);
    EXPECT_EQ(MapTick(), 1);
    EXPECT_EQ(Me().facing, 6) << "right, no vertical change";
    Advance(2000);
    EXPECT_EQ(MapTick(), 0);
    EXPECT_EQ(Me().x, (50 << 8) + 3);
    EXPECT_EQ(Me().y, (10 << 8) + 7);
    EXPECT_EQ(CountSent('P'), 1) << "arrival announces the position";
}

TEST_F(Moves, FacingZeroLengthSpeedZeroAndFarTargets) {
    Hero& other = Other(3, kHost);
    other.x = other.y = 1000;
    WalkCharacterTo(3, 1010, 1000, 10);  // 10/256 units a second: no axis changes by 20
    Advance(500);
    MapTick();
    EXPECT_EQ(other.facing, kFacingViewer);

    WalkCharacterTo(3, other.x, other.y, 4800);
    EXPECT_EQ(other.moveDuration, 1000 / 4800) << "zero length counts as 1";
    // 1000 / 4800 is 0 ms in whole numbers, so 1 ms is enough to end the move.
    Advance(1);
    EXPECT_EQ(StepCharacterMove(3), 0);

    // Speed 0 is raised to 1, which keeps the division for the duration valid.
    WalkCharacterTo(3, other.x + 256, other.y, 0);
    EXPECT_EQ(other.speed, 1);
    EXPECT_EQ(other.moveDuration, 256 * 1000);

    // 5,000 map units at a peer's speed overflow 32 bits in every product.
    other.x = other.y = 0;
    WalkCharacterTo(3, 5000 << 8, 0, 4800);
    EXPECT_EQ(other.velocityX, 4800);
    EXPECT_EQ(other.moveDuration, 5000LL * 256 * 1000 / 4800);
    // 200,000 ms is three quarters of the 266,666 ms the walk takes, so the Hero is still under
    // way at 960,000.
    Advance(200000);
    MapTick();
    EXPECT_EQ(other.x, 4800LL * 200000 / 1000);
    EXPECT_GT(other.x, 0);
}

TEST_F(Moves, TheFourClickSpeeds) {
    Me().map = 0;
    EXPECT_EQ(WalkClickSpeed(), kWalkSpeedMap0);
    Me().map = 2;
    EXPECT_EQ(WalkClickSpeed(), kWalkSpeedOther);
    ItemTable()[41].inUse = 1;
    ItemTable()[41].bootEffect = kBootDoublesSpeed;
    Me().equipped[0] = 41;
    EXPECT_EQ(WalkClickSpeed(), 2 * kWalkSpeedOther);
    Me().map = 0;
    EXPECT_EQ(WalkClickSpeed(), 2 * kWalkSpeedMap0);
}

TEST_F(Moves, AnUnwalkableTargetIsIgnoredAndABlockedStepStops) {
    SetCell(20, 2, 1);
    Place(10, 10);
    WalkCharacterTo(0, 81 << 8, 10 << 8, 4800);
    EXPECT_EQ(Me().speed, 0) << "target on a wall";
    // Without automatic way points the path runs straight at the wall, and the check made on the
    // way has to stop it.
    StoreOption(kOptionAutoWayPoints, 0);
    WalkCharacterTo(0, 100 << 8, 10 << 8, 4800);
    // At 18.75 map units a second the 90 units take 4.8 seconds; 120 ticks make 6, so a Hero not
    // stopped would have arrived.
    for (int tick = 0; tick < 120; ++tick) {
        Advance(50);
        MapTick();
    }
    EXPECT_EQ(Me().speed, 0);
    EXPECT_LT(Me().x >> 8, 80) << "stopped before the wall";
}

TEST_F(Moves, ThrottleDefersShortMovesAndSendsLongOnes) {
    Place(10, 10);
    WalkCharacterTo(0, 30 << 8, 10 << 8, 4800);
    EXPECT_EQ(CountSent('M'), 1);
    Advance(500);
    WalkCharacterTo(0, 30 << 8, 30 << 8, 4800);
    EXPECT_EQ(CountSent('M'), 1) << "deferred";
    EXPECT_EQ(Me().walkTarget[1], 30 << 8) << "but the Hero moves at once";
    FlushPendingMove();
    EXPECT_EQ(CountSent('M'), 1) << "2 s have not passed";
    Advance(1600);
    FlushPendingMove();
    EXPECT_EQ(CountSent('M'), 2);
    EXPECT_EQ(TheWalkState().pendingSpeed, 0);

    // Only 100 ms have passed since the last send, yet this 50-unit move is not held back: its
    // length overrides the wait.
    Advance(100);
    Place(10, 10);
    WalkCharacterTo(0, 60 << 8, 10 << 8, 4800);
    EXPECT_EQ(CountSent('M'), 3) << "40 map units go out at once";
}

}  // namespace
}  // namespace map_test
