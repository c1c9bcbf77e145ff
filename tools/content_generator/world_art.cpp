// The program folder's art that world loading needs: the misc icon strip, the 17 item art strips,
// the disease picture, the view's backdrop and the book background.
#include <cmath>
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"

namespace content {

// Draws the art strips and textures for the program folder and gives the generators a shared way
// to have the palette ready. EnsurePalette loads the palette only when none is present, so each
// generator can call it first and their order does not matter. MakeWorldArt then calls SaveStrip
// for the icon strips and SaveTexture for the two backgrounds, and stops drawing at the first
// failure.
bool EnsurePalette(const std::string& gameDir) {
    return GamePalettePointer() || LoadGamePalette(gameDir);
}

}  // namespace content

namespace {

constexpr int kIconSide = 32;
constexpr int kMiscIcons = 32;  // camp icons 0..11 and 14, the lock at 31
constexpr int kItemCells = 8;
constexpr int kDiseaseCells = 12;
constexpr int kTransparentIndex = 0;

// A strip of cells, each a round token of its own hue on the transparent index.
bool SaveStrip(const std::string& path, int cellWidth, int height, int cells, int seed) {
    CDIB strip;
    if (!strip.Create(cellWidth * cells, height, kTransparentIndex, GamePalettePointer())) return false;
    for (int c = 0; c < cells; ++c) {
        // Spreads the hues by cell and by strip: with seed 1 the first cells get 37, 90 and 143. A
        // high hue leans to red, a low one to green.
        int hue = (seed * 37 + c * 53) % 256;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < cellWidth; ++x) {
                double dx = (x - cellWidth / 2.0) / (cellWidth / 2.0);
                double dy = (y - height / 2.0) / (height / 2.0);
                double d = dx * dx + dy * dy;
                // Stops short of the cell's edge so that neighbouring tokens do not touch. The
                // shade falls from 200 in the centre to 80 at this limit.
                if (d > 0.8) continue;
                int shade = int(200 - d * 150);
                strip.Row(y)[c * cellWidth + x] = content::Index(
                    shade * hue / 255 + 30, shade * (255 - hue) / 255 + 30, (shade + c * 20) % 256);
            }
    }
    return strip.Save(path, kDibFormatBmp) == 1;
}

bool SaveTexture(const std::string& path, int w, int h, int r, int g, int b, int seed, int format) {
    CDIB picture;
    if (!picture.Create(w, h, 0, GamePalettePointer())) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Halving the coordinates makes grains of 2 by 2 pixels; subtracting 16 lets the grain
            // darken as well as lighten the base colour.
            int n = content::Noise(x / 2, y / 2, seed) / 8 - 16;
            picture.Row(y)[x] = content::Index(r + n, g + n, b + n);
        }
    return picture.Save(path, format) == 1;
}

bool MakeWorldArt(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    const std::string art = gameDir + "/art/";
    bool ok = SaveStrip(art + "misc32.bmp", kIconSide, kIconSide, kMiscIcons, 1);
    const char* sets[] = {"items", "darts", "helmets", "armor",   "swords", "staffs",
                          "bows",  "music", "right5",  "right6",  "right7", "right8",
                          "boots", "rings", "amulets", "shields", "spells"};
    int seed = 2;
    for (const char* set : sets) {
        // These sets use cells 24 pixels wide instead of 32, so their eight cells make a strip of
        // 192 pixels rather than 256. The rfind call tests for a name that starts with "right".
        bool narrow = std::string(set) == "armor" || std::string(set) == "swords" ||
                      std::string(set) == "staffs" || std::string(set) == "bows" ||
                      std::string(set) == "music" || std::string(set).rfind("right", 0) == 0 ||
                      std::string(set) == "helmets" || std::string(set) == "shields";
        int cell = narrow ? kIconSide * 3 / 4 : kIconSide;
        // The seeds run from 2 to 18 over the 17 sets, clear of 1 above and 40 to 42 below, so a
        // new set can be added without repeating a pattern.
        ok = ok && SaveStrip(art + set + ".bmp", cell, kIconSide, kItemCells, seed++);
    }
    // Condition icons 0 to 10 and the shop's pet cell 11.
    ok = ok && SaveStrip(art + "disease.bmp", kIconSide, kIconSide, kDiseaseCells, 40);
    ok = ok && SaveTexture(art + "tree.bmp", 128, 128, 40, 80, 50, 41, kDibFormatBmp);
    ok = ok && SaveTexture(art + "bkBook.jpg", 128, 128, 240, 230, 200, 42, kDibFormatJpeg);
    return ok;
}

}  // namespace

MORVANE_GENERATOR("world art", MakeWorldArt);
