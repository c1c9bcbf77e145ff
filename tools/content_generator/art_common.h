#pragma once
// Small drawing helpers the picture generators share: a repeatable noise and palette colours.

#include <cstdint>

#include "image/game_palette.h"

namespace content {

// A repeatable value 0..255 for a position and a seed.
inline int Noise(int x, int y, int seed) {
    std::uint32_t h =
        std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h ^ (h >> 16)) & 0xFF);
}

inline std::uint8_t Index(int r, int g, int b) {
    auto clamp = [](int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return std::uint8_t(NearestPaletteIndex(platform::Rgb(clamp(r), clamp(g), clamp(b))));
}

// Makes sure the game palette of the game folder is loaded.
bool EnsurePalette(const std::string& gameDir);

}  // namespace content
