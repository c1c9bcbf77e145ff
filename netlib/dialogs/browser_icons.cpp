/*
 * Draws the server browser's icons from small formulas and delivers them as image lists. Tables
 * pair a shape with a colour, and Strip paints one table as a row of 16-pixel cells through
 * Inside. The maker functions are entered under bitmap numbers in the library's resource module.
 * CreateBrowserImageLists then loads each number through that module, which registers itself at
 * its first use.
 */
#include "dialogs/browser_icons.h"

#include <cstdlib>
#include <span>

namespace qfnet {

namespace {

// Strip paints this colour around the shapes and FillList gives the same one to the image list as
// its mask. An icon drawn in this colour would vanish.
constexpr platform::Colour kMaskColour = platform::Rgb(0, 128, 128);
constexpr char kModuleName[] = "qfnet";

enum class Shape { kNone, kDisc, kSquare, kDiamond, kCross, kHeart };

struct IconLook {
    Shape shape;
    platform::Colour colour;
};

// 0..3 the ratings (none, "Love It!", "Like It", "Hate It!"), then the player marks: 1 also
// marks a muted player, 7..14 the eight buddy kinds. A server not rated yet shows a grey dot, so
// that every row of the list has its mark.
constexpr IconLook kMarks[kMarksIconCount] = {
    {Shape::kDisc, platform::Rgb(150, 150, 150)},   {Shape::kHeart, platform::Rgb(220, 30, 40)},
    {Shape::kDisc, platform::Rgb(40, 190, 60)},     {Shape::kCross, platform::Rgb(20, 20, 20)},
    {Shape::kSquare, platform::Rgb(200, 200, 200)}, {Shape::kDiamond, platform::Rgb(120, 120, 255)},
    {Shape::kDisc, platform::Rgb(255, 255, 255)},   {Shape::kHeart, platform::Rgb(255, 80, 160)},
    {Shape::kDiamond, platform::Rgb(255, 204, 0)},  {Shape::kSquare, platform::Rgb(150, 90, 30)},
    {Shape::kDisc, platform::Rgb(60, 160, 255)},    {Shape::kDiamond, platform::Rgb(180, 60, 220)},
    {Shape::kSquare, platform::Rgb(255, 140, 0)},   {Shape::kDisc, platform::Rgb(0, 200, 200)},
    {Shape::kCross, platform::Rgb(200, 0, 0)},      {Shape::kSquare, platform::Rgb(90, 90, 90)},
};

// The panel's population, then its three usage numbers.
constexpr IconLook kUsage[kUsageIconCount] = {
    {Shape::kDisc, platform::Rgb(255, 255, 255)},
    {Shape::kSquare, platform::Rgb(0, 90, 0)},
    {Shape::kDiamond, platform::Rgb(0, 0, 160)},
    {Shape::kHeart, platform::Rgb(160, 0, 0)},
};

// The array takes its length from kUsageIconCount, so changing the number of usage icons changes
// this strip too.
constexpr IconLook kSmallMarks[kUsageIconCount] = {
    {Shape::kSquare, platform::Rgb(255, 204, 0)},
    {Shape::kSquare, platform::Rgb(223, 223, 223)},
    {Shape::kDisc, platform::Rgb(255, 204, 0)},
    {Shape::kDisc, platform::Rgb(223, 223, 223)},
};

// Tells whether pixel (x, y) of a 16 by 16 cell belongs to the shape. Doubling the coordinates
// keeps the centre between two pixels in whole numbers, so dx and dy are odd. For the disc in row
// 7, x = 2 gives 121 + 1 = 122, within 144, while x = 1 gives 170 and is outside; the disc is 12
// pixels wide.
bool Inside(Shape shape, int x, int y) {
    // Centred on (7.5, 7.5) in half pixels: 15 - 2x runs from 15 to -15.
    const int dx = 2 * x - 15, dy = 2 * y - 15;
    switch (shape) {
        case Shape::kDisc:
            return dx * dx + dy * dy <= 12 * 12;
        case Shape::kSquare:
            return std::abs(dx) <= 10 && std::abs(dy) <= 10;
        case Shape::kDiamond:
            return std::abs(dx) + std::abs(dy) <= 13;
        case Shape::kCross:
            return std::abs(std::abs(dx) - std::abs(dy)) <= 3 && std::abs(dx) <= 12;
        case Shape::kHeart: {
            // Two circles of radius 7 half pixels form the top. Below them the sides close in as
            // dy grows: at dy = 11 the limit is 2, which leaves the two middle pixels as the tip.
            const int lobe = (dx + 6) * (dx + 6) + (dy + 4) * (dy + 4) <= 49 ||
                             (dx - 6) * (dx - 6) + (dy + 4) * (dy + 4) <= 49;
            return lobe || (dy >= -2 && std::abs(dx) <= 13 - dy);
        }
        case Shape::kNone:
            break;
    }
    return false;
}

// Paints the looks side by side in table order, so the position in a table is the icon's number.
// Column 5 of icon 3 lands at 3 * 16 + 5 = 53.
bool Strip(std::span<const IconLook> looks, platform::Surface& out) {
    out.Reset(kBrowserIconSize * int(looks.size()), kBrowserIconSize, platform::Surface::Format::kRgb32);
    const std::uint32_t mask = platform::ColourToPixel32(kMaskColour);
    for (int y = 0; y < kBrowserIconSize; ++y) {
        std::uint32_t* row = out.Row32(y);
        for (std::size_t i = 0; i < looks.size(); ++i)
            for (int x = 0; x < kBrowserIconSize; ++x)
                row[int(i) * kBrowserIconSize + x] =
                    Inside(looks[i].shape, x, y) ? platform::ColourToPixel32(looks[i].colour) : mask;
    }
    return true;
}

bool MakeMarks(platform::Surface& out) {
    return Strip(kMarks, out);
}
bool MakeUsage(platform::Surface& out) {
    return Strip(kUsage, out);
}
bool MakeSmallMarks(platform::Surface& out) {
    return Strip(kSmallMarks, out);
}

constexpr platform::BitmapResource kBitmaps[] = {
    {kMarksBitmapId, nullptr, &MakeMarks},
    {kUsageBitmapId, nullptr, &MakeUsage},
    {kSmallMarksBitmapId, nullptr, &MakeSmallMarks},
};

// Passing LibraryResources() also makes sure the module is registered before the lookup. The strip
// is added only if it loaded, and a negative index from Add counts as failure.
bool FillList(platform::ImageList& list, int bitmapId) {
    list.Create(kBrowserIconSize, kBrowserIconSize, kMaskColour);
    platform::Surface strip;
    return platform::LoadBitmapResource(bitmapId, strip, &LibraryResources()) && list.Add(strip) >= 0;
}

}  // namespace

const platform::ResourceModule& LibraryResources() {
    static const platform::ResourceModule kModule{kModuleName, {}, {}, {}, kBitmaps, {}, {}};
    // A static initialiser runs once, so repeated calls do not register the module again. The
    // module is static as well and stays valid after registration.
    static const bool registered = [] {
        platform::RegisterResourceModule(kModule);
        return true;
    }();
    (void)registered;
    return kModule;
}

bool CreateBrowserImageLists(BrowserImageLists& lists) {
    // Each result is taken before they are combined; joining the calls with && would leave later
    // lists unbuilt after one failure.
    const bool marks = FillList(lists.marks, kMarksBitmapId);
    const bool usage = FillList(lists.usage, kUsageBitmapId);
    const bool small = FillList(lists.smallMarks, kSmallMarksBitmapId);
    return marks && usage && small;
}

}  // namespace qfnet
