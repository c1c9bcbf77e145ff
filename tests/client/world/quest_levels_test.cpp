// Classes and level tables from LEVELS sections.
#include <cstring>

#include "quest_fixture.h"
#include "world/game_tables.h"
#include "world/quest_parsers.h"

namespace {

using LevelsTest = QuestTest;

// Takes the class from 0, while the keys in the file count classes from 1.
int Column(int cls, int column, int level) {
    return ClassTable()[cls].levelColumns[column][level];
}

TEST_F(LevelsTest, KeysAddressClassAndLevel) {
    // A key is the class times 100 plus the level: 8999 is class 89, level 99, stored at index 88.
    // Keys 9000 and 50 fall just outside the range at either end.
    LoadSection("LEVELS", {"100, 0, 10, 5, Novice", "8999, 0, 1, 1, Last", "9000, 0, 1, 1, Beyond",
                           "50, 0, 1, 1, Under"});
    EXPECT_STREQ(ClassTable()[0].titles[0][0], "Novice");
    EXPECT_STREQ(ClassTable()[88].titles[0][99], "Last");
    EXPECT_EQ(Rejections().size(), 2u);
    EXPECT_TRUE(
        Logged("*** LEVEL entry has Character Class out of range (100-8900) (9000, 0, 1, 1, Beyond)"));
    // The rejected lines did not land in class 1.
    EXPECT_STREQ(ClassTable()[0].titles[0][0], "Novice");
    // The index is set for undefined classes as well, so it cannot be used to tell whether a class
    // was loaded.
    for (int i = 0; i < kClassCount; ++i) EXPECT_EQ(ClassTable()[i].index, i);
}

TEST_F(LevelsTest, TitleVariantsAndInheritance) {
    // The bars separate up to four title variants, the first index of titles; the second index is
    // the level. Level 2 gets no line, so it has to inherit.
    LoadSection("LEVELS", {"100, 0, 10, 5, Page", "101, 0, 1, 1, Squire|Squiress",
                           "103, 0, 1, 1, Knight|Dame||Paladin"});
    const ClassRecord& c = ClassTable()[0];
    EXPECT_STREQ(c.titles[0][1], "Squire");
    EXPECT_STREQ(c.titles[1][1], "Squiress");
    // Two parts were given, so variants 2 and 3 fall back to the first part.
    EXPECT_STREQ(c.titles[2][1], "Squire");
    EXPECT_STREQ(c.titles[3][1], "Squire");
    EXPECT_STREQ(c.titles[1][2], "Squiress");  // inherited from the level below
    // The third part is empty, which also falls back to the first, while the fourth after it keeps
    // its place.
    EXPECT_STREQ(c.titles[2][3], "Knight");
    EXPECT_STREQ(c.titles[3][3], "Paladin");
    // Inheritance runs up to level 100, and each variant follows its own title instead of the
    // first one.
    EXPECT_STREQ(c.titles[1][100], "Dame");
    EXPECT_TRUE(Logged("Class Page has maxHP:"));
}

// Untitled levels take the last title whole, as the field holds it, however the lines wrote it.
TEST_F(LevelsTest, InheritedTitlesAreWholeCopiesOfTheFieldTheyCameFrom) {
    // Level 1 is written twice, the long title first, so remains of it could stay behind the
    // shorter one. Level 3 has an empty first part and counts as untitled, its second part
    // included.
    LoadSection("LEVELS", {"100, 0, 10, 5, Page", "101, 0, 1, 1, Grandmaster|Grandmistress",
                           "101, 0, 1, 1, Squire", "103, 0, 1, 1, |Dame", "105, 0, 1, 1, Knight"});
    const ClassRecord& c = ClassTable()[0];
    struct Case {
        int variant, level, from;
        const char* title;
    };
    const Case cases[] = {
        {0, 2, 1, "Squire"}, {1, 2, 1, "Squire"},  // the shorter line wrote over the longer
        {0, 3, 1, "Squire"}, {1, 3, 1, "Squire"},  // an empty first part names no title
        {0, 4, 1, "Squire"}, {3, 4, 1, "Squire"}, {0, 6, 5, "Knight"}, {2, 100, 5, "Knight"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        EXPECT_STREQ(c.titles[k.variant][k.level], k.title);
        // Compares the whole field, including the bytes after the end of the text, which the
        // string check above cannot see.
        EXPECT_EQ(std::memcmp(c.titles[k.variant][k.level], c.titles[k.variant][k.from], kLongTextSize), 0);
    }
    // A later world with fewer levels keeps nothing of this one.
    LoadSection("LEVELS", {"100, 0, 10, 5, Page"});
    const char zeros[kLongTextSize] = {};
    EXPECT_STREQ(c.titles[1][2], "Page");
    EXPECT_EQ(std::memcmp(c.titles[1][2], c.titles[1][0], kLongTextSize), 0);
    // Class index 1 has no line in either load, so its title field must be zero to the last byte.
    EXPECT_EQ(std::memcmp(ClassTable()[1].titles[0][50], zeros, kLongTextSize), 0);
}

TEST_F(LevelsTest, ExperienceAndWrittenGains) {
    // Levels 2 to 4 have no line, so they have to take their gains from level 1.
    LoadSection("LEVELS", {"100, 0, 10, 5, Page", "101, 0, 3, 2, Squire", "105, 0, 0, 0, Knight",
                           "106, 0, 7, 0, Lord"});
    EXPECT_EQ(Column(0, kColXpNeeded, 1), 0);
    EXPECT_EQ(Column(0, kColXpNeeded, 2), 14);
    EXPECT_EQ(Column(0, kColXpNeeded, 3), 35);
    // A written gain of 0 repeats the last gain.
    EXPECT_EQ(Column(0, kColMaxHp, 1), 13);
    // Level 0 starts at 10 and level 1 adds 3, giving 13. That gain repeats through level 5, whose
    // written 0 changes nothing: 10 + 5 * 3 = 25. Level 6 then adds its own 7 for 32.
    EXPECT_EQ(Column(0, kColMaxHp, 5), 25);
    EXPECT_EQ(Column(0, kColMaxHp, 6), 32);
    // The magic gain of 2 holds through level 6, as both later lines write 0: 5 + 6 * 2 = 17.
    EXPECT_EQ(Column(0, kColMaxMp, 6), 17);
}

TEST_F(LevelsTest, AutoMaxSpreadsHitPoints) {
    // The first two numbers are the hit points at level 0 and at level 100. The 1000 between them
    // is spread in rising steps, not in equal shares of 10.
    LoadSection("LEVELS", {"100, 0, 0, 0, Page", "AUTO_MAX, 100, 1100, 0, 0, 0", "101, 0, 0, 0, Squire"});
    EXPECT_EQ(Column(0, kColHpGain, 0), 100);
    EXPECT_EQ(Column(0, kColHpGain, 1), 0);
    EXPECT_EQ(Column(0, kColHpGain, 2), 2);
    EXPECT_EQ(Column(0, kColHpGain, 3), 3);
    EXPECT_EQ(Column(0, kColHpGain, 4), 4);
    EXPECT_EQ(Column(0, kColMaxHp, 100), 1100);
}

TEST_F(LevelsTest, AutoMaxSpreadsMagicFromItsFirstLevel) {
    // The last three numbers give the first amount of magic, the total at level 100 and the level
    // where magic begins. Level 9 therefore gains nothing and level 10 gains the whole 50.
    LoadSection("LEVELS", {"100, 0, 0, 0, Page", "AUTO_MAX, 0, 0, 50, 1000, 10", "101, 0, 0, 0, Squire"});
    EXPECT_EQ(Column(0, kColMpGain, 9), 0);
    EXPECT_EQ(Column(0, kColMpGain, 10), 50);
    EXPECT_EQ(Column(0, kColMaxMp, 100), 1000);
}

TEST_F(LevelsTest, Keywords) {
    // The keywords carry no class number and belong to the class line before them, here key 200,
    // which is class index 1.
    LoadSection("LEVELS", {
                              "200, 0, 10, 5, Mage, 70, 3",
                              "START_ABILITY, 10, 300, 12, 13, 14",
                              "MAX_ABILITY, 400, 90",
                              "START_ITEMS, 1, 9999, -4",
                              "START_SPELLS, 800",
                              "START_TOKENS, 5000",
                              "MAX_ELEMENT_PP, 7",
                              "DESCRIPTION, \"Reads the stars\"",
                              "HIDDEN_CLASS, 150",
                              "MAX_WALLET, 0",
                              "START_LOCATION, 3, 4, 5",
                              "NO_GIFTS",
                              "DEFAULT_SKIN, a, b, c, d",
                              "MAGIC_RATIO, 120",
                          });
    const ClassRecord& c = ClassTable()[1];
    EXPECT_EQ(c.startAbilityGiven, 1);
    // Values out of range are pulled to the nearest limit instead of being refused: 300 becomes
    // 255, item 9999 becomes 5119 and item -4 becomes 0.
    EXPECT_EQ(c.startAbility[1], 255);
    EXPECT_EQ(c.maxAbility[0], 255);
    EXPECT_EQ(c.maxAbility[1], 90);
    EXPECT_EQ(c.maxAbility[2], 0);
    EXPECT_EQ(c.startItems[1], 5119);
    EXPECT_EQ(c.startItems[2], 0);
    EXPECT_EQ(c.startSpells[0], 767);
    EXPECT_EQ(c.startTokens[0], 4095);
    EXPECT_EQ(c.maxElementPP[0], 7);
    // Entries missing from a given list are 0, but the hand limits, whose keyword is absent, hold
    // a large default instead.
    EXPECT_EQ(c.maxElementPP[1], 0);
    EXPECT_EQ(c.maxHandPP[3], 5000000);
    EXPECT_STREQ(c.description, "Reads the stars");
    EXPECT_EQ(c.hiddenClass, 1);
    // The written 150 is held at 100, as is the magic ratio of 120 further down.
    EXPECT_EQ(c.hiddenClassValue, 100);
    // A written 0 is stored as -1, so code reading this field must not expect the 0 from the file.
    EXPECT_EQ(c.maxWallet, -1);
    EXPECT_EQ(c.startLocation[2], 5);
    EXPECT_EQ(c.noGifts, 1);
    EXPECT_STREQ(c.defaultSkins[3], "d");
    EXPECT_EQ(c.levelColumns[kColMagicRatio][0], 100);
    // Comes from the last number on the class line itself, not from a keyword.
    EXPECT_EQ(c.levelColumns[kColHandClass][0], 3);
    // Pulling a value into range is silent, so a world's author gets no rejected line for it.
    EXPECT_TRUE(Rejections().empty());
    EXPECT_STREQ(ClassTable()[0].description, "");  // an undefined class stays empty
}

TEST_F(LevelsTest, ShortLinesAndKeywordsWithoutClass) {
    // Before any class line a keyword has no class to apply to, so it is read as a level entry and
    // fails the same argument count as the short line.
    LoadSection("LEVELS", {"NO_GIFTS", "100, 0, 10"});
    EXPECT_TRUE(Logged("*** Not enough arguments in LEVEL entry (5 required) (NO_GIFTS)"));
    EXPECT_TRUE(Logged("*** Not enough arguments in LEVEL entry (5 required) (100, 0, 10)"));
}

}  // namespace
