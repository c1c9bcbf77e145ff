#pragma once
// The world's development tables ("devTable%02d.txt").

#include <cstdint>
#include <string_view>

inline constexpr int kDevTableCount = 100;

// The 32-bit sum of the byte sums of the world's development tables 00 to 99 that exist.
std::uint32_t SumDevTableFiles(std::string_view worldFolder);
