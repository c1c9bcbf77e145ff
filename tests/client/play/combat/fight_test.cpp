/*
 * Checks the rules of a fight one function at a time: who stands on which side, who may be aimed
 * at, resisting, casting, fear, deaths and scene timers. Tests fill actor slots with Place, set
 * the fields and table records a rule looks at, and call it directly, without running the scene
 * tick. Some functions take actors and others slot numbers, so the slot given to Place matters.
 * Chance is tested by repetition, with wide bounds or with tries that must all agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat_fixture.h"
#include "platform/null_backend.h"
#include "play/combat/combat.h"
#include "play/play_rules.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace combat_test {
namespace {

class Fight : public CombatTest {
protected:
    // Clears the slot first, so owner, party leader and charm start at their defaults. The death
    // test relies on the level of 10 given here when it expects XP scaled up from level 5.
    Actor& Place(int slot, std::int32_t serial, const char* name) {
        Actor& a = Scene().actors[slot];
        a = Actor{};
        a.state = 1;
        a.serial = serial;
        a.level = 10;
        a.hitPoints = a.maxHitPoints = 100;
        CopyFixedText(a.name, name);
        return a;
    }
};

TEST_F(Fight, SidesAndTeams) {
    EXPECT_EQ(CountFightSides(), 1) << "an empty scene";
    Actor& me = Place(0, std::int32_t(kMe), "Ysolde");
    Actor& wolf = Place(1, kMonsterSerial, "Wolf");
    Actor& pet = Place(2, kMonsterSerial, "Rex");
    pet.ownerSerial = std::int32_t(kMe);
    Place(3, kScriptActorSerial, "Statue");
    // The result tells who is standing: 0 for both sides, 2 for the players' side alone, -1 for
    // monsters alone and 1 for nobody. The statue counts for neither side.
    EXPECT_EQ(CountFightSides(), 0);
    EXPECT_TRUE(IsAlly(pet, me));
    EXPECT_TRUE(IsEnemy(wolf, me));
    EXPECT_FALSE(IsEnemy(Scene().actors[3], me)) << "props are nobody's enemy";
    wolf.hitPoints = 0;
    EXPECT_EQ(CountFightSides(), 2) << "the player and its pet are left";
    wolf.hitPoints = 5;
    me.hitPoints = pet.hitPoints = 0;
    EXPECT_EQ(CountFightSides(), -1);
    wolf.conditions[9] = 3;
    wolf.charmer = std::int32_t(kMe);
    EXPECT_EQ(TeamOf(wolf), std::int32_t(kMe)) << "a charmed monster joins its charmer";
    me.hitPoints = 10;
    Actor& caster = Place(4, std::int32_t(kOther), "Brann");
    caster.partyLeader = std::int32_t(kMe);
    // Everyone alive is now on the player's team, the wolf through its charm and Brann through the
    // party leader. The pet is dead and the statue is no enemy, so no slot is left.
    EXPECT_EQ(PickRandomTarget(wolf, kTargetEnemy, true), -1) << "charmed: nobody left to fight";
}

TEST_F(Fight, AreaSpellsIncludeTheCasterOnlyWhenFriendly) {
    Actor& me = Place(0, std::int32_t(kMe), "Ysolde");
    Actor& friendOf = Place(1, std::int32_t(kOther), "Brann");
    friendOf.partyLeader = std::int32_t(kMe);
    SpellTable()[5].inUse = 1;
    SpellTable()[5].element = 0;
    SpellTable()[6].inUse = 1;
    SpellTable()[6].element = 2;
    me.action = 5;
    // The arguments are the candidate, the actor aimed at and the caster. An element 0 spell takes
    // in its caster; one of element 2 spares the caster but still reaches the actor aimed at.
    EXPECT_TRUE(IsAreaTarget(me, friendOf, me));
    me.action = 6;
    EXPECT_FALSE(IsAreaTarget(me, friendOf, me));
    EXPECT_TRUE(IsAreaTarget(friendOf, friendOf, me));
}

TEST_F(Fight, ResistanceStopsAtHalf) {
    Actor& a = Place(0, std::int32_t(kMe), "Ysolde");
    Actor& t = Place(1, kMonsterSerial, "Wolf");
    t.abilities[3] = 255;  // agility
    int resisted = 0;
    // About 2000 of 4000 blows should be resisted. The bounds lie 200 to either side, over six
    // standard deviations of about 32, so chance alone hardly ever breaks them.
    for (int i = 0; i < 4000; ++i)
        if (ResistCheck(0, kActionHand, 1, -1) == 0) ++resisted;
    EXPECT_GT(resisted, 1800);
    EXPECT_LT(resisted, 2200);
    a.closeFlag = 1;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ResistCheck(0, kActionHand, 1, -1), -1) << "close range";
    SpellTable()[7].inUse = 1;
    SpellTable()[7].element = 0;
    SpellTable()[7].damage = 40;
    // Besides 0 for resisted and -1 for a blow that lands, the check can return an amount: an
    // element 0 spell gives its damage field, 40.
    EXPECT_EQ(ResistCheck(0, 7, 1, -1), 40);
    EXPECT_EQ(ResistCheck(0, kActionGold, 1, 50), 1);
}

TEST_F(Fight, MonstersCastNearTheirElement) {
    // The first and third arguments are elements on a ring of eight, 0 to 7, so 7 reaches 1 by way
    // of 0. Two steps pass with wisdom 80 and four need 160, which fits 40 a step. With the last
    // argument true, even a neighbouring element is refused at wisdom 255.
    EXPECT_TRUE(CanMonsterCastSpell(3, 2, 3, 16, true));
    EXPECT_FALSE(CanMonsterCastSpell(3, 3, 3, 16, true));
    EXPECT_FALSE(CanMonsterCastSpell(4, 0, 3, 255, true));
    EXPECT_TRUE(CanMonsterCastSpell(7, 1, 1, 80, false)) << "7 and 1 are two apart around the ring";
    EXPECT_FALSE(CanMonsterCastSpell(5, 0, 1, 120, false)) << "four apart needs wisdom 160";
    EXPECT_FALSE(CanMonsterCastSpell(8, 0, 0, 255, false));
}

TEST_F(Fight, DeathsFillThePoolsAndCostThePlayer) {
    MonsterTable()[3].inUse = 1;
    MonsterTable()[3].level = 5;
    MonsterTable()[3].xp = 100;
    Actor& wolf = Place(1, kMonsterSerial, "Wolf");
    wolf.monsterId = 3;
    wolf.gold = -1;  // a worth below 1 gives no gold
    TheFightPools() = FightPools{};
    KillActor(wolf);
    EXPECT_EQ(TheFightPools().gold, 0);
    EXPECT_EQ(TheFightPools().experience, 200) << "scaled from level 5 to 10";
    EXPECT_EQ(Scene().monstersKilled, 1);
    wolf.gold = 40000;
    // Three kills at 40000 would make 120000, but the pool stops at its limit.
    for (int i = 0; i < 3; ++i) KillActor(wolf);
    EXPECT_EQ(TheFightPools().gold, kGoldPoolMax);
    // The scaled worth would be 100 x 100000 / 5 = 2000000, so the limit already applies to a
    // single monster's XP.
    wolf.level = 100000;
    KillActor(wolf);
    EXPECT_EQ(MonsterActorXP(wolf), kXPPoolMax);

    Hero& hero = Me();
    hero.experience = 250;  // level 1.5
    hero.unspentPP = 9;
    Actor& me = Place(0, std::int32_t(kMe), "Ysolde");
    KillActor(me);
    EXPECT_EQ(hero.experience, 250) << "no penalty without the player's own activity";
    EXPECT_EQ(hero.deaths, 1);
    // KillActor lowers this flag when it takes the penalty, so it is raised again before each
    // death that should cost something. The death itself is counted either way.
    PlayerActivityFlag() = true;
    hero.experience = 295;
    KillActor(me);
    EXPECT_EQ(hero.experience, 280) << "back to the start of the tenth";
    EXPECT_EQ(hero.unspentPP, 5);
    EXPECT_FALSE(PlayerActivityFlag());
    hero.experience = 1000000;
    hero.level = 100;
    PlayerActivityFlag() = true;
    KillActor(me);
    EXPECT_EQ(hero.level, 99) << "level 100 falls to 99.9";
    EXPECT_EQ(hero.experience, XPForLevelTenths(0, 999));
}

TEST_F(Fight, DeathSentencesNameTheKiller) {
    Actor& victim = Place(0, std::int32_t(kMe), "Ysolde");
    Actor& orc = Place(1, kMonsterSerial, "orc");
    Actor& player = Place(2, std::int32_t(kOther), "Brann");
    // The article follows the next word: "an orc", but "a pet orc" once there is an owner. The
    // phrase between victim and killer is left unchecked.
    const std::string bySomething = DeathSentence(victim, orc);
    EXPECT_EQ(bySomething.rfind("*Ysolde", 0), 0u);
    EXPECT_NE(bySomething.find(" an orc*"), std::string::npos) << bySomething;
    orc.ownerSerial = 5;
    EXPECT_NE(DeathSentence(victim, orc).find(" a pet orc*"), std::string::npos);
    const std::string pk = DeathSentence(victim, player);
    EXPECT_NE(pk.find(" PK Brann*"), std::string::npos) << pk;
    EXPECT_STREQ(DeathPhrase(85), " was gotten medieval on by");
    // 85 is the last phrase; the index after it gives an empty string, not a null pointer.
    EXPECT_STREQ(DeathPhrase(86), "");
}

TEST_F(Fight, TimersRunOutAcrossTheTickWrap) {
    // Starts 4096 ms before the 32-bit wrap. After 9000 ms the clock reads 4904, less than at the
    // start, yet 1000 ms must remain; unsigned differences give that, a plain comparison of times
    // does not.
    platform::null_backend::UseVirtualClock(0xFFFFF000u);
    SetSceneTimer(3, 10000);
    int duration = 0, remaining = 0;
    EXPECT_EQ(GetSceneTimer(3, duration, remaining), 1);
    EXPECT_EQ(duration, 10000);
    EXPECT_EQ(remaining, 10000);
    EXPECT_EQ(PollSceneTimers(), 0);
    platform::null_backend::AdvanceTime(9000);  // past the wrap
    EXPECT_EQ(PollSceneTimers(), 0) << "not yet";
    EXPECT_EQ(GetSceneTimer(3, duration, remaining), 1);
    EXPECT_EQ(remaining, 1000);
    platform::null_backend::AdvanceTime(1001);
    EXPECT_EQ(PollSceneTimers(), 1);
    EXPECT_EQ(GetSceneTimer(3, duration, remaining), 0) << "switched off once fired";
    SetSceneTimer(12, 100);
    EXPECT_EQ(GetSceneTimer(12, duration, remaining), 0);
    SetSceneTimer(4, 100);
    SetSceneTimer(-1, 0);
    EXPECT_EQ(GetSceneTimer(4, duration, remaining), 0);
}

TEST_F(Fight, MonstersFearMuchStrongerPlayers) {
    Actor& wolf = Place(1, kMonsterSerial, "Wolf");
    wolf.level = 1;
    Actor& hero = Place(0, std::int32_t(kMe), "Ysolde");
    hero.level = 21;
    // The percentage alone would be (20 x 100) / 21 = 95 here, so 50 refusals in a row show that
    // the level gap has to be wide enough before chance comes in.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(CheckMonsterFear(wolf), -1) << "20 levels are not enough";
    hero.level = 500;  // (499 x 100) / 500 = 99 %
    int fled = 0;
    for (int i = 0; i < 200; ++i)
        if (CheckMonsterFear(wolf) == 0) ++fled;
    EXPECT_GT(fled, 180);
    MonsterTable()[wolf.monsterId].flags = kMonsterFlagNeverFlees;
    EXPECT_EQ(CheckMonsterFear(wolf), -1);
    // The flag is taken off again, so that the last check rests on the owner alone.
    MonsterTable()[wolf.monsterId].flags = 0;
    wolf.ownerSerial = std::int32_t(kMe);
    EXPECT_EQ(CheckMonsterFear(wolf), -1) << "pets never flee";
}

TEST_F(Fight, TargetsSkipPetsWhenAsked) {
    Actor& wolf = Place(1, kMonsterSerial, "Wolf");
    Place(0, std::int32_t(kMe), "Ysolde");
    Actor& pet = Place(2, kMonsterSerial, "Rex");
    pet.ownerSerial = std::int32_t(kMe);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(PickRandomTarget(wolf, kTargetEnemy, false), 0);
    bool sawPet = false;
    for (int i = 0; i < 100; ++i) sawPet |= PickRandomTarget(wolf, kTargetEnemy, true) == 2;
    EXPECT_TRUE(sawPet);
    EXPECT_EQ(PickRandomTarget(wolf, kTargetAlly, true), 1) << "its own ally is itself";
}

}  // namespace
}  // namespace combat_test
