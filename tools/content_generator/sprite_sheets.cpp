// Sprite sheets: the world "evergreen"'s monsters and the program folder's player skins, both strips
// of square frames as high as the sheet with the bottom sixth of each frame its shadow; a skin's
// frame 0 is its map grid. The top-left pixel is the transparent colour.
#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// How a creature is built: players are upright figures with a face; each monster kind has a build
// of its own, so that nobody takes a toad for a vessa.
enum class Build { kPerson, kToad, kImp, kBeast, kMoth, kStag, kWight };

struct Look {
    const char* name;
    int r, g, b;
    Build build = Build::kPerson;
};

void Ellipse(CDIB& dib, int cx, int cy, int rx, int ry, std::uint8_t v) {
    if (rx < 1) rx = 1;
    if (ry < 1) ry = 1;
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            if (x < 0 || y < 0 || x >= dib.GetWidth() || y >= dib.GetHeight()) continue;
            double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) dib.Row(y)[x] = v;
        }
}

// A straight stroke `thick` pixels wide.
void Stroke(CDIB& dib, int x0, int y0, int x1, int y1, int thick, std::uint8_t v) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        Ellipse(dib, x, y, thick / 2, thick / 2, v);
    }
}

struct Cell {
    int left, top, side, height, frame;
    int cx() const { return left + side / 2; }
    int At(int percentOfHeight) const { return top + height * percentOfHeight / 100; }
    int Across(int percentOfSide) const { return side * percentOfSide / 100; }
    int Swing() const { return int(std::sin(frame * 1.57) * side / 10); }
};

struct Paints {
    std::uint8_t body, dark, light, eye, pupil;
};

Paints PaintsOf(const Look& look) {
    return {
        content::Index(look.r, look.g, look.b), content::Index(look.r / 2, look.g / 2, look.b / 2),
        content::Index(look.r + (255 - look.r) / 2, look.g + (255 - look.g) / 2, look.b + (255 - look.b) / 2),
        content::Index(255, 255, 255), content::Index(0, 0, 0)};
}

// Upright: two legs, a tunic in the look's colour, arms, a face in skin tone under darker hair.
void Person(CDIB& dib, const Cell& c, const Paints& p) {
    const std::uint8_t skin = content::Index(232, 192, 150);
    const int cx = c.cx(), swing = c.Swing();
    Stroke(dib, cx - c.Across(8), c.At(60), cx - c.Across(8) + swing, c.At(98), c.Across(9), p.dark);
    Stroke(dib, cx + c.Across(8), c.At(60), cx + c.Across(8) - swing, c.At(98), c.Across(9), p.dark);
    Stroke(dib, cx - c.Across(18), c.At(36), cx - c.Across(24) - swing, c.At(66), c.Across(7), skin);
    Stroke(dib, cx + c.Across(18), c.At(36), cx + c.Across(24) + swing, c.At(66), c.Across(7), skin);
    Ellipse(dib, cx, c.At(52), c.Across(17), c.height * 22 / 100, p.body);
    Ellipse(dib, cx, c.At(20), c.Across(13), c.height * 13 / 100, skin);
    Ellipse(dib, cx, c.At(11), c.Across(14), c.height * 7 / 100, p.dark);
    Ellipse(dib, cx + c.Across(6), c.At(20), 1, 1, p.pupil);
}

// Squat and wide, low to the ground, with two bulging eyes on top and a speckled back; it hops.
void Toad(CDIB& dib, const Cell& c, const Paints& p) {
    const int cx = c.cx(), hop = std::abs(c.Swing()) / 2;
    Ellipse(dib, cx - c.Across(26), c.At(92), c.Across(14), c.height * 7 / 100, p.dark);
    Ellipse(dib, cx + c.Across(26), c.At(92), c.Across(14), c.height * 7 / 100, p.dark);
    Ellipse(dib, cx, c.At(74) - hop, c.Across(40), c.height * 22 / 100, p.body);
    Ellipse(dib, cx + c.Across(6), c.At(84) - hop, c.Across(26), c.height * 9 / 100, p.light);
    for (int k = 0; k < 5; ++k)
        Ellipse(dib, cx - c.Across(28) + k * c.Across(12), c.At(66 + (k % 2) * 6) - hop, 2, 2, p.dark);
    for (int side : {-1, 1}) {
        const int ex = cx + side * c.Across(16) + c.Across(12);
        Ellipse(dib, ex, c.At(52) - hop, c.Across(9), c.height * 9 / 100, p.body);
        Ellipse(dib, ex, c.At(52) - hop, c.Across(6), c.height * 6 / 100, content::Index(230, 200, 40));
        Ellipse(dib, ex + 1, c.At(52) - hop, 1, c.height * 4 / 100, p.pupil);
    }
}

// Small and thin, horns and a pointed tail, arms up.
void Imp(CDIB& dib, const Cell& c, const Paints& p) {
    const int cx = c.cx(), swing = c.Swing();
    Stroke(dib, cx - c.Across(16), c.At(70), cx - c.Across(40), c.At(50), 3, p.dark);
    Ellipse(dib, cx - c.Across(40), c.At(48), 3, 3, p.dark);
    Stroke(dib, cx - c.Across(6), c.At(66), cx - c.Across(12) + swing, c.At(98), c.Across(6), p.dark);
    Stroke(dib, cx + c.Across(6), c.At(66), cx + c.Across(12) - swing, c.At(98), c.Across(6), p.dark);
    Ellipse(dib, cx, c.At(56), c.Across(12), c.height * 16 / 100, p.body);
    Stroke(dib, cx + c.Across(10), c.At(48), cx + c.Across(26), c.At(28) + swing, 3, p.body);
    Ellipse(dib, cx, c.At(30), c.Across(12), c.height * 11 / 100, p.body);
    Stroke(dib, cx - c.Across(8), c.At(24), cx - c.Across(14), c.At(6), 3, p.light);
    Stroke(dib, cx + c.Across(8), c.At(24), cx + c.Across(14), c.At(6), 3, p.light);
    Ellipse(dib, cx + c.Across(6), c.At(30), 2, 2, content::Index(255, 230, 0));
}

// On four legs, long in the body, the head forward and the tail behind; antlers for a stag.
void FourLegs(CDIB& dib, const Cell& c, const Paints& p, bool antlers) {
    const int cx = c.cx(), swing = c.Swing();
    const int top = antlers ? 48 : 56;
    for (int k : {-1, 1}) {
        Stroke(dib, cx - c.Across(24), c.At(top + 12), cx - c.Across(24) + k * swing, c.At(98), c.Across(6),
               p.dark);
        Stroke(dib, cx + c.Across(22), c.At(top + 12), cx + c.Across(22) - k * swing, c.At(98), c.Across(6),
               p.dark);
    }
    Stroke(dib, cx - c.Across(30), c.At(top), cx - c.Across(44), c.At(top - 10 + swing / 2), 4, p.dark);
    Ellipse(dib, cx, c.At(top + 8), c.Across(32), c.height * 15 / 100, p.body);
    Stroke(dib, cx + c.Across(24), c.At(top + 2), cx + c.Across(32), c.At(top - 16), c.Across(10), p.body);
    Ellipse(dib, cx + c.Across(38), c.At(top - 18), c.Across(11), c.height * 8 / 100, p.body);
    Ellipse(dib, cx + c.Across(42), c.At(top - 20), 2, 2, p.eye);
    if (antlers) {
        const int ax = cx + c.Across(34), ay = c.At(top - 24);
        Stroke(dib, ax, ay, ax - c.Across(12), ay - c.height / 4, 3, p.light);
        Stroke(dib, ax - c.Across(6), ay - c.height / 8, ax - c.Across(16), ay - c.height / 7, 3, p.light);
        Stroke(dib, ax + 2, ay, ax + c.Across(8), ay - c.height / 4, 3, p.light);
    } else {
        Stroke(dib, cx + c.Across(34), c.At(top - 24), cx + c.Across(32), c.At(top - 34), 4, p.dark);
    }
}

// Wide patterned wings that beat with the frame around a slim body; it floats above the ground.
void Moth(CDIB& dib, const Cell& c, const Paints& p) {
    const int cx = c.cx(), beat = std::abs(c.Swing());
    for (int side : {-1, 1}) {
        Ellipse(dib, cx + side * c.Across(22), c.At(38), c.Across(20), c.height * 20 / 100 - beat / 2,
                p.light);
        Ellipse(dib, cx + side * c.Across(16), c.At(58), c.Across(13), c.height * 11 / 100, p.light);
        Ellipse(dib, cx + side * c.Across(24), c.At(38), c.Across(6), c.height * 6 / 100, p.dark);
    }
    Ellipse(dib, cx, c.At(48), c.Across(6), c.height * 22 / 100, p.body);
    Stroke(dib, cx, c.At(28), cx - c.Across(10), c.At(10), 2, p.dark);
    Stroke(dib, cx, c.At(28), cx + c.Across(10), c.At(10), 2, p.dark);
}

// A hooded ghost that trails away to nothing below, with hollow eyes; it sways.
void Wight(CDIB& dib, const Cell& c, const Paints& p) {
    const int sway = c.Swing() / 2;
    for (int y = c.At(20); y < c.At(96); ++y) {
        const int half = c.Across(26) - (y - c.At(20)) * c.Across(20) / std::max(1, c.At(96) - c.At(20));
        const int wave = int(std::sin((y + c.frame * 7) * 0.25) * 3) + sway;
        for (int x = c.cx() - half + wave; x <= c.cx() + half + wave; ++x)
            if (x >= 0 && x < dib.GetWidth()) dib.Row(y)[x] = p.body;
    }
    Ellipse(dib, c.cx() + sway, c.At(22), c.Across(22), c.height * 16 / 100, p.body);
    Ellipse(dib, c.cx() + sway, c.At(26), c.Across(14), c.height * 10 / 100, p.dark);
    Ellipse(dib, c.cx() + sway - c.Across(6), c.At(24), 2, 3, content::Index(120, 255, 230));
    Ellipse(dib, c.cx() + sway + c.Across(6), c.At(24), 2, 3, content::Index(120, 255, 230));
}

void Figure(CDIB& dib, int left, int top, int side, int bodyHeight, int frame, const Look& look) {
    const Cell c{left, top, side, bodyHeight, frame};
    const Paints p = PaintsOf(look);
    switch (look.build) {
        case Build::kPerson:
            return Person(dib, c, p);
        case Build::kToad:
            return Toad(dib, c, p);
        case Build::kImp:
            return Imp(dib, c, p);
        case Build::kBeast:
            return FourLegs(dib, c, p, false);
        case Build::kStag:
            return FourLegs(dib, c, p, true);
        case Build::kMoth:
            return Moth(dib, c, p);
        case Build::kWight:
            return Wight(dib, c, p);
    }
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
    // Their colours keep clear of the skins' too: the toad is the brown olive of a bog, not a
    // Warden's green.
    const Look monsters[] = {
        {"mosstoad", 130, 120, 50, Build::kToad},   {"brambleimp", 170, 50, 40, Build::kImp},
        {"thornwolf", 110, 100, 90, Build::kBeast}, {"lanternmoth", 230, 210, 120, Build::kMoth},
        {"hollowstag", 150, 110, 70, Build::kStag}, {"mirewight", 150, 190, 180, Build::kWight},
    };
    for (const auto& m : monsters)
        if (!MakeMonster(gameDir + "/worlds/evergreen/monsters/", m)) return false;
    // The program's own fallback for any monster or prop whose image cannot be used.
    if (!MakeMonster(gameDir + "/monsters/", {"lostsoul", 170, 170, 210, Build::kWight})) return false;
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
