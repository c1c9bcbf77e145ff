// Sprite sheets: the world "evergreen"'s monsters and the program folder's player skins, both strips
// of square frames as high as the sheet with the bottom sixth of each frame its shadow; a skin's
// frame 0 is its map grid. The top-left pixel is the transparent colour.
#include <cmath>
#include <initializer_list>
#include <string>

#include "art_common.h"
#include "generator_registry.h"
#include "image/cdib.h"
#include "platform/profile.h"

namespace {

constexpr int kMonsterSide = 96;
constexpr int kMonsterFrames = 6;
constexpr int kSkinSide = 72;
constexpr int kSkinFrames = 7;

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

// A player skin: frame 0 holds the 3 x 3 map grid (cells of a third of the height), frames 1 to 6
// the scene poses over their shadows in the bottom sixth. Guide lines as artists draw them: row 0
// after the shadow marker pixel, the last row, the first column of every frame and the ground rows
// above the shadows of frames 1 to 6.
bool MakeSkin(const std::string& folder, const Look& look) {
    const std::uint8_t transparent = content::Index(255, 0, 255);
    const std::uint8_t guide = content::Index(0, 255, 255);
    const std::uint8_t shadow = content::Index(40, 40, 40);
    CDIB sheet;
    if (!sheet.Create(kSkinSide * kSkinFrames, kSkinSide, transparent, GamePalettePointer())) return false;
    const int cell = kSkinSide / 3;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Figure(sheet, col * cell + 1, row * cell + 1, cell - 2, cell - 2, col + row * 3, look);
    const int shadowHeight = kSkinSide / 3 / 2;
    const int ground = kSkinSide - shadowHeight;
    for (int f = 1; f < kSkinFrames; ++f) {
        int left = f * kSkinSide;
        Figure(sheet, left + 2, 2, kSkinSide - 4, ground - 4, f, look);
        Ellipse(sheet, left + kSkinSide / 2, ground + shadowHeight / 2, kSkinSide / 4, shadowHeight / 3,
                shadow);
    }
    const int width = sheet.GetWidth();
    for (int x = 1; x < width; ++x) {
        sheet.Row(0)[x] = guide;
        sheet.Row(kSkinSide - 1)[x] = guide;
        if (x >= kSkinSide) sheet.Row(ground)[x] = sheet.Row(ground - 1)[x] = guide;
    }
    for (int f = 0; f < kSkinFrames; ++f)
        for (int y = 1; y < kSkinSide; ++y) sheet.Row(y)[f * kSkinSide] = guide;
    return sheet.Save(folder + look.name + ".bmp", kDibFormatBmp) == 1;
}

// A category of the skin dialog, as the dialog writes one.
bool MakeSkinCategory(const std::string& folder, const char* category,
                      std::initializer_list<const char*> skins) {
    const std::string file = folder + category + ".ini";
    for (const char* skin : skins)
        if (!platform::profile::WriteString("skins", skin, "1", file)) return false;
    return true;
}

bool MakeSpriteSheets(const std::string& gameDir) {
    if (!content::EnsurePalette(gameDir)) return false;
    const Look monsters[] = {
        {"mosstoad", 90, 150, 60},      {"brambleimp", 140, 60, 40},  {"thornwolf", 110, 100, 90},
        {"lanternmoth", 230, 210, 120}, {"hollowstag", 150, 110, 70}, {"mirewight", 150, 190, 180},
    };
    for (const auto& m : monsters)
        if (!MakeMonster(gameDir + "/worlds/evergreen/monsters/", m)) return false;
    // The program's own fallback for any monster or prop whose image cannot be used.
    if (!MakeMonster(gameDir + "/monsters/", {"lostsoul", 170, 170, 210})) return false;
    const Look skins[] = {
        {"adventurer", 60, 90, 160}, {"hero2", 170, 60, 60},    {"greenwarden", 50, 130, 60},
        {"mossmaid", 120, 160, 90},  {"warden_m", 70, 120, 50}, {"warden_f", 90, 140, 70},
        {"seer_m", 110, 70, 160},    {"seer_f", 140, 90, 180},  {"wanderer", 150, 120, 80},
    };
    for (const auto& s : skins)
        if (!MakeSkin(gameDir + "/skins/", s)) return false;
    return MakeSkinCategory(gameDir + "/skins/", "Forest",
                            {"greenwarden", "mossmaid", "warden_m", "warden_f"});
}

}  // namespace

MORVANE_GENERATOR("evergreen sprites", MakeSpriteSheets);
