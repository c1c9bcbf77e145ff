#pragma once
// Requests counted per source address in fixed memory, so that no number of senders makes room by
// forgetting a busy one.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kep {

// Every address counts in one cell of each of two rows, picked by hashes salted at start (a sender
// cannot choose whom it shares cells with); its count is the smaller of its two cells. Cells start
// a new window only when theirs has run out, never to make room. An address that happens to share
// both cells with a busy one is limited along with it.
class SourceLimiter {
public:
    static constexpr std::size_t kCellsPerRow = 4096;
    SourceLimiter(std::uint32_t windowMs, int limit);
    // Counts a request from ip at now; false when the address is over its limit in this window.
    bool Allow(std::uint32_t ip, std::uint32_t now);

private:
    struct Cell {
        std::uint32_t windowStart = 0;
        std::uint32_t count = 0;
        bool used = false;
    };
    std::size_t CellOf(int row, std::uint32_t ip) const;
    std::uint32_t windowMs_;
    std::uint32_t limit_;
    std::array<std::uint64_t, 2> salts_;
    std::array<std::array<Cell, kCellsPerRow>, 2> rows_{};
};

}  // namespace kep
