// The button bar's art: the bar's backdrop ("buttonBar.bmp") and the nineteen button strips of six
// 48 x 48 frames (dim, up, blink, and three glows of which the last is also the pressed look). The
// top-left pixel of each strip holds the clear colour.
#include <cstring>
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"
#include "platform/files.h"

namespace {

constexpr int kBarWidth = 800;
constexpr int kBarHeight = 64;
constexpr int kSide = 48;
// The frames lie side by side, so a strip is 288 x 48 pixels.
constexpr int kFrames = 6;
// How far each corner is cut back along both edges.
constexpr int kCorner = 8;
constexpr int kGlyphScale = 3;
constexpr int kGlyphW = 5;
constexpr int kGlyphH = 7;
// At scale 3 the big letter is 15 x 21 pixels and fills rows 6 to 26, which leaves five free rows
// above the word at row 32.
constexpr int kGlyphTop = 6;
// The word under the big letter: 3 x 5 letters a pixel apart.
constexpr int kSmallW = 3;
constexpr int kSmallH = 5;
constexpr int kWordTop = 32;

// The big letter and the word say what the button does (the picker's list is "Vessas", the roster
// "Players"), whatever the file is called.
struct ButtonArt {
    // Becomes part of the file name: "Map" is written to buttonMap.bmp.
    const char* name;
    char letter;
    const char* word;
    // The face colour before light and shade; the rim starts from half of it.
    int r, g, b;
};

// A new entry needs its letter in kGlyphs and the letters of its word in kSmallGlyphs. A word of
// twelve letters is 47 pixels wide, the longest that fits a frame.
constexpr ButtonArt kButtons[] = {
    {"Incarnate", 'I', "INCARNATE", 200, 60, 40},
    {"Haunt", 'H', "HAUNT", 120, 120, 170},
    {"New", 'N', "NEW", 60, 150, 60},
    {"Restore", 'V', "VESSAS", 170, 130, 40},
    {"Map", 'P', "PLAYERS", 60, 110, 170},
    {"Items", 'I', "ITEMS", 150, 100, 50},
    {"Spells", 'S', "SPELLS", 110, 60, 170},
    {"Equip", 'E', "EQUIP", 130, 130, 130},
    {"Stats", 'S', "STATS", 40, 140, 140},
    {"Camp", 'C', "CAMP", 190, 110, 30},
    {"Exit", 'E', "EXIT", 170, 40, 40},
    {"Well", 'W', "WELL", 40, 90, 160},
    {"Curse", 'C', "CURSE", 120, 30, 90},
    {"Bless", 'B', "BLESS", 200, 180, 70},
    {"Shop", 'S', "SHOP", 60, 150, 90},
    {"Mission", 'M', "MISSION", 150, 70, 70},
    {"Hunt", 'H', "HUNT", 110, 130, 40},
    {"Game", 'G', "GAME", 60, 120, 150},
    {"Flee", 'F', "FLEE", 200, 150, 40},
};

struct SmallGlyph {
    char letter;
    unsigned char rows[kSmallH];  // bit 2 the left column
};
constexpr SmallGlyph kSmallGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'E', {7, 4, 6, 4, 7}},
    {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}},
    {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}},
    {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}},
    {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}},
    {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}},
};

// Tells whether a frame pixel belongs to the centred word. Each letter takes four columns, the
// fourth being the gap, with no gap after the last. "CAMP" is 15 wide and starts at x 16: x 16 to
// 18 are the C, 19 is the gap and 20 begins the A.
bool SmallPixel(const char* word, int x, int y) {
    const int length = int(std::strlen(word));
    const int width = length * (kSmallW + 1) - 1;
    const int left = (kSide - width) / 2;
    // Must come before the divisions and lookups below: the shadow test asks about x - 1 and y -
    // 1, which can be -1.
    if (y < kWordTop || y >= kWordTop + kSmallH || x < left || x >= left + width) return false;
    const int column = (x - left) % (kSmallW + 1);
    if (column == kSmallW) return false;
    const char letter = word[(x - left) / (kSmallW + 1)];
    for (const SmallGlyph& g : kSmallGlyphs)
        if (g.letter == letter) return (g.rows[y - kWordTop] >> (kSmallW - 1 - column) & 1) != 0;
    // A letter without a glyph leaves its place blank.
    return false;
}

// 5 x 7 letters, one row per byte, bit 4 the left column.
struct Glyph {
    char letter;
    unsigned char rows[kGlyphH];
};
constexpr Glyph kGlyphs[] = {
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11}},
};

// An unlisted letter gets the first glyph, B, so the result is never null.
const unsigned char* GlyphRows(char letter) {
    for (const Glyph& g : kGlyphs)
        if (g.letter == letter) return g.rows;
    return kGlyphs[0].rows;
}

// Folds the point into the top-left quarter and cuts the corner along a diagonal: (7, 0) is
// outside, while (8, 0) and (4, 4) are inside.
bool InsideOctagon(int x, int y) {
    const int dx = x < kSide / 2 ? x : kSide - 1 - x;
    const int dy = y < kSide / 2 ? y : kSide - 1 - y;
    return dx + dy >= kCorner;
}

bool MakeStrip(const std::string& path, const ButtonArt& art, std::uint8_t clear) {
    CDIB strip;
    if (!strip.Create(kSide * kFrames, kSide, clear, GamePalettePointer())) return false;
    // Brightness added to the colour channels, one value for each frame in strip order.
    static constexpr int kLight[kFrames] = {-50, 0, 25, 40, 60, 85};
    const unsigned char* rows = GlyphRows(art.letter);
    const int glyphLeft = (kSide - kGlyphW * kGlyphScale) / 2;
    const int glyphTop = kGlyphTop;
    for (int f = 0; f < kFrames; ++f) {
        const int light = kLight[f];
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Skipped pixels keep the clear colour the strip was created with, the top-left
                // one among them.
                if (!InsideOctagon(x, y)) continue;
                const bool rim = !InsideOctagon(x - 2, y) || !InsideOctagon(x + 2, y) ||
                                 !InsideOctagon(x, y - 2) || !InsideOctagon(x, y + 2);
                // The face fades from +24 in the top row to -23 in the bottom one, plus a grain of
                // 0 to 7. The frame number seeds the grain, so it differs between frames.
                const int shade = light + (kSide / 2 - y) + content::Noise(x, y, f) / 32;
                std::uint8_t index =
                    rim ? content::Index(art.r / 2 + light, art.g / 2 + light, art.b / 2 + light)
                        : content::Index(art.r + shade, art.g + shade, art.b + shade);
                const int gx = (x - glyphLeft) / kGlyphScale, gy = (y - glyphTop) / kGlyphScale;
                // The lower bounds are needed because division rounds toward zero: x 15 would give
                // gx 0 and widen the letter to the left.
                if (x >= glyphLeft && y >= glyphTop && gx < kGlyphW && gy < kGlyphH &&
                    (rows[gy] >> (kGlyphW - 1 - gx) & 1))
                    index = content::Index(245 + light / 4, 235 + light / 4, 200);
                // The word is white on a dark shadow, readable on the light buttons too.
                if (SmallPixel(art.word, x, y))
                    index = content::Index(255, 255, 240);
                else if (SmallPixel(art.word, x - 1, y - 1) || SmallPixel(art.word, x, y - 1) ||
                         SmallPixel(art.word, x - 1, y))
                    index = content::Index(20, 16, 12);
                // The nearest palette colour of a drawn pixel could be the clear one, which would
                // make a hole in the button, so it is moved to a slightly bluer face colour.
                if (index == clear) index = content::Index(art.r, art.g, art.b + 8);
                strip.Row(y)[f * kSide + x] = index;
            }
    }
    return strip.Save(path, kDibFormatBmp) == 1;
}

bool MakeBar(const std::string& path) {
    CDIB bar;
    if (!bar.Create(kBarWidth, kBarHeight, 0, GamePalettePointer())) return false;
    for (int y = 0; y < kBarHeight; ++y)
        for (int x = 0; x < kBarWidth; ++x) {
            // The first term, 0 to 21, is constant over six pixels and gives short horizontal
            // streaks; the second, 0 to 6, adds fine speckle.
            const int grain = content::Noise(x / 6, y, 41) / 12 + content::Noise(x, y, 7) / 40;
            const bool groove = y == 2 || y == kBarHeight - 3;
            const int base = groove ? 20 : 52 + grain;
            // More red than green and more green than blue makes a brown; a groove, with base 20,
            // asks for (34, 26, 12).
            bar.Row(y)[x] = content::Index(base + 14, base + 6, base - 8);
        }
    return bar.Save(path, kDibFormatBmp) == 1;
}

// The palette must be loaded before the first Index call, which searches it, and the folder must
// exist before the first save. A failure stops the run but leaves the strips already written.
bool MakeButtonBarArt(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    const std::string art = gameDir + "/art";
    if (!platform::fs::CreateFolderChain(art)) return false;
    const std::uint8_t clear = content::Index(255, 0, 255);
    for (const ButtonArt& b : kButtons)
        if (!MakeStrip(art + "/button" + b.name + ".bmp", b, clear)) return false;
    return MakeBar(art + "/buttonBar.bmp");
}

}  // namespace

MORVANE_GENERATOR("button bar art", MakeButtonBarArt);
