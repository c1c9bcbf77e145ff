#pragma once
// Particle pools of the battle effects: the cursor trails, the action's effect and the spell
// book's sparkle.

#include <array>
#include <cstdint>

inline constexpr int kParticleSlots = 1024;
inline constexpr int kEffectSheets = 20;
inline constexpr int kEffectRows = 10;
inline constexpr int kMotionPatterns = 9;  // 0 none, 1 to 8 drifts
inline constexpr int kMotionModulo = 1000;

struct Particle {
    bool active = false;
    int x = 0;
    int y = 0;
    int cell = 0;  // sheet x 10 + row
    int frame = 0;
    std::uint32_t startTick = 0;
};

struct ParticlePool {
    std::array<Particle, kParticleSlots> slots{};
    int capacity = 0;
    int next = 0;
    int frames = 0;
    int msPerFrame = 0;
    int motion = 0;
    bool hidden = false;
};

enum class PoolId : int { kAttackCursor, kCastCursor, kItemCursor, kActionEffect, kSparkle };
inline constexpr int kPoolCount = 5;
ParticlePool& ThePool(PoolId id);

// Capacities are kept within 0..1,024.
void InitParticlePool(ParticlePool& pool, int capacity, int cell, int frames, int motion, bool hidden,
                      int msPerFrame);
void ClearParticlePool(ParticlePool& pool);
// The slot used, or -1 when the pool has no capacity.
int SpawnParticle(ParticlePool& pool, int x, int y, int jitter);
// Cursor trails of the click modes 1 (attack), 2 (cast) and 3 (use item).
inline constexpr int kCursorCapacity = 32;
inline constexpr int kCursorFrames = 8;
inline constexpr int kCursorMsPerFrame = 100;
inline constexpr int kCursorJitter = 8;
void InitCursorPools(int spellCell);
void ClearCursorPools();
void SpawnCursorParticle(int x, int y, int clickMode);

// The action effect pool from the spell's values; the spell's FX and weather, when not 0, replace
// the scene window's until ClearActionEffect puts them back.
void SetupActionEffect(int spell);
void ClearActionEffect();
// Only while the pool has capacity; the slot or -1.
int SpawnActionParticle(int x, int y, int jitter);

// The sheet and row a cell draws from; cells outside the sheets draw sheet 0, negative ones nothing.
bool ParticleCell(int cell, int& sheet, int& row);
// How far a particle of that frame drifts down (up when negative) by the pool's motion.
int MotionDrift(int motion, int frame);
