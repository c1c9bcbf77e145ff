#pragma once
// Bit arrays of a Hero (quest tokens, known spells).

#include <cstdint>

// The bit (0 or 1) of a bit array; bits outside 0..count-1 read 0.
int TestBit(const std::uint8_t* bits, int bit, int count);
