#pragma once
// A number that names this computer: the same for every user and every run, different between
// computers (taken from the system's machine id).

#include <cstdint>
#include <string_view>

namespace platform {

// 0 when the system keeps no machine id.
std::uint32_t MachineNumber();
// The 32 hexadecimal digits of a machine id folded into 32 bits; 0 for text that is no such id.
std::uint32_t FoldMachineId(std::string_view text);

}  // namespace platform
