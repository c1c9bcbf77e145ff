// Sprite sheets: the world "evergreen"'s monsters (strip layout: square frames as high as the sheet,
// the bottom sixth of each frame its shadow) and the program folder's player skins (grid layout:
// 4 x 3 cells of a third of the sheet's height). The top-left pixel is the transparent colour.
#include <cmath>
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"

namespace {

constexpr int kMonsterSide = 96;
constexpr int kMonsterFrames = 6;
constexpr int kSkinCell = 48;
constexpr int kSkinColumns = 4;
constexpr int kSkinRows = 3;

struct Look {
    const char* name;
    int r, g, b;
};

void Ellipse(CDIB& dib, int cx, int cy, int rx, int ry, std::uint8_t v) {
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            if (x < 0 || y < 0 || x >= dib.GetWidth() || y >= dib.GetHeight()) continue;
            double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) dib.Row(y)[x] = v;
        }
}

// A creature in a cell: body, head and two legs that move with the frame.
void Figure(CDIB& dib, int left, int top, int side, int bodyHeight, int frame, const Look& look) {
    const std::uint8_t body = content::Index(look.r, look.g, look.b);
    const std::uint8_t dark = content::Index(look.r / 2, look.g / 2, look.b / 2);
    const std::uint8_t eye = content::Index(255, 255, 255);
    int cx = left + side / 2;
    int stride = int(std::sin(frame * 1.57) * side / 10);
    Ellipse(dib, cx - side / 8 + stride, top + bodyHeight * 5 / 6, side / 14, bodyHeight / 6, dark);
    Ellipse(dib, cx + side / 8 - stride, top + bodyHeight * 5 / 6, side / 14, bodyHeight / 6, dark);
    Ellipse(dib, cx, top + bodyHeight * 3 / 5, side / 4, bodyHeight / 4, body);
    Ellipse(dib, cx, top + bodyHeight / 4, side / 6, bodyHeight / 6, body);
    Ellipse(dib, cx + side / 16, top + bodyHeight / 4 - 2, 2, 2, eye);
}

bool MakeMonster(const std::string& folder, const Look& look) {
    const std::uint8_t transparent = content::Index(255, 0, 255);
    const std::uint8_t shadow = content::Index(40, 40, 40);
    CDIB sheet;
    if (!sheet.Create(kMonsterSide * kMonsterFrames, kMonsterSide, transparent, GamePalettePointer()))
        return false;
    const int shadowHeight = kMonsterSide / 6;
    for (int f = 0; f < kMonsterFrames; ++f) {
        int left = f * kMonsterSide;
        Figure(sheet, left, 0, kMonsterSide, kMonsterSide - shadowHeight, f, look);
        Ellipse(sheet, left + kMonsterSide / 2, kMonsterSide - shadowHeight / 2, kMonsterSide / 4,
                shadowHeight / 3, shadow);
    }
    return sheet.Save(folder + look.name + ".bmp", kDibFormatBmp) == 1;
}

bool MakeSkin(const std::string& folder, const Look& look) {
    const std::uint8_t transparent = content::Index(255, 0, 255);
    CDIB sheet;
    if (!sheet.Create(kSkinCell * kSkinColumns, kSkinCell * kSkinRows, transparent, GamePalettePointer()))
        return false;
    for (int row = 0; row < kSkinRows; ++row)
        for (int col = 0; col < kSkinColumns; ++col)
            Figure(sheet, col * kSkinCell, row * kSkinCell, kSkinCell, kSkinCell, col + row, look);
    return sheet.Save(folder + look.name + ".bmp", kDibFormatBmp) == 1;
}

bool MakeSpriteSheets(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    const Look monsters[] = {
        {"mosstoad", 90, 150, 60},      {"brambleimp", 140, 60, 40},  {"thornwolf", 110, 100, 90},
        {"lanternmoth", 230, 210, 120}, {"hollowstag", 150, 110, 70}, {"mirewight", 150, 190, 180},
    };
    for (const auto& m : monsters)
        if (!MakeMonster(gameDir + "/worlds/evergreen/monsters/", m)) return false;
    const Look skins[] = {
        {"adventurer", 60, 90, 160}, {"greenwarden", 50, 130, 60}, {"mossmaid", 120, 160, 90}};
    for (const auto& s : skins)
        if (!MakeSkin(gameDir + "/skins/", s)) return false;
    return true;
}

}  // namespace

MORVANE_GENERATOR("evergreen sprites", MakeSpriteSheets);
