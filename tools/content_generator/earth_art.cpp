// The Book of Gaiea's globe, art\earth.jpg: a coarse world map, 512 x 256 (longitude left to right,
// latitude top to bottom), drawn from a hand-written land mask of 64 x 32 cells with shaded seas,
// lowlands, highlands and ice.
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"
#include "platform/files.h"

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 256;
// One mask cell covers 8 x 8 pixels of the picture.
constexpr int kCells = 64;
constexpr int kRows = 32;

// '.' sea, 'l' lowland, 'h' highland, '*' ice.
constexpr const char* kMask[kRows] = {
    "****************************************************************",
    "**********.....****...*****************.......******************",
    "......***.........*...........................................**",
    "....lllll.lll........lll.......llllllllllllllllllllllll.........",
    "..lllllllllllllll...llll....lllllllllllllllllllllllllllllll.....",
    ".lllllllllllllll....ll....llllllllllllllllllllllllllllllllllll..",
    "..llllllhhhlllll.........llllllhhhhhhllllllllllllllllllllll.....",
    "...lllllhhhllll..........lllllhhhhhhhhhlllllllllllllllllll......",
    "....llllhhhlll..........llllllllhhhhhlllllllllllllllllll........",
    ".....lllhhlll..........lllll.lll..lllllllhhhhlllllllll..........",
    "......lllhll...........llll...........lllhhhhhlllll.ll..........",
    ".......lllll..........lllllllll.........llhhhlll....ll..........",
    "........llll.........llllllllllll........llll.......l...........",
    ".........lll........lllllllllllllll.......ll....................",
    "..........llll......llllllllllllllll.....................ll.....",
    "...........lllll.....llllllllhhllll.................l...lll.....",
    "............lllll.....llllllhhhlll.................lll..ll......",
    "............llllll.....lllllhhhll...................ll..........",
    ".............lllhll....llllllhhll...........................l...",
    ".............llhhhl.....lllllhll...............lllll............",
    "..............lhhhl......llllll..............llllllll...........",
    "..............lhhl.......lllll..............lllllllll...........",
    "..............lhhl........lll...............llllllll............",
    "..............lhl.........ll.................lll..l......l......",
    "...............hl.............................................l.",
    "...............l................................................",
    "................................................................",
    "................................................................",
    "..........................................................***...",
    "....*******.....*******************************************.....",
    "****************************************************************",
    "****************************************************************",
};

// Finds the mask character for a pixel. Multiplying before dividing keeps the integer scaling
// exact: pixel (100, 50) falls in column 12 of row 6, a lowland cell. x must stay within 0 to 511
// and y within 0 to 255, or the lookup leaves the mask.
char Cell(int x, int y) {
    return kMask[y * kRows / kHeight][x * kCells / kWidth];
}

bool MakeEarthArt(const std::string& gameDir) {
    // The palette comes first because both the new picture and the colour lookups below use it.
    if (!content::EnsurePalette(gameDir) || !platform::fs::CreateFolderChain(gameDir + "/art")) return false;
    CDIB earth;
    if (!earth.Create(kWidth, kHeight, 0, GamePalettePointer())) return false;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Dividing the position by 3 gives each 3 x 3 block one value, so the ground looks
            // mottled rather than grainy. The result runs from -12 to 13 and lightens or darkens
            // the base colour.
            const int n = content::Noise(x / 3, y / 3, 17) / 10 - 12;
            switch (Cell(x, y)) {
                // All three channels move together, which keeps the hue close to green: n = -12
                // asks for (58, 118, 48).
                case 'l': earth.Row(y)[x] = content::Index(70 + n, 130 + n, 60 + n); break;
                case 'h': earth.Row(y)[x] = content::Index(140 + n, 115 + n, 75 + n); break;
                // Ice varies half as much and its blue stays fixed, so it runs only from (229,
                // 234, 245) to (241, 246, 245) before the palette match.
                case '*': earth.Row(y)[x] = content::Index(235 + n / 2, 240 + n / 2, 245); break;
                // Takes '.' and whatever other character the mask may hold. Red and green move by
                // half, so waves show mainly in the blue: n = 13 asks for (36, 76, 163).
                default: earth.Row(y)[x] = content::Index(30 + n / 2, 70 + n / 2, 150 + n); break;
            }
        }
    // Only a result of 1 counts as saved; anything else fails the generator.
    return earth.Save(gameDir + "/art/earth.jpg", kDibFormatJpeg) == 1;
}

}  // namespace

MORVANE_GENERATOR("earth", MakeEarthArt);
