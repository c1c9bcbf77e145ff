#pragma once
// The animation ring: every outcome the host decides travels as an animation that each client
// queues and plays in order, so all boards stay the same.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kAnimationRingSize = 64;
inline constexpr int kAnimationTextSize = 200;

enum AnimationKind : int { kAnimMove = 1, kAnimAttack = 2, kAnimNextTurn = 3, kAnimBattleOver = 4 };

struct TacticsAnimation {
    std::uint32_t handle = 0;
    std::uint32_t arg1 = 0;
    std::uint32_t arg2 = 0;
    char text1[kAnimationTextSize] = {};
    char text2[kAnimationTextSize] = {};
};

struct AnimationRing {
    TacticsAnimation records[kAnimationRingSize];
    int head = 0;  // next free
    int tail = 0;  // next to play
    bool Empty() const { return head == tail; }
    bool Full() const { return (head + 1) % kAnimationRingSize == tail; }
};

AnimationRing& TheAnimationRing();
// Drops the record when the ring is full.
void QueueAnimation(std::uint32_t handle, std::uint32_t arg1, std::uint32_t arg2, std::string_view text1,
                    std::string_view text2);
void ResetTacticsAnimations();
