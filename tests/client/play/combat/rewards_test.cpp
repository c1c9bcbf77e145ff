/*
 * Checks what a finished fight pays out and records: shares of gold and experience, found items,
 * ratings, kill counts and log files. Tests place actors with a participation count, and
 * BattleOver divides the takings by the total and writes to the Hero records and their actors.
 * Kills noted during a fight steer FindItems until the battle or the scene ends and wipes them.
 * RecordKill goes another way, into the profile, where ReadKillStats and the KM and KB condition
 * terms find it. The flags of map 1 switch rewards and ratings.
 */
#include <gtest/gtest.h>

#include <regex>

#include "combat_fixture.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/files.h"
#include "play/combat/combat.h"
#include "play/items/possessions.h"
#include "play/play_rules.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_config.h"

namespace combat_test {
namespace {

using Rewards = CombatTest;

TEST_F(Rewards, SharesFollowParticipation) {
    // Two monsters die in this battle.
    for (int slot : {2, 3}) {
        Actor& wolf = Scene().actors[slot];
        wolf.state = 1;
        wolf.serial = kMonsterSerial;
        wolf.noCredit = 1;  // no pools to fill
        KillActor(wolf);
    }
    // Turned on after the kills, so their starred lines stay out of the log compared below.
    StoreOption(kOptionBattleLogFile, 1);
    Hero& me = Me();
    Hero& other = Other();
    me.gold = other.gold = 0;
    me.level = other.level = 1;
    PlaceActor(0, me, 3);
    PlaceActor(1, other, 1);
    // With 3 of 4 parts the first hero gets 400 * 3 / 4 = 300 gold and 80 * 3 / 4 = 60 experience
    // on top of the 100 it starts with; the other gets 100 gold and 20 experience.
    BattleOver(true, 400, 80, 4);
    EXPECT_EQ(me.gold, 300);
    EXPECT_EQ(me.experience, 160);
    EXPECT_EQ(other.gold, 100);
    EXPECT_EQ(other.experience, 120);
    EXPECT_EQ(me.kills, 2);
    EXPECT_EQ(me.totalExperience, 160);
    EXPECT_EQ(me.highestExperience, 160);
    EXPECT_EQ(Scene().actors[0].gold, 300) << "the actor follows";
    EXPECT_EQ(BattleLogText(), "You earn 300 GP and 60 exp. points.\r\nThe battle is over\r\n");
}

TEST_F(Rewards, LevelUpsRefillAndTheCutHolds) {
    Hero& me = Me();
    me.hitPoints = 1;
    PlaceActor(0, me, 1);
    // Below level 96 the share stops at half the way to three levels on: (1600 - 100 + 3) / 2.
    BattleOver(true, 0, 100000, 0);
    // 1503 / 2 truncates to 751, and 851 is enough for level 2 but not for 3. The participation
    // total of 0 passed above still pays the share.
    EXPECT_EQ(me.experience, 100 + 751);
    EXPECT_EQ(me.level, 2);
    EXPECT_EQ(me.maxHitPoints, 40);
    // AddExperience by itself leaves the current points alone; the end of a battle fills them up.
    EXPECT_EQ(me.hitPoints, 40) << "a level-up refills";
    EXPECT_FALSE(BattleLost());
}

// A vessa made this session is saved when its player leaves, with what it won since.
TEST_F(Rewards, AWonFightIsInTheRecordSavedOnLeaving) {
    Hero& me = Me();
    me.gold = 500;
    me.experience = 0;
    me.level = 1;
    PlaceActor(0, me, 1);
    SetVessaLoaded(true);
    SetIncarnated(true);
    BattleOver(true, 40, 30, 1);
    ASSERT_EQ(SaveCurrentHero(), 1);
    // Read into a blank hero, so the values below can come from the file alone.
    Hero loaded{};
    ASSERT_EQ(LoadHeroFile(kWorld, "Ysolde", &loaded), 1);
    EXPECT_EQ(loaded.gold, 540);
    EXPECT_EQ(loaded.experience, 30);
}

TEST_F(Rewards, NoRewardMapsAndLostBattlesStillEndTheLog) {
    StoreOption(kOptionBattleLogFile, 1);
    // The flag withholds both rewards: experience stays at its starting 100, while the log still
    // gets its closing line.
    SmallTables().maps[1].flags = kMapFlagNoRewards;
    Hero& me = Me();
    me.gold = 0;
    PlaceActor(0, me, 1);
    BattleOver(true, 400, 80, 1);
    EXPECT_EQ(me.gold, 0);
    EXPECT_EQ(me.experience, 100);
    EXPECT_EQ(BattleLogText(), "The battle is over\r\n");

    SmallTables().maps[1].flags = 0;
    // A loss pays nothing even without the flag, and it sets the state that the L1 term reads.
    BattleOver(false, 400, 80, 1);
    EXPECT_EQ(me.gold, 0);
    EXPECT_TRUE(BattleLost());
    EXPECT_TRUE(TestConditionTerm(&me, "L1"));
    EXPECT_EQ(BattleLogText(), "The battle is over\r\nThe battle is over\r\n");
}

TEST_F(Rewards, IdleAndDeadActorsGetNothing) {
    Hero& me = Me();
    Hero& other = Other();
    me.gold = other.gold = 0;
    PlaceActor(0, me, 0);  // never acted
    Actor& dead = PlaceActor(1, other, 2);
    dead.hitPoints = 0;
    // The dead actor holds the whole total of 2, and its share is not passed on to the living one.
    BattleOver(true, 400, 80, 2);
    EXPECT_EQ(me.gold, 0);
    EXPECT_EQ(other.gold, 0);
}

TEST_F(Rewards, FoundItemsWalkAroundTheTable) {
    Hero& me = Me();
    me.level = 5;
    ItemRecord* items = ItemTable();
    // A chance of 2000 takes luck out of the test, leaving level, order and carried maximum to
    // decide.
    auto findable = [&](int id, int level) {
        items[id].inUse = 1;
        items[id].findChance = 2000;  // always drawn
        items[id].level = level;
    };
    findable(5119, 1);   // the first step back from 0 lands here
    findable(5118, 9);   // 4 levels above: still found
    findable(5117, 10);  // 5 above: never
    findable(5116, 1);
    // The arguments are the number of finds, the slot to start from and whether to walk forward.
    // The walk begins one step away from the start and wraps around, so going back from 0 reaches
    // the last slot, 5119.
    EXPECT_EQ(FindItems(2, 0, false), 2);
    EXPECT_EQ(GetItemCount(&me, 5119), 1);
    EXPECT_EQ(GetItemCount(&me, 5118), 1);
    EXPECT_EQ(GetItemCount(&me, 5116), 0) << "the count ran out";

    // A carried maximum still uses up a find.
    EXPECT_EQ(FindItems(1, 0, false), 0);
    // 5119 and 5118 are already carried and use up two finds, 5117 is passed over for its level
    // without using one, and the third find gives 5116.
    EXPECT_EQ(FindItems(3, 0, false), 1);
    EXPECT_EQ(GetItemCount(&me, 5116), 1);

    items[3].inUse = 1;
    items[3].findChance = 2000;
    items[3].onlyFromMonster = 44;
    EXPECT_EQ(FindItems(1, 2, true), 0) << "only from a monster not killed here";
    NoteSceneKill(44);
    // Walking forward from 2 reaches slot 3 first, and the noted kill now lets its item be found.
    EXPECT_EQ(FindItems(1, 2, true), 1);
    EXPECT_EQ(GetItemCount(&me, 3), 1);
}

// The kills that found items depend on belong to one battle, or to the scene it was left in.
TEST_F(Rewards, KillsDoNotOutliveTheirBattleOrScene) {
    Hero& me = Me();
    me.level = 1;
    ItemTable()[3].inUse = 1;
    ItemTable()[3].findChance = 2000;
    ItemTable()[3].onlyFromMonster = 44;
    MonsterTable()[45].level = 60;
    ItemTable()[9].inUse = 1;
    ItemTable()[9].findChance = 2000;
    ItemTable()[9].level = 1;
    Actor& wolf = Scene().actors[2];
    // Slot 2 serves for each kill, so it is blanked first to clear what the last death left there.
    auto kill = [&wolf](int monster) {
        wolf = Actor{};
        wolf.state = 1;
        wolf.serial = kMonsterSerial;
        wolf.monsterId = monster;
        KillActor(wolf);
    };
    kill(44);
    kill(45);  // far above the vessa: no finds while it counts
    EXPECT_EQ(FindItems(1, 10, false), 0);
    // Even a lost battle without takings clears the kills, so the strong monster no longer blocks
    // item 9.
    BattleOver(false, 0, 0, 0);
    EXPECT_EQ(FindItems(1, 10, false), 1) << "the strong monster's battle is over";
    // Item 9 leaves the draw, so that a find below could come from item 3 alone.
    ItemTable()[9].findChance = 0;
    EXPECT_EQ(FindItems(1, 2, true), 0) << "monster 44 was killed in the last battle";
    kill(44);
    ClearSceneSession(nullptr);
    EXPECT_EQ(FindItems(1, 2, true), 0) << "nor in a scene left before its battle ended";
}

TEST_F(Rewards, RatingsMoveOnlyOnRatedMaps) {
    Hero& me = Me();
    Hero& other = Other();
    me.rating = other.rating = 800000;
    EXPECT_EQ(PKRatingDelta(kMe, kOther, true), 0) << "an unrated map";
    SmallTables().maps[1].flags = kMapFlagRatedPK;
    // Equal ratings expect half a win, so winning gains 100000 / 2 and losing costs as much.
    EXPECT_EQ(PKRatingDelta(kMe, kOther, true), 50000);
    EXPECT_EQ(PKRatingDelta(kMe, kOther, false), -50000);
    other.rating = 1200000;  // 400 points above: the expected score is 1/11
    // 100000 * (1 - 1 / 11) gives 90909 without the fraction. Ratings are kept in thousandths of a
    // point, so 400000 apart means 400 points.
    EXPECT_EQ(PKRatingDelta(kMe, kOther, true), 90909);
    EXPECT_EQ(PKRatingDelta(kMe, 0x0BAD, true), 0) << "an unknown vessa";
    other.flags = kAdmissionChangedWorld;
    EXPECT_EQ(PKRatingDelta(kMe, kOther, true), 0);
    EXPECT_EQ(other.rating, 0) << "the marked vessa loses its rating";
    // PKRatingDelta returns the change without applying it, so the own rating is what it was at
    // the start.
    EXPECT_EQ(me.rating, 800000);
}

TEST_F(Rewards, KillsAreCountedInTheProfile) {
    SmallTables().maps[1].flags = kMapFlagRatedPK;
    Hero& me = Me();
    Hero& other = Other();
    me.rating = other.rating = 800000;
    CopyFixedText(other.name, "Br]ann\r\n[x]=1");  // a hostile name
    MonsterTable()[12].inUse = 1;
    MonsterTable()[12].xp = 30;
    CopyFixedText(MonsterTable()[12].alignment, "evil");
    Actor& monster = Scene().actors[5];
    monster.state = 1;
    monster.serial = kMonsterSerial;
    monster.monsterId = 12;
    PlaceActor(1, other, 1);
    PlaceActor(0, me, 1);

    // The kill message carries the killer's monster id: 0 for a player.
    RecordKill(5, std::int32_t(kMe), 0);
    RecordKill(5, std::int32_t(kMe), 0);
    // Slot 1 holds the other hero at an equal rating, so this kill is worth 50000 and counts as a
    // player kill, unlike the two of the monster.
    RecordKill(1, std::int32_t(kMe), 0);
    EXPECT_EQ(me.playerKills, 1);
    EXPECT_EQ(me.rating, 850000);
    EXPECT_NE(me.lastPlayerKillTime, 0u);
    RecordKill(0, std::int32_t(kOther), 0);
    EXPECT_EQ(other.playerKills, 1);
    // A monster as killer has no player serial: -1 is passed and the id 12 names it.
    RecordKill(0, -1, 12);

    // Monsters are looked up by their id, players by name and serial.
    KillStats monsterStats = ReadKillStats("", 0, 12);
    EXPECT_EQ(monsterStats.killed, 2);
    EXPECT_EQ(monsterStats.killedBy, 1);
    EXPECT_EQ(monsterStats.seen, -1);
    KillStats playerStats = ReadKillStats(other.name, kOther, 0);
    EXPECT_EQ(playerStats.killed, 1);
    EXPECT_EQ(playerStats.killedBy, 1);
    EXPECT_TRUE(TestConditionTerm(&me, "KM12.2"));
    EXPECT_FALSE(TestConditionTerm(&me, "KM12.3"));
    EXPECT_TRUE(TestConditionTerm(&me, "KB12"));

    // The hostile name made no section or key of its own.
    const std::string profile = ProfileText();
    EXPECT_EQ(profile.find("[x]"), std::string::npos) << profile;
    std::smatch m;
    // Matches a bracket at the start of the text or right after a newline, because one further
    // along a line opens no section.
    const std::regex section(R"((^|\n)\[)");
    int sections = 0;
    for (auto it = std::sregex_iterator(profile.begin(), profile.end(), section);
         it != std::sregex_iterator(); ++it)
        ++sections;
    EXPECT_EQ(sections, 5) << "the four kill sections and the alignment's kill cookie: " << profile;
}

TEST_F(Rewards, LogsWriteOnlyWhileTheirOptionsAreOn) {
    PrintBattleLog("one");
    AppendDeathSentence("Ysolde fell");
    // With the options off the writers must not even create their files. The refused text is not
    // kept for later either, as the log further down holds "two" alone.
    EXPECT_FALSE(platform::fs::Exists(BattleLogPath()));
    EXPECT_FALSE(platform::fs::Exists(DeathSentencePath()));
    StoreOption(kOptionBattleLogFile, 1);
    StoreOption(kOptionDeathSentences, 1);
    PrintBattleLog("two");
    AppendDeathSentence("Ysolde fell");
    EXPECT_EQ(BattleLogText(), "two\r\n");
    const std::string sentences = platform::fs::ReadAll(DeathSentencePath()).value_or("");
    // The hour may be padded with a space. A missing file was read as empty text, which fails this
    // match.
    EXPECT_TRUE(
        std::regex_match(sentences, std::regex(R"(\[\d{4}-\d\d-\d\d [ \d]\d:\d\d:\d\d\]: Ysolde fell\r\n)")))
        << "[" << sentences << "] " << DeathSentencePath();
}

}  // namespace
}  // namespace combat_test
