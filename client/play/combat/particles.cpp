#include "play/combat/particles.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/game_random.h"

ParticlePool& ThePool(PoolId id) {
    static std::array<ParticlePool, kPoolCount> pools{};
    return pools[std::size_t(id)];
}

void InitParticlePool(ParticlePool& pool, int capacity, int cell, int frames, int motion, bool hidden,
                      int msPerFrame) {
    pool.capacity = std::clamp(capacity, 0, kParticleSlots);
    pool.frames = frames;
    pool.motion = motion % kMotionModulo;
    pool.hidden = hidden;
    pool.msPerFrame = msPerFrame;
    pool.next = 0;
    for (Particle& p : pool.slots) p = Particle{false, 0, 0, cell, 0, 0};
}

void ClearParticlePool(ParticlePool& pool) {
    pool.capacity = 0;
}

int SpawnParticle(ParticlePool& pool, int x, int y, int jitter) {
    if (pool.capacity <= 0) return -1;
    const int slot = std::clamp(pool.next, 0, pool.capacity - 1);
    pool.next = (slot + 1) % pool.capacity;
    if (jitter > 0) {
        auto& random = platform::GameRand();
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

bool ParticleCell(int cell, int& sheet, int& row) {
    if (cell < 0) return false;
    sheet = cell / kEffectRows;
    if (sheet >= kEffectSheets) sheet = 0;
    row = cell % kEffectRows;
    return true;
}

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
