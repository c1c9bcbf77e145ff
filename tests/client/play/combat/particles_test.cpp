/*
 * Checks the particle pools and the path and motion arithmetic that carry an action effect across
 * the scene. Pools come from ThePool and are shared state, so a test sets one up with an Init or
 * Setup call before it spawns and reads the slots afterwards. The path and motion tests need no
 * pool: they hand in an EffectPoint and compare its position and jitter. The last test joins the
 * pools to the scene window, whose look a spell borrows until it is cleared.
 */
#include "play/combat/particles.h"

#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "play/combat/effect_path.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "world/game_tables.h"

namespace combat_test {
namespace {

using Particles = CombatTest;

// The requested capacity is clamped to 0..kParticleSlots: 5000 becomes the maximum and -3 becomes
// 0. Spawning returns the slot it filled, or -1 when the pool has no capacity, so the result must
// be checked before it indexes slots.
TEST_F(Particles, CapacityBoundsTheRing) {
    ParticlePool& pool = ThePool(PoolId::kActionEffect);
    InitParticlePool(pool, 0, 12, 8, 1003, false, 100);
    EXPECT_EQ(SpawnParticle(pool, 10, 10, 0), -1) << "capacity 0 spawns nothing";
    EXPECT_EQ(pool.motion, 3);
    InitParticlePool(pool, 5000, 12, 8, 1, false, 100);
    EXPECT_EQ(pool.capacity, kParticleSlots);
    InitParticlePool(pool, -3, 12, 8, 1, false, 100);
    EXPECT_EQ(pool.capacity, 0);
    InitParticlePool(pool, 3, 12, 8, 1, false, 100);
    EXPECT_EQ(SpawnParticle(pool, 10, 20, 0), 0);
    EXPECT_EQ(SpawnParticle(pool, 10, 20, 0), 1);
    EXPECT_EQ(SpawnParticle(pool, 10, 20, 0), 2);
    EXPECT_EQ(SpawnParticle(pool, 10, 20, 0), 0) << "the ring wraps";
    EXPECT_TRUE(pool.slots[0].active);
    EXPECT_EQ(pool.slots[0].y, 20);
    // A spread of 8 around 100 is half open: 92 may occur, 108 may not.
    for (int i = 0; i < 100; ++i) {
        const int slot = SpawnParticle(pool, 100, 100, 8);
        EXPECT_GE(pool.slots[std::size_t(slot)].x, 92);
        EXPECT_LT(pool.slots[std::size_t(slot)].x, 108);
    }
    ClearParticlePool(pool);
    EXPECT_EQ(SpawnParticle(pool, 10, 20, 0), -1);
}

TEST_F(Particles, CellsAndMotions) {
    int sheet = -1, row = -1;
    EXPECT_TRUE(ParticleCell(200, sheet, row));
    EXPECT_EQ(sheet, 0) << "cell 200 draws sheet 0";
    EXPECT_EQ(row, 0);
    // 137 splits into tens and units: 13 is the sheet and 7 the row.
    EXPECT_TRUE(ParticleCell(137, sheet, row));
    EXPECT_EQ(sheet, 13);
    EXPECT_EQ(row, 7);
    EXPECT_FALSE(ParticleCell(-1, sheet, row)) << "negative cells draw nothing";
    EXPECT_EQ(MotionDrift(4, 6), 12);
    EXPECT_EQ(MotionDrift(8, 6), -12);
    EXPECT_EQ(MotionDrift(9, 6), 0) << "outside 0..8 acts as 0";
    EXPECT_EQ(MotionDrift(-2, 6), 0);
}

TEST_F(Particles, PathCodeZeroRisesFliesAndSpreads) {
    constexpr int kD = 4000;
    EffectPoint p;
    EXPECT_EQ(EffectPathPoint(EffectKind::kSpell, 0, kD / 8, kD, 100, 300, 500, 300, p),
              EffectPhase::kWindUp);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 300 - 128);
    EXPECT_EQ(EffectPathPoint(EffectKind::kSpell, 0, kD / 2, kD, 100, 300, 500, 300, p),
              EffectPhase::kFlight);
    EXPECT_EQ(p.x, 300) << "halfway";
    // The flight sinks from 128 above y 300 to 32 above it, so halfway it is 80 up and y is 220.
    EXPECT_EQ(p.y, 300 - (128 + 32) / 2);
    EXPECT_EQ(EffectPathPoint(EffectKind::kSpell, 0, 7 * kD / 8, kD, 100, 300, 500, 300, p),
              EffectPhase::kImpact);
    EXPECT_EQ(p.x, 500);
    EXPECT_EQ(p.y, 300 - 32);
    EXPECT_EQ(p.jitter, 32);
}

TEST_F(Particles, FlightsEndAtTheTargetWhateverTheirLength) {
    EffectPoint p;
    // A hand attack flies from 0 to 3D/4: just before its end it is almost at the target.
    EffectPathPoint(EffectKind::kHand, 0, 2999, 4000, 0, 300, 600, 300, p);
    // 600 * 2999 / 3000 is 599.8, so 599 still passes after truncation.
    EXPECT_GE(p.x, 599);
    EffectPathPoint(EffectKind::kGift, 0, 749, 4000, 0, 300, 600, 300, p);
    EXPECT_GE(p.x, 598);
}

TEST_F(Particles, MotionPatternsMoveThePoint) {
    EffectPoint p{10, 10, 0};
    // EffectMotion adds to the point it is given, 10 + 64 = 74 here, so p is set anew before the
    // next pattern.
    EffectMotion(0, 3, p);
    EXPECT_EQ(p.x, 74);
    EXPECT_EQ(p.y, 10);
    EXPECT_EQ(p.jitter, 2);
    p = {10, 10, 0};
    EffectMotion(500, 16, p);
    EXPECT_EQ(p.jitter, 66);
    p = {10, 10, 5};
    EffectMotion(100, 26, p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.jitter, 5) << "outside 1..25 nothing changes";
    p = {0, 0, 0};
    EffectMotion(0, 21, p);
    EXPECT_EQ(p.x, 64) << "the inward spiral starts wide";
}

TEST_F(Particles, ActionEffectsLendTheirLookAndGiveItBack) {
    CSceneWnd window;
    window.effect = 3;
    window.weather = 1;
    // The shared state now points at a local window, so it has to be set back to null before the
    // test returns.
    TheSceneFightState().sceneWindow = &window;
    SpellRecord& s = SpellTable()[30];
    s.inUse = 1;
    s.sparkleCount = 0;
    s.fx = 9;
    SetupActionEffect(30);
    EXPECT_EQ(SpawnActionParticle(5, 5, 0), -1) << "a spell of no particles";
    // The window takes the spell's fx even though the spell's pool is empty.
    EXPECT_EQ(window.effect, 9);
    EXPECT_EQ(window.weather, 1);
    ClearActionEffect();
    EXPECT_EQ(window.effect, 3);
    s.sparkleCount = 2000;
    SetupActionEffect(30);
    EXPECT_EQ(ThePool(PoolId::kActionEffect).capacity, kParticleSlots);
    ClearActionEffect();
    TheSceneFightState().sceneWindow = nullptr;

    InitCursorPools(44);
    // Mode 2 feeds the cast cursor's pool, using the cell given to InitCursorPools.
    SpawnCursorParticle(50, 50, 2);
    EXPECT_TRUE(ThePool(PoolId::kCastCursor).slots[0].active);
    EXPECT_EQ(ThePool(PoolId::kCastCursor).slots[0].cell, 44);
    SpawnCursorParticle(50, 50, 4);  // no such mode
    ClearCursorPools();
    EXPECT_EQ(ThePool(PoolId::kAttackCursor).capacity, 0);
}

}  // namespace
}  // namespace combat_test
