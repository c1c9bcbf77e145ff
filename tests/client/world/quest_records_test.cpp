// Spells, monsters, items and trophies from small quest files.
#include <regex>

#include "play/items/art_strips.h"
#include "quest_fixture.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/quest_parsers.h"

namespace {

using SpellsTest = QuestTest;
using MonstersTest = QuestTest;
using ItemsTest = QuestTest;
using TrophiesTest = QuestTest;

// The pattern has to match the whole text, so "summon[1-8]\.wav" refuses "summon12.wav" as well as
// a name with anything after it.
bool Matches(const char* text, const char* pattern) {
    return std::regex_match(text, std::regex(pattern));
}

TEST_F(SpellsTest, ShortLineGetsDefaults) {
    // Seven fields are the least a spell line may have, so everything after them is a default. At
    // level 0 the costs and the damage are the plain starting values, 2, 250 and 30.
    LoadSection("SPELLS", {"5, Spark, 0, 1, 0, 0, 0"});
    const SpellRecord& s = SpellTable()[5];
    EXPECT_EQ(s.inUse, 1);
    EXPECT_EQ(s.fxColumns, 16);
    EXPECT_EQ(s.sparkleCount, 32);
    EXPECT_EQ(s.frameMs, 100);
    EXPECT_EQ(s.mpCost, 2);
    EXPECT_EQ(s.ppCost, 250);
    EXPECT_EQ(s.damage, 30);
    EXPECT_EQ(s.trophyConsumedCount, 1);
    // The sounds are drawn at random when a line names none, so only the form and the range of the
    // number can be checked.
    EXPECT_TRUE(Matches(s.summonSound, "summon[1-8]\\.wav"));
    EXPECT_TRUE(Matches(s.travelSound, "travel([1-9]|1[0-2])\\.wav"));
    EXPECT_TRUE(Matches(s.strikeSound, "magic([1-9]|1[01])\\.wav"));
}

TEST_F(SpellsTest, FieldsAndClamps) {
    LoadSection("SPELLS",
                {
                    "0, World, 200, 0, 0, 50, 0",
                    "1, Bolt, 0, 0, 0, 0, 105.3.4.5.6.7.0.9",
                    "2, Storm, 7, 2, 40.12, 9, 3, 1, 250, 40, 5000, 60, 5.7.9, 2, a.wav, b.wav, c.wav, 3.8",
                    "3, Rain, 7, 2, 40, 9, 3, 1, 5, 4, 5, 60, 12345678",
                });
    EXPECT_STREQ(GetSpellName(0), "");  // record 0 holds percentages only
    const SpellRecord* t = SpellTable();
    EXPECT_EQ(t[0].inUse, 0);
    // A level above 100 is split: 105 gives level 5 and sets highLevel. The numbers after the dots
    // fill the flags and the trophy fields, and a consumed count written as 0 becomes 1.
    EXPECT_EQ(t[1].level, 5);
    EXPECT_EQ(t[1].highLevel, 1);
    EXPECT_EQ(t[1].flags, 3);
    EXPECT_EQ(t[1].trophyMade, 7);
    EXPECT_EQ(t[1].trophyConsumedCount, 1);
    EXPECT_EQ(t[1].trophyMadeCount, 9);
    EXPECT_EQ(t[1].damage, 0);  // element 0 gets no default damage
    const SpellRecord& s = t[2];
    // "40.12" holds two values, the damage 40 and the summoned monster 12.
    EXPECT_EQ(s.damage, 40);
    EXPECT_EQ(s.summonMonster, 12);
    EXPECT_EQ(s.fxRow, 250);  // reported, kept
    EXPECT_EQ(s.fxColumns, 40);
    // Unlike the row and the columns, which are reported but kept as written, the sparkle count is
    // cut from 5000 to its maximum of 1023.
    EXPECT_EQ(s.sparkleCount, 1023);
    EXPECT_EQ(s.gravity, 5);
    EXPECT_EQ(s.fx, 7);
    EXPECT_EQ(s.weather, 9);
    EXPECT_STREQ(s.strikeSound, "c.wav");
    EXPECT_EQ(s.imageVariant, 3);
    EXPECT_EQ(s.imageIndex, 8);
    // Without dots the number is split by decimal digits, three at a time from the right: 12345678
    // gives gravity 678, fx 345 and weather 12. Spell 2 writes the same three values with dots.
    EXPECT_EQ(t[3].gravity, 678);
    EXPECT_EQ(t[3].fx, 345);
    EXPECT_EQ(t[3].weather, 12);
    EXPECT_EQ(Rejections().size(), 3u);  // row, maxCols, maxFx
    EXPECT_TRUE(Logged("*** Spell #2 has 'maxFx' out of range (0-1023)"));
}

TEST_F(SpellsTest, WorldPercentagesScaleDefaults) {
    LoadSection("SPELLS", {"0, World, 200, 0, 0, 50, 0", "4, Spark, 0, 1, 0, 0, 0"});
    EXPECT_EQ(SpellTable()[4].ppCost, 500);
    EXPECT_EQ(SpellTable()[4].mpCost, 1);
}

TEST_F(SpellsTest, HighLevelCostsWrapTheSameEverywhere) {
    LoadSection("SPELLS", {"6, Nova, 0, 1, 0, 0, 99"});
    std::int32_t a = 5000, b = 3000, c = 200;
    // The growth is worked out again for 99 levels, rounding down at each step: 200 becomes 290,
    // then 420. The product is made unsigned so that overflow wraps in a defined way, and it is
    // turned back to signed before the division. Dividing while still unsigned would give other
    // results once the top bit is set.
    for (int i = 0; i < 99; ++i) {
        c = std::int32_t(std::uint32_t(c) * 145u) / 100;
        a = std::int32_t(std::uint32_t(a) * 150u) / 100;
        b = std::int32_t(std::uint32_t(b) * 130u) / 100;
    }
    // A wrapped value may be zero or negative, so each result is held to at least 1.
    EXPECT_EQ(SpellTable()[6].mpCost, std::max(c / 100, 1));
    EXPECT_EQ(SpellTable()[6].ppCost, std::max(a / 20, 1));
    EXPECT_EQ(SpellTable()[6].damage, std::max(b / 100, 1));
}

TEST_F(SpellsTest, Rejections) {
    // The lines are one field list too short, one ID past 767, and one ID used twice. A duplicate
    // is only reported: the later line still replaces the earlier one.
    LoadSection("SPELLS", {"1, Short, 0", "900, Far, 0, 0, 0, 0, 0", "3, Once, 0, 0, 0, 0, 0",
                           "3, Twice, 0, 0, 0, 0, 0"});
    EXPECT_TRUE(Logged("*** Not enough arguments in Spell (7 required) (1, Short, 0)"));
    EXPECT_TRUE(Logged("*** Spell has ID out of range (1-767) (900, Far, 0, 0, 0, 0, 0)"));
    EXPECT_TRUE(Logged("*** Duplicate use of spell ID 3"));
    EXPECT_STREQ(GetSpellName(1), "");  // the out-of-range line lands nowhere
    EXPECT_STREQ(GetSpellName(3), "Twice");
}

TEST_F(MonstersTest, LevelDefaults) {
    // Wolf leaves its points and attributes at 0 and gets values worked out from level 10. Wisdom
    // is the exception: 0 stays 0, and the default has to be asked for with -1, as Owl does, which
    // gives 23.
    LoadSection("MONSTERS", {"7, Wolf, wolf, 0, 2.wild, 0, 0, 0, 0, 0, 0, 10",
                             "8, Owl, owl, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, -1"});
    const MonsterRecord& m = MonsterTable()[7];
    EXPECT_EQ(m.maxHP, 116);
    EXPECT_EQ(m.maxMP, 51);
    EXPECT_EQ(m.attackPoints, 56);
    EXPECT_EQ(m.defensePoints, 83);
    EXPECT_EQ(m.strength, 19);
    EXPECT_EQ(m.stamina, 21);
    EXPECT_EQ(m.agility, 18);
    EXPECT_EQ(m.dexterity, 17);
    EXPECT_EQ(m.wisdom, 0);
    EXPECT_EQ(m.element, 2);
    EXPECT_STREQ(m.alignment, "wild");
    // 116 -> 46 -> 49 -> 62 -> 79 -> 90; gold 90 * 4 / 3 * 50 / 60.
    EXPECT_EQ(m.xp, 90);
    // The 60 is the level plus 50: 90 * 4 / 3 is 120, and 120 * 50 / 60 is 100.
    EXPECT_EQ(m.gold, 100);
    EXPECT_TRUE(Matches(m.growlSound, "growl[0-9]+\\.wav"));
    EXPECT_EQ(MonsterTable()[8].wisdom, 23);
}

TEST_F(MonstersTest, WorldPercentages) {
    struct Case {
        const char* world;
        int maxHP;
    } cases[] = {{"0, World, x, 0, 0, 50, 0, 0, 0, 0, 0, 0", 58},
                 {"0, World, x, 0, 0, 600, 0, 0, 0, 0, 0, 0", 116}};
    for (const Case& c : cases) {
        LoadSection("MONSTERS", {c.world, "7, Wolf, wolf, 0, 0, 0, 0, 0, 0, 0, 0, 10"});
        EXPECT_EQ(MonsterTable()[7].maxHP, c.maxHP) << c.world;
        EXPECT_STREQ(GetMonsterName(0), "");
    }
}

TEST_F(MonstersTest, FieldsRewardsAndText) {
    LoadSection("MONSTERS",
                {"9, \"Big, Bad\", \"sk,in\", -3.1.4.1, 5, 10, 5, 3, 4, -2, -2, 2, 300, 1, 1, 1, 1, "
                 "g.wav, p.wav, 1.2.3.4.5, \"attack weakest\""});
    const MonsterRecord& m = MonsterTable()[9];
    // A comma inside quotes becomes a blank here, so with the blank already after it the name has
    // two.
    EXPECT_STREQ(m.name, "Big  Bad");
    EXPECT_STREQ(m.skin, "sk in");
    EXPECT_EQ(m.scale, -3);
    EXPECT_EQ(m.flags, 1);
    EXPECT_EQ(m.colorTable, 4);
    EXPECT_EQ(m.transparency, 1);
    // Both rewards are given as -2 and end as 0; a plain 0, as in Wolf's line above, asks for the
    // default.
    EXPECT_EQ(m.xp, 0);
    EXPECT_EQ(m.gold, 0);
    EXPECT_EQ(m.strength, 255);
    EXPECT_STREQ(m.growlSound, "g.wav");
    // The five numbers of the path are packed into one word, the first in the highest bits and the
    // last in the lowest.
    EXPECT_EQ(m.attackPath, (1u << 26) | (2u << 18) | (3u << 12) | (4u << 6) | 5u);
    EXPECT_STREQ(m.aiCommand, "attack weakest");
}

TEST_F(MonstersTest, ValueDoesNotOverflow) {
    LoadSection("MONSTERS", {"1, Blob, blob, 0, 0, 100, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1",
                             "2, Titan, titan, 0, 0, 2000000000, 0, 2000000000, 2000000000, 1, 1, 90"});
    // Blob has an ordinary value, while Titan's two-billion figures have to stop at 60000. ID 0
    // has no monster in this quest and 4096 is one past the last ID; both are worth 0.
    EXPECT_EQ(GetMonsterValue(1), 40);
    EXPECT_EQ(GetMonsterValue(2), 60000);
    EXPECT_EQ(GetMonsterValue(0), 0);
    EXPECT_EQ(GetMonsterValue(4096), 0);
}

TEST_F(MonstersTest, HugeLevelClampsEveryFactorOfTheValue) {
    // Level 429,496,729 makes the default defence INT32_MAX; the value's factors must not overflow.
    LoadQuest(test_support::ReadWholeFile(test_support::TestDataDir() +
                                          "/hostile/quest-monster-value-overflow.txt"),
              true);
    // The loop goes over every ID, including those the quest does not use, as an overflow could
    // show up as a negative value.
    for (int id = 0; id < kMonsterCount; ++id) {
        EXPECT_GE(GetMonsterValue(id), 0);
        EXPECT_LE(GetMonsterValue(id), kMonsterValueMax);
    }
    LoadSection("MONSTERS", {"1, Giant, giant, 0, 0, 0, 0, 0, 0, 0, 0, 429496729",
                             "2, Titan, titan, 0, 0, 0, 0, 0, 0, 0, 0, 2147483647"});
    EXPECT_EQ(MonsterTable()[1].defensePoints, INT32_MAX);
    EXPECT_EQ(GetMonsterValue(1), kMonsterValueMax);
    EXPECT_EQ(GetMonsterValue(2), kMonsterValueMax);
    EXPECT_EQ(MonsterTable()[2].gold, 5) << "the least default gold; level + 50 must not overflow";
}

TEST_F(MonstersTest, WorthAtAnotherLevel) {
    LoadSection("MONSTERS",
                {"1, Rat, rat, 0, 0, 0, 0, 0, 0, 300, 0, 10", "2, Mote, mote, 0, 0, 0, 0, 0, 0, 300, 0, 0"});
    EXPECT_EQ(MonsterValueAtLevel(1, 10), 300);
    // The value grows in proportion to the level: 300 * 20 / 10 = 600. Level 100000 would give
    // 3,000,000 and is held at 60000, and a negative level gives 0.
    EXPECT_EQ(MonsterValueAtLevel(1, 20), 600);
    EXPECT_EQ(MonsterValueAtLevel(1, -5), 0);
    EXPECT_EQ(MonsterValueAtLevel(1, 100000), 60000);
    // Scaling divides by the monster's own level, so a level of 0 has to be handled apart and
    // returns the table's 300 unchanged.
    EXPECT_EQ(MonsterValueAtLevel(2, 7), 300);  // a table level of 0 does not scale
}

TEST_F(MonstersTest, Rejections) {
    // The lines are in turn too short, past the last ID 4095, and a repeated ID.
    LoadSection("MONSTERS",
                {"1, Rat, rat", "5000, Far, x, 0, 0, 0, 0, 0, 0, 0, 0, 1",
                 "2, Rat, rat, 0, 0, 0, 0, 0, 0, 0, 0, 1", "2, Rat, rat, 0, 0, 0, 0, 0, 0, 0, 0, 1"});
    EXPECT_TRUE(Logged("*** Not enough arguments in Monster (12 required) (1, Rat, rat)"));
    EXPECT_TRUE(Logged("*** Demon has ID out of range (0-4095)"));
    EXPECT_TRUE(Logged("*** Duplicate use of Demon ID 2"));
    EXPECT_EQ(MonsterTable()[0].level, 0);  // the out-of-range line did not change the percentages
}

TEST_F(ItemsTest, KindsImagesAndClamps) {
    LoadSection("ITEMS", {
                             "1, Boots, 20, 0, 5, 1, 10, 0, 0, 0, 0, 0, 0, 0, x",
                             "2, Lamp, 0, +7, 5, 1.-5, 0, 260, 300, 300, 0, 0, 50, 30.4, \"A lamp, lit\"",
                             "3, Sword, 12, 1.2, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0, x",
                             "4, Blade, 12, 1, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0, x, clang.wav, 1.1.1.1.1",
                             "5, Ticket, 4.1.30.2.1.7, 0, 5, 1.0.0.0.3.4.0.5, 0, 0, 0, 0, 0, 0, 0, 0, x",
                         });
    const ItemRecord* t = ItemTable();
    EXPECT_EQ(t[1].bootEffect, 10);
    EXPECT_EQ(t[2].imageIndex, 7);
    // The sign in "+7" sets the variant to 1 and leaves 7 as the image; "1.2" on the sword gives
    // variant 2 after the dot.
    EXPECT_EQ(t[2].imageVariant, 1);
    EXPECT_EQ(t[2].tokenRequired, 0);
    EXPECT_EQ(t[2].element, 4);
    // Both 300s are cut to 255, the most these fields take.
    EXPECT_EQ(t[2].defense, 255);
    EXPECT_EQ(t[2].attack, 255);
    EXPECT_EQ(t[2].abilityPoints, 20);
    // "30.4" gives a find chance of 30 and limits the item to monster 4.
    EXPECT_EQ(t[2].findChance, 30);
    EXPECT_EQ(t[2].onlyFromMonster, 4);
    // The description keeps the comma inside its quotes, where a monster's name has it turned into
    // a blank.
    EXPECT_STREQ(t[2].description, "A lamp, lit");
    EXPECT_EQ(t[3].imageVariant, 2);
    EXPECT_TRUE(Matches(t[3].sound, "sword([1-9]|1[0-2])\\.wav"));
    // soundGiven tells a sound drawn by the loader from one named in the line, as the sword and
    // the blade show.
    EXPECT_EQ(t[3].soundGiven, 0);
    EXPECT_STREQ(t[4].sound, "clang.wav");
    EXPECT_EQ(t[4].soundGiven, 1);
    EXPECT_NE(t[4].attackPath, 0u);
    // The ticket's details follow the item type in one field: "4.1.30.2.1.7" is type 4, then
    // ticket type 1, scene 30, link 2, drop-in 1 and only in scene 7.
    EXPECT_EQ(t[5].ticketType, 1);
    EXPECT_EQ(t[5].ticketScene, 30);
    EXPECT_EQ(t[5].ticketLink, 2);
    EXPECT_EQ(t[5].ticketDropIn, 1);
    EXPECT_EQ(t[5].ticketOnlyInScene, 7);
    EXPECT_EQ(t[5].trophyConsumed, 3);
    EXPECT_EQ(t[5].trophyMade, 4);
    // A consumed count of 0 becomes 1, as for spells, while the made count keeps its 5.
    EXPECT_EQ(t[5].trophyConsumedCount, 1);
    EXPECT_EQ(t[5].trophyMadeCount, 5);
    EXPECT_TRUE(Rejections().empty());
}

TEST_F(ItemsTest, LongNameIsCutAndPricesScale) {
    // The name is longer than the 128 characters kept, so the cut is visible.
    const std::string longName(200, 'n');
    LoadSection("ITEMS", {"0, World, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, x",
                          "6, " + longName + ", 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, x",
                          "7, Coin, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, x"});
    EXPECT_EQ(std::string(GetItemName(6)), std::string(128, 'n'));
    // The world line's price percentage of 50 turns 100 into 50. For a price of 1, half would
    // round down to 0, so the result is raised to 1.
    EXPECT_EQ(ItemTable()[6].price, 50);
    EXPECT_EQ(ItemTable()[7].price, 1);  // at least 1
    EXPECT_STREQ(GetItemName(0), "");
}

TEST_F(ItemsTest, Rejections) {
    // An item needs 15 fields, and its IDs end at 5119.
    LoadSection("ITEMS", {"1, Cup", "6000, Far, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, x"});
    EXPECT_TRUE(Logged("*** Not enough arguments in Item (15 required) (1, Cup)"));
    EXPECT_TRUE(Logged("*** Item has ID out of range (0-5119)"));
}

TEST_F(TrophiesTest, FieldsAndDrops) {
    LoadSection("TROPHIES",
                {"3, Fang, fangs, 2, 150, 40, 5.10-20.30-25, 15", "4, Pelt, ../../x, 0, 5, 1, 7, 1, 9, 2"});
    const TrophyRecord& t = TrophyTable()[3];
    // The stack of 150 is cut to 99.
    EXPECT_EQ(t.stackSize, 99);
    EXPECT_EQ(t.dropChance, 15);
    EXPECT_EQ(t.tokenRequired, 0);
    ASSERT_GE(t.artSlot, 0);  // the name keeps its slot though "art\fangs.bmp" is missing
    EXPECT_EQ(ArtStripFrames(t.artSlot), 0);
    // The drop field is split at the dots and each part is kept as text, so part 1 is the range
    // between 5 and "30-25".
    EXPECT_STREQ(t.droppedBy[1], "10-20");
    struct Drop {
        int monster;
        bool drops;
    } drops[] = {{5, true}, {10, true}, {15, true}, {20, true}, {21, false}, {30, true}, {27, false}};
    for (const Drop& d : drops) EXPECT_EQ(TrophyDroppedBy(3, d.monster), d.drops) << d.monster;
    // A picture name that climbs out of its folder is reported, but the rest of the line is still
    // read, up to the token and the flags at its end.
    EXPECT_EQ(TrophyTable()[4].tokenRequired, 9);
    EXPECT_EQ(TrophyTable()[4].flags, 2);
    EXPECT_TRUE(Logged("*** Trophy #4 has an unusable picture name"));
}

TEST_F(TrophiesTest, Rejections) {
    // The ID 4096 is just past the end of the table, so the check has to refuse the first ID that
    // does not fit.
    LoadSection("TROPHIES", {"1, Fang", "4096, Far, x, 0, 0, 0, 1, 1", "2, A, a, 0, 0, 0, 1, 1",
                             "2, B, b, 0, 0, 0, 1, 1"});
    EXPECT_TRUE(Logged("*** Not enough arguments in Trophy (8 required) (1, Fang)"));
    EXPECT_TRUE(Logged("*** Trophy has ID out of range (0-4095)"));
    EXPECT_TRUE(Logged("*** Duplicate use of Trophy ID 2"));
}

}  // namespace
