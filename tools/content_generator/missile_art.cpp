// The missile sheets art/attack00..19.bmp: ten rows of eight 48-pixel frames, each row a glowing
// bolt that turns as the frames go by.
#include <cmath>
#include <cstdio>
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"

namespace {

// MakeMissileArt makes sure of the palette first, since the sheets take their colour indexes from
// it, then saves them in order and stops at the first failure. MakeMissileSheet derives a colour
// from the sheet and row numbers and an angle from the frame number. It then shades each bolt
// pixel by pixel.
constexpr int kCell = 48;
constexpr int kFrames = 8;
constexpr int kRows = 10;
constexpr int kSheets = 20;

bool MakeMissileSheet(const std::string& path, int sheetIndex) {
    const std::uint8_t transparent = content::Index(255, 0, 255);
    CDIB sheet;
    if (!sheet.Create(kCell * kFrames, kCell * kRows, transparent, GamePalettePointer())) return false;
    for (int row = 0; row < kRows; ++row) {
        // Each row moves 1.85 radians along the sines (37 * 0.05), so neighbouring rows differ
        // clearly in colour; the offsets 2.1 and 4.2 keep the channels about a third of a turn
        // apart.
        const int hue = (sheetIndex * kRows + row) * 37;
        const int r = 128 + int(127 * std::sin(hue * 0.05)), g = 128 + int(127 * std::sin(hue * 0.05 + 2.1)),
                  b = 128 + int(127 * std::sin(hue * 0.05 + 4.2));
        for (int f = 0; f < kFrames; ++f) {
            const double angle = f * 3.14159265 / 4;
            const int cx = f * kCell + kCell / 2, cy = row * kCell + kCell / 2;
            for (int y = -20; y <= 20; ++y)
                for (int x = -20; x <= 20; ++x) {
                    // A teardrop along the frame's angle: a bright head and a fading tail.
                    const double u = x * std::cos(angle) + y * std::sin(angle);
                    const double v = -x * std::sin(angle) + y * std::cos(angle);
                    // The half-width is 8 at the centre, shrinks to 0 at u = 20 and is still 5.5
                    // at u = -20. Corner pixels can reach u = 28, where it is negative; the test
                    // below drops them before the division by width.
                    const double width = u > 0 ? 8 - u / 2.5 : 8 + u / 8;
                    if (width <= 0 || std::abs(v) > width || u < -20) continue;
                    const int glow = int(255 * (1.0 - std::abs(v) / width));
                    sheet.Row(cy + y)[cx + x] =
                        content::Index(r * glow / 255 + 60, g * glow / 255 + 60, b * glow / 255 + 60);
                }
        }
    }
    return sheet.Save(path, kDibFormatBmp) == 1;
}

bool MakeMissileArt(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    for (int i = 0; i < kSheets; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/art/attack%02d.bmp", i);
        if (!MakeMissileSheet(gameDir + name, i)) return false;
    }
    return true;
}

}  // namespace

MORVANE_GENERATOR("missile art", MakeMissileArt);
