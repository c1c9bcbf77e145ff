// The effects sheets art/effects00..19.bmp: ten rows of eight 16-pixel frames, each row a spark
// that flares and fades, its colour turning with the sheet and row.
#include <cmath>
#include <cstdio>
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"

namespace {

constexpr int kCell = 16;
constexpr int kFrames = 8;
constexpr int kRows = 10;
constexpr int kSheets = 20;

bool MakeEffectSheet(const std::string& path, int sheetIndex) {
    const std::uint8_t transparent = content::Index(255, 0, 255);
    CDIB sheet;
    if (!sheet.Create(kCell * kFrames, kCell * kRows, transparent, GamePalettePointer())) return false;
    for (int row = 0; row < kRows; ++row) {
        const int hue = (sheetIndex * kRows + row) * 53;
        const int r = 128 + int(127 * std::sin(hue * 0.07)), g = 128 + int(127 * std::sin(hue * 0.07 + 2.1)),
                  b = 128 + int(127 * std::sin(hue * 0.07 + 4.2));
        for (int f = 0; f < kFrames; ++f) {
            // Grows for the first half, then shrinks and dims.
            const double radius = f < kFrames / 2 ? 2.0 + f * 1.5 : 7.0 - (f - kFrames / 2) * 1.5;
            const double dim = f < kFrames / 2 ? 1.0 : 1.0 - (f - kFrames / 2) * 0.2;
            const int cx = f * kCell + kCell / 2, cy = row * kCell + kCell / 2;
            for (int y = -7; y <= 7; ++y)
                for (int x = -7; x <= 7; ++x) {
                    const double d = std::sqrt(double(x * x + y * y));
                    // A round glow with four short rays.
                    const bool ray = (x == 0 || y == 0) && d <= radius + 2;
                    if (d > radius && !ray) continue;
                    const double glow = dim * (ray && d > radius ? 0.5 : 1.0 - d / (radius + 1) * 0.6);
                    sheet.Row(cy + y)[cx + x] =
                        content::Index(int(r * glow) + 40, int(g * glow) + 40, int(b * glow) + 40);
                }
        }
    }
    // The bottom-left pixel is the sheet's transparent colour.
    sheet.Row(kCell * kRows - 1)[0] = transparent;
    return sheet.Save(path, kDibFormatBmp) == 1;
}

bool MakeEffectArt(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    for (int i = 0; i < kSheets; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/art/effects%02d.bmp", i);
        if (!MakeEffectSheet(gameDir + name, i)) return false;
    }
    return true;
}

}  // namespace

MORVANE_GENERATOR("effect art", MakeEffectArt);
