#pragma once
// What the vessa code needs to know of the loaded world: its name and its starting gold. Stand-in until world
// loading is built; the values are set by whoever loads a world.

#include <cstdint>
#include <string>
#include <string_view>

// stand-in: the name of the loaded world, empty when none is loaded.
const std::string& CurrentWorldName();
void SetCurrentWorldName(std::string_view name);
// stand-in: the world's startingGP setting.
std::int32_t WorldStartingGold();
void SetWorldStartingGold(std::int32_t gold);
