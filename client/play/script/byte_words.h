#pragma once
// Looking at text eight bytes at a time. Each test sets the high bit of every byte it matches; a
// borrow only runs on from a matching byte toward later ones, so the lowest bit set, and so the
// lowest of several tests' bits together, is exact.

#include <bit>
#include <cstdint>
#include <cstring>

namespace byte_words {

inline constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = kEachByte * 0x80;

// Eight bytes as they lie in memory, the first one lowest.
inline std::uint64_t Word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

// Bytes below limit (at most 128).
inline std::uint64_t Below(std::uint64_t w, unsigned char limit) {
    return (w - kEachByte * limit) & ~w & kHighBits;
}

inline std::uint64_t Equal(std::uint64_t w, unsigned char c) {
    return Below(w ^ (kEachByte * c), 1);
}

// The place of the lowest byte a test matched, from the word's first byte.
inline int FirstMatch(std::uint64_t hits) {
    return std::countr_zero(hits) / 8;
}

}  // namespace byte_words
