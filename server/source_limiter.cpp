/*
 * Decides whether a source address has used up its requests for the current window. Allow hashes
 * the address to one counter in each row, restarts counters whose window has run out, raises both
 * and compares the smaller with the limit. Refused requests count too.
 */
#include "source_limiter.h"

#include <algorithm>
#include <random>

#include "platform/clock.h"

namespace kep {

namespace {

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t FreshSalt() {
    std::random_device device;
    return (std::uint64_t(device()) << 32) | device();
}

}  // namespace

SourceLimiter::SourceLimiter(std::uint32_t windowMs, int limit)
    : windowMs_(windowMs), limit_(std::uint32_t(std::max(limit, 0))), salts_{FreshSalt(), FreshSalt()} {}

std::size_t SourceLimiter::CellOf(int row, std::uint32_t ip) const {
    return std::size_t(Mix(salts_[std::size_t(row)] ^ ip) % kCellsPerRow);
}

bool SourceLimiter::Allow(std::uint32_t ip, std::uint32_t now) {
    std::uint32_t smallest = UINT32_MAX;
    for (int row = 0; row < 2; ++row) {
        Cell& cell = rows_[std::size_t(row)][CellOf(row, ip)];
        if (!cell.used || platform::clock::Elapsed(now, cell.windowStart, windowMs_)) {
            cell.used = true;
            cell.windowStart = now;
            cell.count = 0;
        }
        // Stops at the maximum, since a wrap to 0 would let a busy address through again.
        if (cell.count < UINT32_MAX) ++cell.count;
        smallest = std::min(smallest, cell.count);
    }
    // With a limit of 3 the fourth request in a window is refused; a limit of zero or less refuses
    // every request, because the count is at least 1 here.
    return smallest <= limit_;
}

}  // namespace kep
