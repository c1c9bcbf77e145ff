/*
 * Formats counts as short text in a caller's buffer and turns elapsed ticks into a readiness
 * percentage, keeping no state between calls.
 */
#include "core/button_bar_numbers.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kThousand = 1000;
constexpr int kTenthOfMillion = 100000;
constexpr std::int64_t kReadinessDivisor = 10000;
constexpr int kReadinessBase = 100;
}  // namespace

char* FormatShortNumber(char* buffer, int n) {
    // Integer division truncates, so 19,999 reads 19K and 1,290,000 reads 1.2M; negative numbers
    // take this branch and print in full.
    if (n < kShortNumberPlain)
        std::snprintf(buffer, kShortNumberBytes, "%d", n);
    else if (n >= kShortNumberMillion)
        std::snprintf(buffer, kShortNumberBytes, "%d.%dM", n / kShortNumberMillion,
                      (n % kShortNumberMillion) / kTenthOfMillion);
    else
        std::snprintf(buffer, kShortNumberBytes, "%dK", n / kThousand);
    return buffer;
}

int ReadinessPercent(std::uint32_t now, std::uint32_t lastTick, int abilityScore) {
    // Unsigned subtraction stays right when the tick counter wraps. With ability 100, 5,000 ms
    // give 5,000 × 150 / 10,000 = 75.
    std::int64_t elapsed = std::min(std::uint32_t(now - lastTick), kReadinessElapsedCapMs);
    std::int64_t percent = elapsed * (abilityScore / 2 + kReadinessBase) / kReadinessDivisor;
    return int(std::clamp<std::int64_t>(percent, 0, kReadinessFull));
}
