#pragma once
// Bit arrays of a Hero (quest tokens, known spells).

#include <cstdint>

// The bit (0 or 1) of a bit array; bits outside 0..count-1 read 0.
int TestBit(const std::uint8_t* bits, int bit, int count);

inline constexpr int kBitClear = 0;
inline constexpr int kBitSet = 1;
inline constexpr int kBitGet = 2;  // any operation other than clear and set only reads
// Clears, sets or reads one bit; returns the bit afterwards. Bits outside 0..size-1 are left
// alone and read 0.
int BitArrayOp(std::uint8_t* bits, int bit, int sizeInBits, int operation);
