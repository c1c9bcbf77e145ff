// The world "evergreen"'s maps: each map's picture (JPEG), its terrain mask (a quarter-size 8-bit
// BMP whose pixel values are terrain numbers) and the objects picture.
#include <cmath>
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"

namespace {

constexpr int kMapWidth = 640;
constexpr int kMapHeight = 480;
constexpr int kTerrainScale = 4;

struct MapLook {
    const char* root;
    int seed;
};

// Terrain numbers as the world's TERRAINS section names them.
enum Terrain { kMeadow, kWoodland, kMarsh, kCrags };

int TerrainAt(int x, int y, int seed) {
    double v = std::sin(x * 0.011 + seed) + std::cos(y * 0.017 + seed * 0.5) + std::sin((x + y) * 0.006);
    if (v > 1.3) return kCrags;
    if (v > 0.4) return kWoodland;
    if (v < -1.2) return kMarsh;
    return kMeadow;
}

std::uint8_t TerrainColour(int terrain, int noise) {
    int n = noise / 10 - 12;
    switch (terrain) {
        case kWoodland:
            return content::Index(30 + n, 100 + n, 40 + n);
        case kMarsh:
            return content::Index(70 + n, 90 + n, 80 + n);
        case kCrags:
            return content::Index(130 + n, 120 + n, 110 + n);
        default:
            return content::Index(110 + n, 170 + n, 80 + n);
    }
}

bool MakeMap(const std::string& maps, const MapLook& look) {
    CDIB picture;
    CDIB terrain;
    if (!picture.Create(kMapWidth, kMapHeight, 0, GamePalettePointer())) return false;
    if (!terrain.Create(kMapWidth / kTerrainScale, kMapHeight / kTerrainScale, 0, GamePalettePointer()))
        return false;
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x)
            picture.Row(y)[x] = TerrainColour(TerrainAt(x, y, look.seed), content::Noise(x, y, look.seed));
    for (int y = 0; y < terrain.GetHeight(); ++y)
        for (int x = 0; x < terrain.GetWidth(); ++x)
            terrain.Row(y)[x] = std::uint8_t(TerrainAt(x * kTerrainScale, y * kTerrainScale, look.seed));
    return picture.Save(maps + look.root + ".jpg", kDibFormatJpeg) == 1 &&
           terrain.Save(maps + look.root + ".ter", kDibFormatBmp) == 1;
}

bool MakeEvergreenMaps(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    const std::string maps = gameDir + "/worlds/evergreen/maps/";
    const MapLook looks[] = {{"vale", 1}, {"deepwood", 2}, {"mire", 3}};
    for (const auto& look : looks)
        if (!MakeMap(maps, look)) return false;
    CDIB objects;
    if (!objects.Create(256, 64, 0, GamePalettePointer())) return false;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            if ((x % 32 - 16) * (x % 32 - 16) + (y % 32 - 16) * (y % 32 - 16) < 150)
                objects.Row(y)[x] = content::Index(90 + x / 4, 60, 30);
    return objects.Save(maps + "objects.bmp", kDibFormatBmp) == 1;
}

}  // namespace

MORVANE_GENERATOR("evergreen maps", MakeEvergreenMaps);
