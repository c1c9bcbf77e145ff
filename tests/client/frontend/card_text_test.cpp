// Shadow text, the colour tables, the level titles and the character card.
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/colour_table.h"
#include "frontend/level_titles.h"
#include "frontend/shadow_text.h"
#include "frontend/vessa_card.h"
#include "frontend_fixture.h"
#include "golden_image.h"
#include "hero/hero.h"
#include "platform/device_context.h"
#include "platform/settings.h"

namespace {

// The background must be neither the white of the text nor the black of the shadow, or Ink could
// not tell them apart.
constexpr platform::Colour kGrey = platform::Rgb(128, 128, 128);

// The starting values are an empty box: left is larger than any column and right is below zero, so
// the first inked pixel replaces both.
struct InkBox {
    int left = 1 << 30, right = -1, black = 0;
};

// Every pixel that differs from the grey background counts as ink, which takes in blended edge
// pixels. Only pure black is counted as shadow. The top byte is masked off because it carries no
// colour.
InkBox Ink(platform::MemoryDeviceContext& dc) {
    InkBox box;
    platform::Surface& s = dc.OwnSurface();
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            std::uint32_t p = s.Row32(y)[x] & 0xFFFFFF;
            if (p == (platform::ColourToPixel32(kGrey) & 0xFFFFFF)) continue;
            if (p == 0) ++box.black;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
        }
    return box;
}

TEST_F(FrontendTest, NegativeSizeCentresAndShadowZeroDrawsOneCopy) {
    platform::MemoryDeviceContext dc(300, 60, platform::Surface::Format::kRgb32);
    const platform::Rect r{0, 0, 300, 60};
    dc.FillSolidRect(r, kGrey);
    DrawShadowText(dc, r, "Morvane", platform::Rgb(255, 255, 255), "Arial", -120, 0, platform::kDtNoPrefix);
    InkBox plain = Ink(dc);
    EXPECT_EQ(plain.black, 0) << "no shadow";
    ASSERT_GT(plain.right, plain.left);
    // The last column is 299, so 299 - right is the margin on the right. Equal margins within 2
    // pixels mean centred text.
    EXPECT_NEAR(plain.left, 299 - plain.right, 2) << "centred";

    dc.FillSolidRect(r, kGrey);
    DrawShadowText(dc, r, "Morvane", platform::Rgb(255, 255, 255), "Arial", 120, 2, platform::kDtNoPrefix);
    InkBox shadowed = Ink(dc);
    EXPECT_GT(shadowed.black, 0);
    EXPECT_LT(shadowed.left, 3) << "positive size stays on the left";
}

TEST_F(FrontendTest, ColourStringsAreTakenModulo256AndBadOnesKeepTheDefault) {
    platform::Settings settings("Quill Fen", "vessas");
    // Each part is reduced separately: 300 mod 256 is 44, which leaves a dark red instead of a
    // refused entry.
    settings.WriteString("COLORS", "color0", "300,0,0");
    settings.WriteString("COLORS", "color2", "red");
    settings.WriteString("COLORS", "color19", "1,1,1");
    settings.WriteString("CUSTOM_COLORS", "color3", "1,2,3");
    LoadCustomColors(settings);
    EXPECT_EQ(NamedColour(0), platform::Rgb(44, 0, 0));
    EXPECT_EQ(NamedColour(2), platform::Rgb(0, 255, 0)) << "default kept";
    EXPECT_EQ(NamedColour(19), platform::Rgb(255, 255, 255)) << "entries past 18 are not read";
    EXPECT_EQ(NamedColour(16), platform::Rgb(0, 0, 0));
    EXPECT_EQ(CustomColours()[3], platform::Rgb(1, 2, 3));
    EXPECT_EQ(ChatColour(5), platform::Rgb(255, 0, 0));
    // Saving writes the colours in effect, not the strings that were read. The unreadable "red" is
    // therefore replaced by the default it fell back to, and 300 comes back as 44.
    SaveCustomColors(settings);
    EXPECT_EQ(settings.GetString("COLORS", "color0", ""), "44,0,0");
    EXPECT_EQ(settings.GetString("COLORS", "color2", ""), "0,255,0");
    ResetCustomColors();
    EXPECT_EQ(NamedColour(0), platform::Rgb(255, 255, 255));
}

// Fills the first class record, which heroes and cards refer to as class number 1. Titles are
// indexed by variant and then level. Variant 1 gets no title at level 35, so the variants can be
// told apart only between 0 and 2. The abilities get distinct maximums.
void MakeRanger() {
    ClassRecord& c = ClassTable()[0];
    c.index = 1;
    std::strcpy(c.titles[0][0], "Ranger");
    std::strcpy(c.titles[0][35], "Pathfinder");
    std::strcpy(c.titles[2][35], "Wayfinder");
    c.levelColumns[kColMagicRatio][0] = 30;
    c.levelColumns[kColHandRatio][0] = 70;
    for (int i = 0; i < kAbilityCount; ++i) c.maxAbility[i] = 100 + i;
}

TEST_F(FrontendTest, LevelTitlesRefuseValuesOutOfRange) {
    MakeRanger();
    EXPECT_EQ(GetLevelTitle(0, 35, 0), "Pathfinder");
    EXPECT_EQ(GetLevelTitle(0, 35, 2), "Wayfinder");
    EXPECT_EQ(GetLevelTitle(0, 35, 7), "Pathfinder") << "other variants read table 0";
    // The values tried lie on both sides of the range. A class of -1 or 89, or a level of -1 or
    // 101, must give an empty title instead of reading outside the tables.
    for (auto [cls, level] : {std::pair{-1, 0}, {89, 0}, {0, -1}, {0, 101}})
        EXPECT_EQ(GetLevelTitle(cls, level, 0), "") << cls << "/" << level;
    Hero hero{};
    // GetLevelTitle takes a table index from 0, while a Hero carries a class number from 1, so
    // class number 1 reads record 0.
    hero.classNumber = 1;
    // 6 is binary 110, and 6 & 3 = 2 selects "Wayfinder". The higher bits must not reach the table
    // index.
    hero.titleVariant = 6;  // low two bits: variant 2
    EXPECT_EQ(GetHeroLevelTitle(hero, 35), "Wayfinder");

    VessaCardValues peer;
    peer.classNumber = 1;
    peer.level = 35;
    EXPECT_EQ(CardLevelText(peer, false), "Level 35 Pathfinder\r\n\r\n");
    EXPECT_EQ(CardClassText(peer), "Ranger (30% magic, 70% hand)\r\n");
    // A peer's numbers are displayed without being trusted as indices. The level is still printed
    // as sent, but class 200 yields neither a title nor a class line.
    peer.classNumber = 200;
    peer.level = 5000;
    EXPECT_EQ(CardLevelText(peer, false), "Level 5000 \r\n\r\n") << "a peer's bad class gives no title";
    EXPECT_EQ(CardClassText(peer), "");
}

TEST_F(FrontendTest, HaloCount) {
    // One halo stands for each full thousand points: 12500 / 1000 = 12, and 999 is still none.
    // Negative points give 0, not a negative count.
    EXPECT_EQ(CardHaloCount(12500), 12);
    EXPECT_EQ(CardHaloCount(999), 0);
    EXPECT_EQ(CardHaloCount(-4000), 0);
}

TEST_F(FrontendTest, CardWithAVessaAndWithItsPrompt) {
    MakeRanger();
    Hero& other = HeroTable()[3];
    other.state = kHeroPresent;
    // This serial is the one given to SetVessa below, which is how the card finds the entry and
    // its player-killer mark.
    other.serial = 0x00C0FFEE;
    other.haloPoints = 12500;
    other.playerKiller = 1;
    other.flags |= 0x2;  // marked as a modder
    CVessaCard card;
    ASSERT_TRUE(card.CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {20, 20, 340, 420}, &host));
    card.SetVessa(0x00C0FFEE, "Brana of the Fen", 12, 34, 50, 60, 7, 9, 35, 1, 500, 123456, 40, 41, 42, 43,
                  44, 0);
    EXPECT_EQ(card.PlayerKiller(), 1);
    // Painting happens only when messages are pumped, so the card is invalidated and pumped before
    // its pixels are compared. A result of 0 means the picture matches.
    card.Invalidate(false);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("client/frontend/golden/card_vessa.png", card.GetWindowRect()),
              0);

    // The second fill reuses the same card. Class -1 leaves the earlier class in place, so values
    // from the previous vessa can outlive a reset.
    card.SetVessa(0xFFFFFFFF, "", 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(card.Values().classNumber, 1) << "class -1 keeps the class";
    card.SetMessageText("Create a new vessa");
    card.Invalidate(false);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("client/frontend/golden/card_prompt.png", card.GetWindowRect()),
              0);
}

// A class line too long for the card wraps, and the rows below it move down rather than be drawn
// over: "hand)" clear of the HP row at the card's size on the vessa screens.
TEST_F(FrontendTest, ACardWhoseClassLineWrapsKeepsItsRowsApart) {
    ClassRecord& c = ClassTable()[0];
    c.index = 1;
    std::strcpy(c.titles[0][0], "Sapling Warden");
    // The card is filled with level 1, so it needs this title for the level line, while entry 0
    // supplies the name in the class line.
    std::strcpy(c.titles[0][1], "Sapling Warden");
    c.levelColumns[kColMagicRatio][0] = 20;
    c.levelColumns[kColHandRatio][0] = 80;
    for (int i = 0; i < kAbilityCount; ++i) c.maxAbility[i] = 255;
    CVessaCard card;
    // The card is 180 pixels wide here against 320 in the test above, which is what forces the
    // long class line to wrap.
    ASSERT_TRUE(card.CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {20, 20, 200, 276}, &host));
    card.SetVessa(0x00C0FFEE, "Tamsin", 8, 10, 30, 30, 5, 5, 1, 1, 20, 0, 14, 8, 14, 10, 10, 0);
    card.Invalidate(false);
    Pump();
    EXPECT_EQ(
        test_support::CompareWithGolden("client/frontend/golden/card_class_wraps.png", card.GetWindowRect()),
        0);
}

}  // namespace
