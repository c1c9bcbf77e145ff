// The client's icon strips: the status icons (bitmap 166), the buddy icons (bitmap 185) and the
// party and diary marks (bitmaps 144 and 188), 16 pixels each, and the skin dialog's 32-pixel
// drag picture (bitmap 217), all on the mask colour (0, 128, 128), written beside the other art.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "generator_registry.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/surface.h"

namespace {

constexpr int kSide = 16;
constexpr int kStatusIcons = 16;
constexpr int kBuddyIcons = 16;

struct Ink {
    std::uint8_t r, g, b;
};

void Put(platform::Surface& s, int x, int y, Ink c) {
    if (x >= 0 && y >= 0 && x < s.Width() && y < s.Height())
        s.Row32(y)[x] = platform::ToPixel32(c.r, c.g, c.b);
}

// Icon n: a disc or a diamond of its own colour, with a ring for the halos.
void Icon(platform::Surface& s, int n, Ink fill, bool diamond, bool ring) {
    const int ox = n * kSide;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            int dx = 2 * x - (kSide - 1), dy = 2 * y - (kSide - 1);
            int d2 = dx * dx + dy * dy;
            bool inside = diamond ? std::abs(dx) + std::abs(dy) < kSide - 2 : d2 < (kSide - 3) * (kSide - 3);
            if (ring) inside = inside && d2 > (kSide - 9) * (kSide - 9);
            if (inside) Put(s, ox + x, y, fill);
        }
}

platform::Surface Strip(int count) {
    platform::Surface s(count * kSide, kSide, platform::Surface::Format::kRgb32);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < s.Width(); ++x) s.Row32(y)[x] = platform::ToPixel32(0, 128, 128);
    return s;
}

platform::Surface StatusIcons() {
    platform::Surface s = Strip(kStatusIcons);
    const Ink colours[kStatusIcons] = {{80, 200, 80},  {220, 40, 40},   {80, 120, 220},  {220, 200, 60},
                                       {160, 80, 200}, {240, 140, 40},  {60, 200, 200},  {200, 200, 200},
                                       {120, 90, 60},  {250, 60, 160},  {90, 220, 140},  {180, 180, 80},
                                       {255, 220, 90}, {255, 240, 150}, {140, 140, 255}, {255, 255, 255}};
    for (int n = 0; n < kStatusIcons; ++n) Icon(s, n, colours[n], n % 3 == 1, n == 12 || n == 13);
    return s;
}

platform::Surface BuddyIcons() {
    platform::Surface s = Strip(kBuddyIcons);
    for (int n = 0; n < kBuddyIcons; ++n) {
        std::uint8_t v = std::uint8_t(90 + n * 10);
        Icon(s, n, {v, std::uint8_t(255 - v), std::uint8_t(n * 15)}, n % 2 == 0, false);
    }
    return s;
}

// The party window's row marks (bitmap 144): none, follower, leader, no actor on the scene.
platform::Surface PartyMarks() {
    platform::Surface s = Strip(4);
    Icon(s, 1, {80, 180, 240}, false, false);
    Icon(s, 2, {250, 200, 40}, true, false);
    Icon(s, 3, {150, 150, 150}, false, true);
    return s;
}

// The diary list's row marks (bitmap 188): a page, and a page of the vessa shown.
platform::Surface DiaryMarks() {
    platform::Surface s = Strip(2);
    for (int n = 0; n < 2; ++n)
        for (int y = 2; y < kSide - 2; ++y)
            for (int x = 4; x < kSide - 4; ++x) {
                const bool edge = x == 4 || x == kSide - 5 || y == 2 || y == kSide - 3;
                const bool line = !edge && x > 5 && x < kSide - 6 && y % 3 == 1;
                Put(s, n * kSide + x, y,
                    edge ? Ink{40, 40, 40} : line ? Ink{90, 90, 200} : n == 1 ? Ink{255, 220, 90} : Ink{240, 240, 230});
            }
    return s;
}

// A sheet of paper with a folded corner: a skin name being carried to a category.
platform::Surface DragSkinIcon() {
    constexpr int kDragSide = 32;
    platform::Surface s(kDragSide, kDragSide, platform::Surface::Format::kRgb32);
    for (int y = 0; y < kDragSide; ++y)
        for (int x = 0; x < kDragSide; ++x) {
            const bool paper = x >= 6 && x < 26 && y >= 3 && y < 29 && !(x >= 19 && y < 3 + (x - 19) + 1);
            const bool edge = paper && (x == 6 || x == 25 || y == 3 || y == 28 || x - 19 == y - 3);
            const bool line = paper && !edge && x > 9 && x < 23 && y > 9 && y % 4 == 2;
            s.Row32(y)[x] = edge   ? platform::ToPixel32(40, 40, 40)
                            : line  ? platform::ToPixel32(90, 90, 200)
                            : paper ? platform::ToPixel32(250, 250, 235)
                                    : platform::ToPixel32(0, 128, 128);
        }
    return s;
}

bool MakeIconArt(const std::string& gameDir) {
    std::string art = gameDir + "/art";
    if (!platform::fs::CreateFolderChain(art)) return false;
    bool ok = platform::WritePng(StatusIcons(), art + "/statusIcons.png") &&
              platform::WritePng(BuddyIcons(), art + "/buddyIcons.png") &&
              platform::WritePng(DragSkinIcon(), art + "/dragSkin.png") &&
              platform::WritePng(PartyMarks(), art + "/partyMarks.png") &&
              platform::WritePng(DiaryMarks(), art + "/diaryMarks.png");
    if (!ok) std::fprintf(stderr, "icon_art: could not write the icon strips under %s\n", art.c_str());
    return ok;
}

}  // namespace

MORVANE_GENERATOR("icons", MakeIconArt);
