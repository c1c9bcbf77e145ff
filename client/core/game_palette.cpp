// stand-in definitions of the game palette and the art lookup.
#include "core/game_palette.h"

namespace {

constexpr int kCubeSteps = 6;
// Five steps of 51 reach exactly 255.
constexpr int kCubeStep = 51;
// 216 colours, which leaves 40 of the 256 entries for greys.
constexpr int kCubeEntries = kCubeSteps * kCubeSteps * kCubeSteps;
constexpr int kGreyEntries = 256 - kCubeEntries;

platform::Palette MakePalette() {
    platform::Palette p{};
    int i = 0;
    // Blue runs fastest, so a colour sits at 36r + 6g + b: full red (5, 0, 0) is entry 180.
    for (int r = 0; r < kCubeSteps; ++r)
        for (int g = 0; g < kCubeSteps; ++g)
            for (int b = 0; b < kCubeSteps; ++b)
                p[i++] = {std::uint8_t(r * kCubeStep), std::uint8_t(g * kCubeStep),
                          std::uint8_t(b * kCubeStep), 0};
    // Greys between the cube's steps, then white last.
    for (int k = 0; k < kGreyEntries; ++k) {
        // Dividing by 39 makes the ramp end at 255: k = 1 gives 6, and k = 39 gives white at entry
        // 255.
        std::uint8_t v = std::uint8_t(k * 255 / (kGreyEntries - 1));
        p[i++] = {v, v, v, 0};
    }
    p[0] = {0, 0, 0, 0};
    return p;
}

}  // namespace

const platform::Palette& GamePalette() {
    static const platform::Palette palette = MakePalette();
    return palette;
}

const platform::LogicalPalette& GameLogicalPalette() {
    static const platform::LogicalPalette palette = platform::LogicalPalette::FromPalette(GamePalette());
    return palette;
}

// Nothing to load, as the palette is built on first use.
void LoadGamePalette() {}

std::string ArtPath(const std::string& name) {
    return "art\\" + name;
}

bool IsWorldLoaded() {
    return false;
}
// Null goes with IsWorldLoaded being false.
CDIB* CurrentWorldMapPicture() {
    return nullptr;
}
