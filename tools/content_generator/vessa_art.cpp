// The vessa picker's art: the label under its card ("pickVessaLabel.jpg") and its two red picture
// buttons, New over Incarnate ("redButtons.bmp").
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"
#include "platform/files.h"
#include "platform/gdi.h"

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
    const platform::Font font = platform::CreatePointFont(140, "Tempus Sans ITC", platform::kFontWeightBold);
    const platform::Rect title{0, 110, kLabelWidth, 150};
    label.DrawText("Choose Your Vessa", &title, platform::kDtCenter | platform::kDtSingleLine, &font,
                   platform::Rgb(230, 200, 120));
    return label.Save(path, kDibFormatJpeg) == 1;
}

void Button(CDIB& sheet, int top, const char* text) {
    for (int y = 0; y < kButtonHeight; ++y)
        for (int x = 0; x < kButtonWidth; ++x) {
            const bool edge = x < 2 || y < 2 || x >= kButtonWidth - 2 || y >= kButtonHeight - 2;
            sheet.Row(top + y)[x] = edge ? content::Index(90, 10, 10) : content::Index(190 - y * 3, 30, 30);
        }
    const platform::Font font = platform::CreatePointFont(90, "Tempus Sans ITC", platform::kFontWeightBold);
    const platform::Rect r{0, top, kButtonWidth, top + kButtonHeight};
    sheet.DrawText(text, &r, platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine, &font,
                   platform::Rgb(255, 240, 200));
}

bool MakeButtons(const std::string& path) {
    CDIB sheet;
    if (!sheet.Create(kButtonWidth, 2 * kButtonHeight, 0, GamePalettePointer())) return false;
    Button(sheet, 0, "NEW");
    Button(sheet, kButtonHeight, "INCARNATE");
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
