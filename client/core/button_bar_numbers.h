#pragma once
// The button bar's status numbers: short forms of large counts and the readiness of the next
// attack or spell.

#include <cstddef>
#include <cstdint>

inline constexpr int kShortNumberPlain = 10000;
inline constexpr int kShortNumberMillion = 1000000;
inline constexpr std::size_t kShortNumberBytes = 16;
// Elapsed times beyond this read as this, so the product cannot overflow after hours of play.
inline constexpr std::uint32_t kReadinessElapsedCapMs = 1000000;
inline constexpr int kReadinessFull = 100;

// Writes n as "%d" below 10,000, "%d.%dM" from 1,000,000 and "%dK" between; returns buffer.
char* FormatShortNumber(char* buffer, int n);
// min(100, elapsed × (ability / 2 + 100) / 10,000) with the elapsed time since the last tick.
int ReadinessPercent(std::uint32_t now, std::uint32_t lastTick, int abilityScore);
