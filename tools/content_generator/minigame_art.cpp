// The single-player games' pictures: the slot machine's symbol column and its cover, and the
// card suits of the blackjack table, the falling-block game's background and the pet pen's yard
// and button sheet.
#include <cmath>
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"

namespace {

// Draws the mini-games' pictures by testing each pixel against simple formulas, mostly in
// coordinates scaled to the cell so that shapes do not depend on its size. The six Make functions
// share no state beyond the palette, which MakeMiniGameArt ensures before calling them. Pictures
// with a see-through colour or flat symbols are saved as BMP, because JPEG's losses would blur the
// exact colour; the two full backgrounds are JPEG. The first picture that fails stops the ones
// after it.
constexpr int kSlotCell = 48;
constexpr int kSlotSymbols = 8;
constexpr int kCoverWidth = 280;
constexpr int kCoverHeight = 200;
constexpr int kReelLeft = 8;
constexpr int kReelTop = 8;
// The step from one reel's left edge to the next, not the space between them: 48 for the cell and
// 4 between windows.
constexpr int kReelGap = 52;
// Three symbol cells of 48, so a window shows three rows.
constexpr int kReelHeight = 144;
constexpr int kFrame = 3;

struct SymbolLook {
    int r, g, b;
    int corners;  // 0 a disc, else a star of that many points
};

// The rarest symbols look the richest.
constexpr SymbolLook kSymbols[kSlotSymbols] = {{250, 210, 40, 5}, {220, 40, 40, 4},  {60, 90, 230, 0},
                                               {40, 180, 60, 3},  {200, 90, 200, 6}, {240, 140, 30, 0},
                                               {40, 200, 210, 4}, {150, 110, 70, 0}};

bool MakeSlotSymbols(const std::string& path) {
    CDIB column;
    if (!column.Create(kSlotCell, kSlotCell * kSlotSymbols, content::Index(255, 255, 255),
                       GamePalettePointer()))
        return false;
    for (int s = 0; s < kSlotSymbols; ++s) {
        const SymbolLook& look = kSymbols[s];
        for (int y = 0; y < kSlotCell; ++y)
            for (int x = 0; x < kSlotCell; ++x) {
                // Scales the offset from the cell's centre to just inside -1 to 1. The half pixel
                // makes it symmetric: x = 0 gives -0.98 and x = 47 gives 0.98.
                double dx = (x - kSlotCell / 2.0 + 0.5) / (kSlotCell / 2.0);
                double dy = (y - kSlotCell / 2.0 + 0.5) / (kSlotCell / 2.0);
                double d = std::sqrt(dx * dx + dy * dy);
                double reach = 0.8;
                // The rim swings between 0.25 and 0.85 as the angle goes round, once for each
                // point of the star. It cannot reach 0, so the division for the shade below is
                // sound.
                if (look.corners > 0) reach = 0.55 + 0.3 * std::cos(look.corners * std::atan2(dy, dx));
                if (d > reach) continue;
                int shade = int(60 * (1 - d / reach));
                column.Row(s * kSlotCell + y)[x] =
                    content::Index(look.r + shade, look.g + shade, look.b + shade);
            }
    }
    return column.Save(path, kDibFormatBmp) == 1;
}

// The cabinet around the three reel windows; the windows and the bottom-left pixel carry the
// colour the game treats as see-through.
bool MakeSlotCover(const std::string& path) {
    const std::uint8_t clear = content::Index(255, 0, 255);
    CDIB cover;
    if (!cover.Create(kCoverWidth, kCoverHeight, clear, GamePalettePointer())) return false;
    // The layers go on in order, cabinet, windows with their frames, pay line marks, then the
    // clear strip, and later ones overwrite earlier ones.
    for (int y = 0; y < kCoverHeight; ++y)
        for (int x = 0; x < kCoverWidth; ++x) {
            int n = content::Noise(x, y, 17) / 16;
            cover.Row(y)[x] = content::Index(120 + n, 20 + n, 30 + n);
        }
    for (int reel = 0; reel < 3; ++reel) {
        // The windows start at x = 7, 59 and 111. A frame begins 3 pixels before its window, at 56
        // for the second reel, which is past the first window's last column, 54. A smaller
        // kReelGap would let a frame paint over the window before it.
        int left = kReelLeft - 1 + reel * kReelGap;
        for (int y = kReelTop - kFrame; y < kReelTop + kReelHeight + kFrame; ++y)
            for (int x = left - kFrame; x < left + kSlotCell + kFrame; ++x) {
                bool inside =
                    x >= left && x < left + kSlotCell && y >= kReelTop && y < kReelTop + kReelHeight;
                cover.Row(y)[x] = inside ? clear : content::Index(230, 190, 60);
            }
    }
    // The pay line's marks beside the middle row.
    for (int y = kReelTop + kSlotCell + kSlotCell / 2 - 2; y < kReelTop + kSlotCell + kSlotCell / 2 + 2; ++y)
        for (int x = 0; x < kReelLeft - kFrame - 1; ++x) cover.Row(y)[x] = content::Index(250, 250, 120);
    // Starts at row 8 + 144 + 3 + 4 = 159, four rows below the frames.
    for (int y = kReelTop + kReelHeight + kFrame + 4; y < kCoverHeight; ++y)
        for (int x = 0; x < kCoverWidth; ++x) cover.Row(y)[x] = clear;  // room for the button
    cover.Row(kCoverHeight - 1)[0] = clear;
    return cover.Save(path, kDibFormatBmp) == 1;
}

constexpr int kSuitSide = 32;

// Spades, hearts, diamonds and clubs: whether a point of the unit square (0..1) is inside.
bool InSuit(int suit, double x, double y) {
    // y grows downwards, so a smaller y is nearer the top of the suit.
    auto disc = [&](double cx, double cy, double r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
    };
    double lobes = 0.2;
    switch (suit) {
        case 0:  // a heart upside down and a stem
            // Two lobes, a triangle that widens from its tip at y = 0.1 to 0.39 on each side at y
            // = 0.62, and a stem that flares towards its foot. The parts overlap slightly so that
            // no gap shows between them.
            return disc(0.32, 0.58, lobes) || disc(0.68, 0.58, lobes) ||
                   (y < 0.62 && y > 0.1 && std::abs(x - 0.5) < (y - 0.1) * 0.75) ||
                   (y >= 0.6 && y < 0.92 && std::abs(x - 0.5) < 0.05 + (y - 0.6) * 0.4);
        case 1:
            // The triangle is 0.39 wide on each side at y = 0.38, about as far as the lobes reach,
            // and closes to a point at y = 0.9.
            return disc(0.32, 0.38, lobes) || disc(0.68, 0.38, lobes) ||
                   (y > 0.38 && y < 0.9 && std::abs(x - 0.5) < (0.9 - y) * 0.75);
        case 2:
            return std::abs(x - 0.5) / 0.36 + std::abs(y - 0.5) / 0.45 < 1;
        default:
            return disc(0.5, 0.3, 0.17) || disc(0.3, 0.55, 0.17) || disc(0.7, 0.55, 0.17) ||
                   (y >= 0.45 && y < 0.92 && std::abs(x - 0.5) < 0.05 + (y - 0.45) * 0.3);
    }
}

bool MakeSuits(const std::string& path) {
    CDIB suits;
    if (!suits.Create(kSuitSide * 4, kSuitSide, content::Index(255, 255, 255), GamePalettePointer()))
        return false;
    for (int suit = 0; suit < 4; ++suit) {
        // Follows the order of InSuit, where 1 is the heart and 2 the diamond.
        bool red = suit == 1 || suit == 2;
        std::uint8_t ink = red ? content::Index(210, 0, 0) : content::Index(0, 0, 0);
        for (int y = 0; y < kSuitSide; ++y)
            for (int x = 0; x < kSuitSide; ++x)
                if (InSuit(suit, (x + 0.5) / kSuitSide, (y + 0.5) / kSuitSide))
                    suits.Row(y)[suit * kSuitSide + x] = ink;
    }
    return suits.Save(path, kDibFormatBmp) == 1;
}

constexpr int kQuadrisWidth = 400;
constexpr int kQuadrisHeight = 430;

// A night sky over hills behind the falling-block well.
bool MakeQuadrisBackground(const std::string& path) {
    CDIB picture;
    if (!picture.Create(kQuadrisWidth, kQuadrisHeight, 0, GamePalettePointer())) return false;
    for (int y = 0; y < kQuadrisHeight; ++y)
        for (int x = 0; x < kQuadrisWidth; ++x) {
            // The ridge is at row 322 give or take 45, since the two waves add up to at most 30 +
            // 15.
            int hill = kQuadrisHeight * 3 / 4 - int(30 * std::sin(x * 0.02) + 15 * std::sin(x * 0.07 + 1));
            int n = content::Noise(x, y, 23);
            // The hill is tested first, so stars appear in the sky alone, at points where the
            // noise is above 252. Elsewhere the sky brightens downwards: row 240 gives (5, 25,
            // 60).
            std::uint8_t v = y > hill  ? content::Index(10 + n / 32, 30 + n / 16, 15)
                             : n > 252 ? content::Index(220, 220, 255)
                                       : content::Index(5, 5 + y / 12, 30 + y / 8);
            picture.Row(y)[x] = v;
        }
    return picture.Save(path, kDibFormatJpeg) == 1;
}

constexpr int kPenCell = 48;
// The cell plus one pixel of grid line. With the closing line the sheet is 8 * 49 + 1 = 393 wide
// and 4 * 49 + 1 = 197 high.
constexpr int kPenPitch = 49;
constexpr int kPenColumns = 8;
constexpr int kPenRows = 4;  // normal, disabled, two blink phases

// What the pen's button cells show: christen, free, meat, veggie, berries, wash, play, manual.
struct PenIcon {
    int r, g, b;
    int shape;  // 0 disc, 1 ring, 2 star, 3 bar
};
constexpr PenIcon kPenIcons[kPenColumns] = {{240, 220, 120, 3}, {120, 200, 255, 1}, {220, 40, 40, 0},
                                            {60, 200, 60, 0},   {60, 60, 230, 0},   {245, 245, 245, 1},
                                            {230, 60, 230, 2},  {200, 160, 90, 3}};

// dx and dy run from -1 to 1 across the cell. The star's rim swings between 0.2 and 0.7, and its
// cosine of five times the angle gives five points.
bool InPenIcon(int shape, double dx, double dy) {
    const double d = std::sqrt(dx * dx + dy * dy);
    switch (shape) {
        case 0:
            return d < 0.6;
        case 1:
            return d < 0.65 && d > 0.35;
        case 2:
            return d < 0.45 + 0.25 * std::cos(5 * std::atan2(dy, dx));
        default:
            return std::abs(dx) < 0.55 && std::abs(dy) < 0.35;
    }
}

// The sheet's top-left pixel is the see-through colour; the grid lines between cells are dark.
bool MakePetButtons(const std::string& path) {
    const std::uint8_t clear = content::Index(255, 0, 255);
    CDIB sheet;
    // The dark fill is what becomes the grid: the cells are painted over it, beginning one pixel
    // in, and the lines between them are left.
    if (!sheet.Create(kPenColumns * kPenPitch + 1, kPenRows * kPenPitch + 1, content::Index(30, 30, 30),
                      GamePalettePointer()))
        return false;
    for (int row = 0; row < kPenRows; ++row)
        for (int column = 0; column < kPenColumns; ++column) {
            const PenIcon& icon = kPenIcons[column];
            const int left = column * kPenPitch + 1, top = row * kPenPitch + 1;
            // Brightness added per row: the disabled row is darkened, and the two blink phases are
            // lightened by different amounts so that they can be told apart.
            const int lift = row == 1 ? -90 : row == 2 ? 40 : row == 3 ? 70 : 0;
            for (int y = 0; y < kPenCell; ++y)
                for (int x = 0; x < kPenCell; ++x) {
                    const double dx = (x - kPenCell / 2.0 + 0.5) / (kPenCell / 2.0);
                    const double dy = (y - kPenCell / 2.0 + 0.5) / (kPenCell / 2.0);
                    std::uint8_t v = clear;
                    if (InPenIcon(icon.shape, dx, dy)) {
                        const int shade = int(50 * (1 - std::sqrt(dx * dx + dy * dy))) + lift;
                        // The disabled row drops the icon's own colour and keeps its shape in
                        // grey. Near the centre shade is 48 - 90 = -42, and a quarter of that
                        // gives 110 - 10 = 100.
                        v = row == 1 ? content::Index(110 + shade / 4, 110 + shade / 4, 110 + shade / 4)
                                     : content::Index(icon.r + shade, icon.g + shade, icon.b + shade);
                    }
                    sheet.Row(top + y)[left + x] = v;
                }
        }
    // This corner lies on the grid lines, so marking it takes nothing from a button.
    sheet.Row(0)[0] = clear;
    return sheet.Save(path, kDibFormatBmp) == 1;
}

constexpr int kPenWidth = 320;
constexpr int kPenHeight = 300;

// A grassy yard with a fence along the top.
bool MakePetPen(const std::string& path) {
    CDIB picture;
    if (!picture.Create(kPenWidth, kPenHeight, 0, GamePalettePointer())) return false;
    for (int y = 0; y < kPenHeight; ++y)
        for (int x = 0; x < kPenWidth; ++x) {
            const int n = content::Noise(x, y, 41) / 8;
            // Posts are 6 pixels wide and repeat every 40; the rails fill rows 11 to 15 and 27 to
            // 31.
            const bool fence = y < 40 && (x % 40 < 6 || (y > 10 && y < 16) || (y > 26 && y < 32));
            picture.Row(y)[x] = fence ? content::Index(150 + n, 110 + n, 60) : content::Index(20 + n, 100 + n, 25);
        }
    return picture.Save(path, kDibFormatJpeg) == 1;
}

bool MakeMiniGameArt(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    const std::string art = gameDir + "/art/";
    return MakeSlotSymbols(art + "slots.bmp") && MakeSlotCover(art + "slotCover.bmp") &&
           MakeSuits(art + "suits.bmp") && MakeQuadrisBackground(art + "quadris.jpg") &&
           MakePetButtons(art + "petButtons.bmp") && MakePetPen(art + "petPen.jpg");
}

}  // namespace

MORVANE_GENERATOR("mini-game art", MakeMiniGameArt);
