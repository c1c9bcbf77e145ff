/*
 * Checks the arithmetic of a hero's growth and the short codes that give it things or ask about
 * it. The threshold table is read both ways, from experience to level and back, and AddExperience
 * raises level and maxima by it. ApplyGiftCode changes a Hero by a letter, a number and a sign,
 * while TestConditionTerm reads the Hero and the text held by LastAskAnswer. The class, item and
 * world tables are shared, so a test writes the records it depends on before it calls.
 */
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "hero/hero_table.h"
#include "play/combat/combat.h"
#include "play/items/possessions.h"
#include "play/map/token_bits.h"
#include "play/play_rules.h"
#include "world/game_tables.h"
#include "world/world_config.h"

namespace combat_test {
namespace {

using Progression = CombatTest;

TEST_F(Progression, LevelsFollowTheThresholds) {
    ClassTable()[0].levelColumns[kColXpNeeded][1] = 500;  // above the experience below
    EXPECT_EQ(LevelFromXP(0, 0), 1) << "never level 0";
    // Level 2 needs 400 and is reached although level 1 now asks for 500: the highest threshold
    // met decides, so a search may not stop at the first one missed.
    EXPECT_EQ(LevelFromXP(0, 400), 2);
    EXPECT_EQ(LevelFromXP(0, 1000000), 100);
    EXPECT_EQ(LevelFromXP(88 + 1, 5000), 1) << "an unknown class";
    // Put back, because the tenths below are measured from 100.
    ClassTable()[0].levelColumns[kColXpNeeded][1] = 100;

    EXPECT_EQ(LevelWithTenths(0, 250), 15);  // halfway from 100 to 400
    EXPECT_EQ(LevelWithTenths(0, 399), 19);  // the tenth stops at 9
    EXPECT_EQ(LevelWithTenths(0, 2000000), 1000);
    EXPECT_EQ(XPForLevelTenths(0, 15), 250);
    EXPECT_EQ(XPForLevelTenths(0, -5), 0) << "negative tenths count as 0";
    // Tenths stop at 999, which gives 980100 + 17910 = 998010.
    EXPECT_EQ(XPForLevelTenths(0, 5000), 980100 + (1000000 - 980100) * 9 / 10) << "capped at 99.9";

    EXPECT_EQ(MaxHPForLevel(0, 100), 1020);
    // Past level 100 the maximum does not rise with each level: 101 adds nothing, while 103 stands
    // 100 higher.
    EXPECT_EQ(MaxHPForLevel(0, 101), 1020);
    EXPECT_EQ(MaxHPForLevel(0, 103), 1120);
    EXPECT_EQ(MaxMPForLevel(0, 103), 540);

    // 400 - 250 = 150. Once the next threshold is passed, at the top level or for an unknown
    // class, the answer is 0.
    EXPECT_EQ(XPToNextLevel(0, 1, 250), 150);
    EXPECT_EQ(XPToNextLevel(0, 1, 500), 0);
    EXPECT_EQ(XPToNextLevel(0, 100, 0), 0);
    EXPECT_EQ(XPToNextLevel(89, 1, 0), 0);
}

TEST_F(Progression, WalletsCapGold) {
    Hero& me = Me();
    me.level = 2;
    EXPECT_EQ(MaxGoldForHero(me), 30000);
    // AddGold returns the gold held afterwards, kept between 0 and the wallet's limit: 50000 stops
    // at 30000, and taking 40000 from that leaves 0, not a debt.
    EXPECT_EQ(AddGold(me, 50000), 30000);
    EXPECT_EQ(AddGold(me, -40000), 0);
    me.level = 500;
    EXPECT_EQ(MaxGoldForHero(me), 1000000);
    // A class limit lower than the one for the level wins.
    ClassTable()[0].maxWallet = 500;
    EXPECT_EQ(MaxGoldForHero(me), 500);
    ClassTable()[0].maxWallet = -1;  // MAX_WALLET 0
    EXPECT_EQ(AddGold(me, 100), 0);
}

TEST_F(Progression, ExperienceRaisesLevelAndMaxima) {
    Hero& me = Me();
    EXPECT_EQ(AddExperience(me, 50), 0);
    EXPECT_EQ(me.level, 1);
    // The return value says that a level was gained, not how many: going from 1 to 3 still gives
    // 1.
    EXPECT_EQ(AddExperience(me, 800), 1);
    EXPECT_EQ(me.level, 3);
    EXPECT_EQ(me.maxHitPoints, 50);
    EXPECT_EQ(me.hitPoints, 30) << "current points stay";
    EXPECT_EQ(AddExperience(me, -100000), 0);
    EXPECT_EQ(me.experience, 0);
}

// One gift code and the values expected after it; sign 1 gives and -1 takes.
struct GiftCase {
    const char* code;
    int sign;
    int gold, hp, item7, unspent;
};

TEST_F(Progression, GiftCodesGiveAndTake) {
    ItemRecord& item = ItemTable()[7];
    item.inUse = 1;
    item.price = 10;
    item.maxCarry = 2;
    TheWorldConfig().maxUnspentPP = 100;
    const GiftCase cases[] = {
        {"G100.5", 1, 1100, 30, 0, 0},                              // the count does not multiply gold
        {"G-100", 1, 900, 30, 0, 0},                                // a negative number takes when giving
        {"g100", -1, 900, 30, 0, 0},                                // any case; TAKE takes
        {"I7.3", 1, 1000, 30, 2, 0},                                // capped at the carry maximum
        {"I7", -1, 1000, 30, 0, 0},                                 // nothing to take
        {"H-10", 1, 1000, 20, 0, 0},   {"H50", 1, 1000, 40, 0, 0},  // within the maximum
        {"P500", 1, 1000, 30, 0, 100}, {"P5", -1, 1000, 30, 0, 0},
        {"Q5", 1, 1000, 30, 0, 0},  // no such letter
        {"G", 1, 1000, 30, 0, 0},   // too short
    };
    for (const GiftCase& c : cases) {
        // Set back for each case, so that no case builds on the one before.
        Hero& me = Me();
        me.gold = 1000;
        me.hitPoints = 30;
        me.maxHitPoints = 40;
        me.itemCounts[7] = 0;
        me.unspentPP = 0;
        ApplyGiftCode(&me, c.code, c.sign);
        EXPECT_EQ(me.gold, c.gold) << c.code;
        EXPECT_EQ(me.hitPoints, c.hp) << c.code;
        EXPECT_EQ(me.itemCounts[7], c.item7) << c.code;
        EXPECT_EQ(me.unspentPP, c.unspent) << c.code;
    }
}

TEST_F(Progression, GiftsOnTheDeadAndOnBits) {
    Hero& me = Me();
    me.hitPoints = 0;
    me.maxHitPoints = 40;
    ApplyGiftCode(&me, "H50", 1);
    EXPECT_EQ(me.hitPoints, 0) << "H does not raise the dead";
    ApplyGiftCode(&me, "H1", 1);
    EXPECT_EQ(me.hitPoints, 1) << "exactly +1 does";
    me.hitPoints = 0;
    ApplyGiftCode(&me, "L50", 1);
    EXPECT_EQ(me.hitPoints, 40) << "L revives, capped at the maximum";

    ApplyGiftCode(&me, "S12", 1);
    ApplyGiftCode(&me, "T4095", 1);
    EXPECT_TRUE(TestBit(me.knownSpells, 12, kHeroKnownSpellBits));
    EXPECT_TRUE(TestBit(me.questTokens, 4095, kHeroTokenBits));
    ApplyGiftCode(&me, "S12", -1);
    ApplyGiftCode(&me, "T99999", 1);  // outside the tokens: nothing
    EXPECT_FALSE(TestBit(me.knownSpells, 12, kHeroKnownSpellBits));

    ItemTable()[9].inUse = 1;  // price 0: never more than one
    ApplyGiftCode(&me, "I9.5", 1);
    EXPECT_EQ(me.itemCounts[9], 1);
    ItemTable()[5000].inUse = 1;
    ApplyGiftCode(&me, "I5000", 1);
    EXPECT_EQ(GetItemCount(&me, 5000), 1);

    me.state = kHeroGhost;
    ApplyGiftCode(&me, "G100", 1);
    EXPECT_EQ(me.gold, 0) << "ghosts receive nothing";
}

TEST_F(Progression, ConditionTermsTestTheVessa) {
    Hero& me = Me();
    me.level = 7;
    me.gold = 50;
    me.itemCounts[3] = 2;
    me.kills = 9;
    me.flags = 2;
    LastAskAnswer() = "I want gold";
    struct Term {
        const char* text;
        bool holds;
    } terms[] = {
        {"Q^gold", true}, {"q^GOLD", true}, {"Q^silver", false}, {"KM0.10", false}, {"V7", true},
        {"V8", false},    {"C1", true},     {"G50", true},       {"G51", false},    {"I3.2", true},
        {"I3.3", false},  {"I3", true},     {"M2", true},        {"M0", false},     {"M4", false},
        {"R0", false},    {"R100", true},   {"A1", true},        {"D1", false},     {"W1", true},
        {"L1", false},    {"#1", true},     {"#2", false},       {"Y", false},      {"A", false},
        {"?5", false},    {"P0", false},
    };
    for (const Term& t : terms) EXPECT_EQ(TestConditionTerm(&me, t.text), t.holds) << t.text;
    me.kills = 10;
    EXPECT_TRUE(TestConditionTerm(&me, "KM0.10")) << "ten kills in total";

    // A word at the start is enough but must match whole: "yeah sure" is a yes, while "dare" is
    // not taken for "Da". Y0 and N0 are not opposites, since "dare" and an empty answer fail both.
    struct Answer {
        const char* text;
        bool yes, no;
    } answers[] = {{"yeah sure", true, false}, {"Da", true, false}, {"dare", false, false},
                   {"nope", false, true},      {"ok", true, false}, {"", false, false}};
    for (const Answer& a : answers) {
        LastAskAnswer() = a.text;
        EXPECT_EQ(TestConditionTerm(&me, "Y0"), a.yes) << a.text;
        EXPECT_EQ(TestConditionTerm(&me, "N0"), a.no) << a.text;
    }
}

}  // namespace
}  // namespace combat_test
