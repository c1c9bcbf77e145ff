// The possession panels' art: the backgrounds of the equipment, items, spell book and monster book
// panels and the trainers' border.
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"
#include "platform/files.h"

namespace {

constexpr int kSide = 256;

struct Tint {
    int r, g, b;
};

// A dark textured field with a lighter frame, so panels differ by colour only.
bool MakePanel(const std::string& path, Tint t, int seed, int format) {
    CDIB pic;
    if (!pic.Create(kSide, kSide, 0, GamePalettePointer())) return false;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int n = content::Noise(x / 4, y / 4, seed) / 12;
            const bool edge = x < 3 || y < 3 || x >= kSide - 3 || y >= kSide - 3;
            const int lift = edge ? 90 : 0;
            pic.Row(y)[x] = content::Index(t.r + n + lift, t.g + n + lift, t.b + n + lift);
        }
    return pic.Save(path, format) == 1;
}

bool MakePossessionsArt(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    const std::string art = gameDir + "/art";
    if (!platform::fs::CreateFolderChain(art)) return false;
    return MakePanel(art + "/bkEquip.jpg", {40, 30, 20}, 3, kDibFormatJpeg) &&
           MakePanel(art + "/itemTable.jpg", {30, 35, 45}, 5, kDibFormatJpeg) &&
           MakePanel(art + "/bkSpell.jpg", {20, 20, 50}, 7, kDibFormatJpeg) &&
           MakePanel(art + "/bkDemon.jpg", {50, 15, 15}, 11, kDibFormatJpeg) &&
           MakePanel(art + "/shopSquareBorder256.bmp", {30, 20, 35}, 17, kDibFormatBmp);
}

}  // namespace

MORVANE_GENERATOR("possession panels art", MakePossessionsArt);
