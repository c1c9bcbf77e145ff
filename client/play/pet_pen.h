#pragma once
// The pet pen of the incarnated vessa (32 pets, names, save counter, checksum; 50,596 bytes).
// Stand-in until the pet pen is built: only its size is known here, so the game arena can hold it.

#include <cstdint>

struct PetPen {
    std::uint32_t dwords[12649];
};
static_assert(sizeof(PetPen) == 50596);
