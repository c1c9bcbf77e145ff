/*
 * Reads single bits of a byte array, lowest bit of each byte first: bit 10 is bit 2 of byte 1.
 */
#include "play/token_bits.h"

int TestBit(const std::uint8_t* bits, int bit, int count) {
    if (bits == nullptr || bit < 0 || bit >= count) return 0;
    return (bits[bit / 8] >> (bit % 8)) & 1;
}
