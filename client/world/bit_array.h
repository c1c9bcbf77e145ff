#pragma once
// Setting bits in the raw records' bit arrays (quest tokens, known spells, owned items); reading
// them is TestBit (play/token_bits.h). Bit n is bit n mod 8 of byte n / 8.

#include <cstdint>

#include "play/map/token_bits.h"

// Bits outside 0..count-1 are left alone.
inline void SetBit(std::uint8_t* bits, int bit, int count, bool on) {
    if (bits == nullptr || bit < 0 || bit >= count) return;
    std::uint8_t mask = std::uint8_t(1u << (bit % 8));
    bits[bit / 8] = on ? std::uint8_t(bits[bit / 8] | mask) : std::uint8_t(bits[bit / 8] & ~mask);
}
