#pragma once
// The map-flag override a scene script sets while its scene runs.
// Stand-in until the scene state is built.

#include <cstdint>

std::uint32_t& SceneMapFlagOverride();
