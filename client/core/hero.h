#pragma once
// The 5,836-byte character record. Stand-in until the hero record is built: only its size is known
// here, so the game arena can hold the hero table.

#include <cstdint>

struct Hero {
    std::uint32_t dwords[1459];
};
static_assert(sizeof(Hero) == 5836);
