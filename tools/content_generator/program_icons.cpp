// The programs' icons on their system windows: the client's a crescent moon over a hill at night,
// the server's a lit tower.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "generator_registry.h"
#include "platform/files.h"
#include "platform/png_file.h"
#include "platform/surface.h"

namespace {

// Each icon is computed pixel by pixel as layers: a later test overwrites the colour chosen by an
// earlier one, so the order of the tests decides what lies in front. MakeProgramIcons paints both
// surfaces and then writes them as PNG files. It reports the first failed write and gives up
// there.
constexpr int kIconSide = 48;

std::uint32_t Pixel(int r, int g, int b) {
    return platform::ToPixel32(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
}

// Compares squared distances, so no root is needed; pixels exactly on the radius count as inside.
bool Inside(int x, int y, int cx, int cy, int radius) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

platform::Surface ClientIcon() {
    platform::Surface s(kIconSide, kIconSide, platform::Surface::Format::kRgb32);
    for (int y = 0; y < kIconSide; ++y) {
        for (int x = 0; x < kIconSide; ++x) {
            std::uint32_t c = Pixel(16, 20 + y, 60 + y * 2);  // the sky darkens upwards
            // The crescent is a disc of radius 10 with a second disc, shifted right and up, cut
            // out of it.
            if (Inside(x, y, 30, 16, 10) && !Inside(x, y, 35, 12, 9)) c = Pixel(250, 236, 170);
            // The ground line is at y = 36 for x = 20 and rises towards the sides, to y = 30 at x
            // = 0 and y = 24 at x = 47.
            const int hill = 36 - (x - 20) * (x - 20) / 60;
            if (y >= hill) c = Pixel(24, 90 + (y - hill) * 2, 40);
            if (x == 0 || y == 0 || x == kIconSide - 1 || y == kIconSide - 1) c = Pixel(8, 8, 24);
            s.Row32(y)[x] = c;
        }
    }
    return s;
}

platform::Surface ServerIcon() {
    platform::Surface s(kIconSide, kIconSide, platform::Surface::Format::kRgb32);
    for (int y = 0; y < kIconSide; ++y) {
        for (int x = 0; x < kIconSide; ++x) {
            std::uint32_t c = Pixel(30, 40 + y, 90 + y);
            const bool tower = x >= 16 && x < 32 && y >= 12;
            // Four merlons, each two pixels wide and six columns apart, stand on a ledge (rows 10
            // to 12) that juts two pixels beyond the tower on both sides.
            const bool battlement =
                y >= 6 && y < 12 &&
                (x == 14 || x == 15 || x == 20 || x == 21 || x == 26 || x == 27 || x == 32 || x == 33);
            if (tower || battlement || (x >= 14 && x < 34 && y >= 10 && y < 13))
                c = ((x / 4 + y / 4) % 2) ? Pixel(150, 146, 136) : Pixel(128, 124, 116);
            if (x >= 22 && x < 26 && y >= 18 && y < 26) c = Pixel(255, 200, 60);  // the lit window
            if (x >= 21 && x < 27 && y >= 38) c = Pixel(70, 44, 20);              // the door
            if (x == 0 || y == 0 || x == kIconSide - 1 || y == kIconSide - 1) c = Pixel(8, 8, 24);
            s.Row32(y)[x] = c;
        }
    }
    return s;
}

bool MakeProgramIcons(const std::string& gameDir) {
    if (!platform::fs::IsFolder(gameDir + "/art")) platform::fs::CreateFolder(gameDir + "/art");
    for (const auto& [file, icon] :
         {std::pair{"/art/vessas_icon.png", ClientIcon()}, std::pair{"/art/kep_icon.png", ServerIcon()}}) {
        if (!platform::WritePng(icon, gameDir + file)) {
            std::fprintf(stderr, "content_generator: cannot write %s%s\n", gameDir.c_str(), file);
            return false;
        }
    }
    return true;
}

}  // namespace

MORVANE_GENERATOR("program_icons", MakeProgramIcons);
