#pragma once
// The stock portfolio of the incarnated vessa (1,992 bytes, the `.por` file written raw).
// Stand-in until the stock market is built: only its size is known here, so the game arena can hold it.

#include <cstdint>

struct Portfolio {
    std::uint32_t dwords[498];
};
static_assert(sizeof(Portfolio) == 1992);
