/*
 * Runs the fixed particle pools for cursor trails and action effects. A pool is set up by
 * InitParticlePool, filled as a ring by SpawnParticle and switched off by setting its capacity to
 * 0. SetupActionEffect also puts a spell's look on the scene window, and ClearActionEffect must
 * follow to bring the old look back; emptying the pool alone leaves the window changed.
 */
#include "play/combat/particles.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/game_random.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "world/game_tables.h"

namespace {

constexpr int kAttackCursorCell = 8;
constexpr int kItemCursorCell = 7;
constexpr int kAttackCursorMotion = 1;
constexpr int kCastCursorMotion = 2;
constexpr int kItemCursorMotion = 7;

// The window's look from before the first spell changed it. The flag is needed because 0 is a
// possible value for both numbers.
struct SavedLook {
    bool saved = false;
    int fx = 0;
    int weather = 0;
};

SavedLook& TheSavedLook() {
    static SavedLook look;
    return look;
}

}  // namespace

// The pools live as long as the program. The id is used as an index unchecked, so it must be one
// of the enumerators.
ParticlePool& ThePool(PoolId id) {
    static std::array<ParticlePool, kPoolCount> pools{};
    return pools[std::size_t(id)];
}

void InitParticlePool(ParticlePool& pool, int capacity, int cell, int frames, int motion, bool hidden,
                      int msPerFrame) {
    pool.capacity = std::clamp(capacity, 0, kParticleSlots);
    pool.frames = frames;
    // Reduces the motion modulo 1000, so 1003 drifts like 3.
    pool.motion = motion % kMotionModulo;
    pool.hidden = hidden;
    pool.msPerFrame = msPerFrame;
    pool.next = 0;
    // All slots are reset, not just those within the capacity, so no particle of an earlier effect
    // survives into the new one.
    for (Particle& p : pool.slots) p = Particle{false, 0, 0, cell, 0, 0};
}

void ClearParticlePool(ParticlePool& pool) {
    // The slots keep their old contents until the next InitParticlePool; the capacity is what
    // marks the pool as off.
    pool.capacity = 0;
}

int SpawnParticle(ParticlePool& pool, int x, int y, int jitter) {
    if (pool.capacity <= 0) return -1;
    const int slot = std::clamp(pool.next, 0, pool.capacity - 1);
    // After the last slot the ring returns to 0 and overwrites the oldest particle. With capacity
    // 32, slot 31 is followed by slot 0.
    pool.next = (slot + 1) % pool.capacity;
    if (jitter > 0) {
        auto& random = platform::GameRand();
        // A jitter of 8 turns draws of 0 to 15 into offsets of -8 to 7.
        x += random.Next() % (2 * jitter) - jitter;
        y += random.Next() % (2 * jitter) - jitter;
    }
    Particle& p = pool.slots[std::size_t(slot)];
    p.active = true;
    p.x = x;
    p.y = y;
    p.frame = 0;
    p.startTick = platform::clock::TickCount();
    return slot;
}

// Cell 37 is sheet 3, row 7. Cell 205 would be sheet 20, so it falls back to sheet 0 and keeps row
// 5. A negative cell leaves both outputs untouched.
bool ParticleCell(int cell, int& sheet, int& row) {
    if (cell < 0) return false;
    sheet = cell / kEffectRows;
    if (sheet >= kEffectSheets) sheet = 0;
    row = cell % kEffectRows;
    return true;
}

// The divisions round toward zero, so motions 1 and 5 stay still for frames 0 to 3 and mirror each
// other after that: frame 7 gives 1 and -1.
int MotionDrift(int motion, int frame) {
    switch (motion) {
        case 1:
            return frame / 4;
        case 2:
            return frame / 2;
        case 3:
            return frame;
        case 4:
            return 2 * frame;
        case 5:
            return -frame / 4;
        case 6:
            return -frame / 2;
        case 7:
            return -frame;
        case 8:
            return -2 * frame;
        default:
            return 0;  // 0 and anything outside 0..8
    }
}

void InitCursorPools(int spellCell) {
    InitParticlePool(ThePool(PoolId::kAttackCursor), kCursorCapacity, kAttackCursorCell, kCursorFrames,
                     kAttackCursorMotion, false, kCursorMsPerFrame);
    InitParticlePool(ThePool(PoolId::kCastCursor), kCursorCapacity, spellCell, kCursorFrames,
                     kCastCursorMotion, false, kCursorMsPerFrame);
    InitParticlePool(ThePool(PoolId::kItemCursor), kCursorCapacity, kItemCursorCell, kCursorFrames,
                     kItemCursorMotion, false, kCursorMsPerFrame);
}

void ClearCursorPools() {
    // The action effect and sparkle pools are left alone.
    for (PoolId id : {PoolId::kAttackCursor, PoolId::kCastCursor, PoolId::kItemCursor})
        ClearParticlePool(ThePool(id));
}

void SpawnCursorParticle(int x, int y, int clickMode) {
    static constexpr PoolId kByMode[] = {PoolId::kAttackCursor, PoolId::kCastCursor, PoolId::kItemCursor};
    // The mode indexes the array below after subtracting 1, so anything outside 1 to 3 must stop
    // here.
    if (clickMode < 1 || clickMode > 3) return;
    SpawnParticle(ThePool(kByMode[clickMode - 1]), x, y, kCursorJitter);
}

void SetupActionEffect(int spell) {
    const SpellRecord* spells = SpellTable();
    ParticlePool& pool = ThePool(PoolId::kActionEffect);
    if (spells == nullptr || spell < 0 || spell >= kSpellCount) {
        // A bad spell id empties the pool but leaves the window's look as it is.
        ClearParticlePool(pool);
        return;
    }
    const SpellRecord& s = spells[spell];
    InitParticlePool(pool, s.sparkleCount, s.fxRow, s.fxColumns, s.gravity, s.loopStyle != 0, s.frameMs);
    CSceneWnd* window = TheSceneFightState().sceneWindow;
    if (window == nullptr || (s.fx == 0 && s.weather == 0)) return;
    SavedLook& saved = TheSavedLook();
    // Saved once until it is restored. If a second spell follows directly, saving again would keep
    // the first spell's look as the original.
    if (!saved.saved) saved = {true, window->effect, window->weather};
    if (s.fx != 0) window->effect = s.fx;
    if (s.weather != 0) window->weather = s.weather;
}

void ClearActionEffect() {
    ClearParticlePool(ThePool(PoolId::kActionEffect));
    SavedLook& saved = TheSavedLook();
    CSceneWnd* window = TheSceneFightState().sceneWindow;
    if (saved.saved && window != nullptr) {
        window->effect = saved.fx;
        window->weather = saved.weather;
    }
    // Forgotten even when there is no window, so that a window opened later does not receive the
    // look of an earlier one.
    saved = SavedLook{};
}

int SpawnActionParticle(int x, int y, int jitter) {
    ParticlePool& pool = ThePool(PoolId::kActionEffect);
    return pool.capacity > 0 ? SpawnParticle(pool, x, y, jitter) : -1;
}
