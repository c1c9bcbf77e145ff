/*
 * Draws three icon strips from filled rectangles, so they need no bitmap files. Each Make function
 * wraps the caller's surface in a Painter, calls Start to size it and fill it with the mask
 * colour, then lays boxes over it. Later boxes cover earlier ones, so the order of the calls is
 * part of each picture.
 */
#include "play/items/item_icons.h"

#include <cstdint>

#include "resources/client_resources.h"

namespace {

constexpr int kSide = kIconStripSide;
constexpr int kSlotIcons = 15;
constexpr int kStateIcons = 5;
constexpr int kSpellIcons = 2;

struct Painter {
    platform::Surface& s;
    // Must run before Box, since it sets the strip's size; whatever no box covers keeps the mask
    // colour.
    void Start(int icons) {
        s.Reset(kSide * icons, kSide, platform::Surface::Format::kRgb32);
        const std::uint32_t mask = platform::ColourToPixel32(kIconMaskColour);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < s.Width(); ++x) s.Row32(y)[x] = mask;
    }
    // Right and bottom are exclusive, and coordinates are relative to the icon: with 16-pixel
    // icons, x 7 of icon 3 is strip column 55. Nothing is clipped, so a box must stay within its
    // icon.
    void Box(int icon, int l, int t, int r, int b, std::uint32_t c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) s.Row32(y)[icon * kSide + x] = c;
    }
};

constexpr std::uint32_t Rgb(int r, int g, int b) {
    return platform::ToPixel32(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
}

}  // namespace

bool MakeEquipSlotIcons(platform::Surface& out) {
    Painter p{out};
    // Icon 0 gets no box and stays blank for "none", so slot n is drawn as icon n + 1.
    p.Start(kSlotIcons);
    const std::uint32_t metal = Rgb(200, 200, 210), gold = Rgb(230, 190, 60), leather = Rgb(150, 90, 40);
    p.Box(1, 3, 2, 13, 9, metal);     // helmet
    p.Box(2, 3, 3, 13, 14, leather);  // armour
    // The eight hand slots share one sword picture, in icons 3..10.
    for (int hand = 0; hand < 8; ++hand) {
        p.Box(3 + hand, 7, 1, 9, 12, metal);  // blade
        p.Box(3 + hand, 4, 11, 12, 13, gold);
        p.Box(3 + hand, 7, 13, 9, 15, leather);
    }
    p.Box(11, 3, 9, 8, 15, leather);  // boots
    p.Box(11, 8, 12, 13, 15, leather);
    p.Box(12, 3, 2, 13, 14, metal);  // shield
    p.Box(12, 6, 5, 10, 11, gold);
    p.Box(13, 4, 4, 12, 12, gold);  // ring
    // Painting the middle in the mask colour again cuts the hole of the ring.
    p.Box(13, 6, 6, 10, 10, platform::ColourToPixel32(kIconMaskColour));
    p.Box(14, 7, 1, 9, 8, gold);  // amulet
    p.Box(14, 5, 8, 11, 14, Rgb(80, 160, 255));
    return true;
}

bool MakeEquipStateIcons(platform::Surface& out) {
    Painter p{out};
    p.Start(kStateIcons);
    p.Box(0, 5, 5, 11, 11, Rgb(160, 160, 160));  // usable
    p.Box(1, 3, 3, 13, 13, Rgb(255, 255, 0));    // equipped
    p.Box(2, 7, 2, 9, 14, Rgb(0, 220, 0));       // an upgrade: a plus
    p.Box(2, 2, 7, 14, 9, Rgb(0, 220, 0));
    p.Box(3, 2, 7, 14, 9, Rgb(220, 0, 0));  // not usable: a minus
    // A red bar with green pieces above and below joins the minus of state 3 with the plus of
    // state 2.
    p.Box(4, 2, 7, 14, 9, Rgb(220, 0, 0));  // not yet usable, but an upgrade
    p.Box(4, 7, 2, 9, 6, Rgb(0, 220, 0));
    p.Box(4, 7, 10, 9, 14, Rgb(0, 220, 0));
    return true;
}

bool MakeSpellCastIcons(platform::Surface& out) {
    Painter p{out};
    p.Start(kSpellIcons);
    p.Box(0, 4, 4, 12, 12, Rgb(110, 110, 110));
    p.Box(1, 4, 4, 12, 12, Rgb(120, 200, 255));
    p.Box(1, 7, 1, 9, 15, Rgb(255, 255, 255));
    return true;
}
