#pragma once
// The 32-bit byte sum of a file, the mark peers compare to tell whether their files agree.

#include <cstdint>
#include <limits>
#include <string_view>

inline constexpr std::int64_t kWholeFile = std::numeric_limits<std::int64_t>::max();

// Adds the bytes (unsigned) of the file, read in whole 8,192-byte blocks until at least limit bytes
// were read; a missing file gives 0. Wraps at 32 bits.
std::uint32_t FileByteSum(std::string_view windowsPath, std::int64_t limit);
