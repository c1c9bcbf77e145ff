#pragma once
// The frame's play actions that other parts of the client call directly: the flee test.

#include <cstdint>

inline constexpr std::uint32_t kFleeHoldMs = 30000;         // fight modes 1 and 2
inline constexpr std::uint32_t kFleeHoldTacticsMs = 20000;  // fight mode 3, both sides standing
inline constexpr int kFleeFailChance = 30;                  // in 100, while the own attack time runs
inline constexpr int kFleePercent = 100;
inline constexpr int kHuntCountWord = 641;

// 1 when leaving the current fight must fail now; force 1 skips the tactics game's question.
int IsFleeBlocked(int force);
