#pragma once
// The library's millisecond tick (32 bits, compare with unsigned differences). Tests replace it.

#include <cstdint>
#include <functional>

namespace qfnet {

std::uint32_t NetTick();
// An empty function restores the real tick.
void SetNetTickSource(std::function<std::uint32_t()> source);

inline std::uint32_t TicksSince(std::uint32_t start) { return std::uint32_t(NetTick() - start); }

}  // namespace qfnet
