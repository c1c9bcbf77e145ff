// The vessa picker's art: the label under its card ("pickVessaLabel.jpg") and its two red picture
// buttons, New over Incarnate ("redButtons.bmp").
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"
#include "platform/files.h"

namespace {

constexpr int kLabelWidth = 320;
constexpr int kLabelHeight = 360;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 32;

bool MakeLabel(const std::string& path) {
    CDIB label;
    if (!label.Create(kLabelWidth, kLabelHeight, 0, GamePalettePointer())) return false;
    for (int y = 0; y < kLabelHeight; ++y)
        for (int x = 0; x < kLabelWidth; ++x) {
            const int n = content::Noise(x / 3, y / 3, 17) / 16;
            label.Row(y)[x] = content::Index(30 + y / 12 + n, 22 + y / 16 + n, 40 + y / 10 + n);
        }
    // A gold rule under the buttons' corner.
    for (int x = 8; x < kLabelWidth - 8; ++x)
        label.Row(96)[x] = label.Row(97)[x] = content::Index(230, 200, 120);
    return label.Save(path, kDibFormatJpeg) == 1;
}

// A red button with a light glyph: a plus for New, an arrow for Incarnate (the program draws no text
// on them).
void Button(CDIB& sheet, int top, bool arrow) {
    for (int y = 0; y < kButtonHeight; ++y)
        for (int x = 0; x < kButtonWidth; ++x) {
            const bool edge = x < 2 || y < 2 || x >= kButtonWidth - 2 || y >= kButtonHeight - 2;
            sheet.Row(top + y)[x] = edge ? content::Index(90, 10, 10) : content::Index(190 - y * 3, 30, 30);
        }
    const std::uint8_t light = content::Index(255, 240, 200);
    const int cx = kButtonWidth / 2, cy = top + kButtonHeight / 2;
    for (int d = -8; d <= 8; ++d) {
        if (arrow) {
            for (int x = cx - 8; x <= cx + 8 - (d < 0 ? -d : d); ++x) sheet.Row(cy + d)[x] = light;
        } else {
            sheet.Row(cy + d)[cx] = sheet.Row(cy + d)[cx + 1] = light;
            sheet.Row(cy)[cx + d] = sheet.Row(cy + 1)[cx + d] = light;
        }
    }
}

bool MakeButtons(const std::string& path) {
    CDIB sheet;
    if (!sheet.Create(kButtonWidth, 2 * kButtonHeight, 0, GamePalettePointer())) return false;
    Button(sheet, 0, false);
    Button(sheet, kButtonHeight, true);
    return sheet.Save(path, kDibFormatBmp) == 1;
}

bool MakeVessaArt(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    const std::string art = gameDir + "/art";
    if (!platform::fs::CreateFolderChain(art)) return false;
    return MakeLabel(art + "/pickVessaLabel.jpg") && MakeButtons(art + "/redButtons.bmp");
}

}  // namespace

MORVANE_GENERATOR("vessa picker art", MakeVessaArt);
