/*
 * Reads and changes single bits in byte arrays, lowest bit first: bit 10 is bit 2 of byte 1. Null
 * arrays and out-of-range bits yield 0.
 */
#include "play/map/token_bits.h"

int TestBit(const std::uint8_t* bits, int bit, int count) {
    if (bits == nullptr || bit < 0 || bit >= count) return 0;
    return (bits[bit / 8] >> (bit % 8)) & 1;
}

int BitArrayOp(std::uint8_t* bits, int bit, int sizeInBits, int operation) {
    if (bits == nullptr || bit < 0 || bit >= sizeInBits) return 0;
    const auto mask = std::uint8_t(1u << (bit % 8));
    if (operation == kBitClear) bits[bit / 8] &= std::uint8_t(~mask);
    if (operation == kBitSet) bits[bit / 8] |= mask;
    return TestBit(bits, bit, sizeInBits);
}
