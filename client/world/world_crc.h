#pragma once
// The World CRC: the quest CRC combined with the byte sums of the map data files and the world's
// settings files, so peers can tell whether they play the same world.

#include <cstdint>
#include <string_view>

inline constexpr std::int64_t kMapFileSumLimit = 32000;
inline constexpr int kBuildSumsConfigFiles = 2695;
inline constexpr int kBuildSumsMissionFiles = 2705;
inline constexpr char kEvergreenWorld[] = "evergreen";
// Whether the world folder (or a bare world name) is the evergreen world, case ignored.
bool IsEvergreenFolder(std::string_view worldFolder);

// The 32-bit sum of the world's files (worldFolder is "...\worlds\<world>") for the maps in the
// map table; logs "Maps CRC".
std::uint32_t WorldFileSum(std::string_view worldFolder);

// The World CRC of the loaded world.
std::uint32_t WorldCrc();
