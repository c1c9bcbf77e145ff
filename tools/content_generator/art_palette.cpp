// The program folder's palette (art\vessas.pal) and recolouring tables (art\colorIndexTables.bmp).
// Registered as "art" so it runs before every generator that draws with the palette.
#include <cstdio>
#include <string>

#include "generator_registry.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/files.h"

namespace {

constexpr int kStaticLow = 10;
constexpr int kCubeSide = 6;
constexpr int kGreySteps = 20;

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// The static colours at both ends, a colour cube and a grey ramp: every picture maps well onto it.
std::string PaletteFile() {
    const platform::Palette& system = platform::SystemPalette();
    std::string entries;
    auto add = [&](int r, int g, int b) {
        entries.push_back(char(r));
        entries.push_back(char(g));
        entries.push_back(char(b));
        entries.push_back(0);
    };
    for (int i = 0; i < kStaticLow; ++i) add(system[i].red, system[i].green, system[i].blue);
    for (int r = 0; r < kCubeSide; ++r)
        for (int g = 0; g < kCubeSide; ++g)
            for (int b = 0; b < kCubeSide; ++b) add(r * 51, g * 51, b * 51);
    for (int i = 0; i < kGreySteps; ++i) add(12 + i * 12, 12 + i * 12, 12 + i * 12);
    for (int i = 256 - kStaticLow; i < 256; ++i) add(system[i].red, system[i].green, system[i].blue);
    std::string file = "RIFF";
    Put32(file, std::uint32_t(4 + 8 + 4 + entries.size()));
    file += "PAL data";
    Put32(file, std::uint32_t(4 + entries.size()));
    file.push_back(0);
    file.push_back(3);  // version 0x0300
    file.push_back(char(0));
    file.push_back(1);  // 256 entries
    return file + entries;
}

bool MakePalette(const std::string& gameDir) {
    if (!platform::fs::WriteAllAtomic(gameDir + "/art/vessas.pal", PaletteFile())) return false;
    if (!LoadGamePalette(gameDir)) return false;
    CDIB tables;
    tables.Create(256, 256, 0, GamePalettePointer());
    BuildColorIndexTables(tables);
    return tables.Save(gameDir + "/art/colorIndexTables.bmp", kDibFormatBmp) == 1;
}

}  // namespace

MORVANE_GENERATOR("art", MakePalette);
