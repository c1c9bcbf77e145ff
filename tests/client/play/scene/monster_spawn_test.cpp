/*
 * Spawns monsters from one known record and checks the actors that result. The fixture fills
 * record 12 of the shared monster table before each test and blanks it afterwards, while record 13
 * serves as one that is not in use. SpawnMonster returns the slot of the new actor, which the
 * tests use to read it back from the scene, or a negative number when it refuses. CopyMonsterTexts
 * is tried on bare actors that never enter the scene.
 */
#include "play/scene/monster_spawn.h"

#include <gtest/gtest.h>

#include "play/combat/action_effect.h"
#include "play/combat/fight_rules.h"
#include "play/scene/scene_actors.h"
#include "play/vessa_profile.h"
#include "scene_fixture.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace scene_test {
namespace {

constexpr int kTroll = 12;

class MonsterSpawn : public SceneTest {
protected:
    MonsterSpawn() {
        MonsterRecord& m = MonsterTable()[kTroll];
        m = MonsterRecord{};
        m.inUse = 1;
        CopyFixedText(m.name, "Cave Troll");
        CopyFixedText(m.skin, "troll");
        CopyFixedText(m.growlSound, "growl3.wav");
        CopyFixedText(m.painSound, "pain7.wav");
        CopyFixedText(m.aiCommand, "attack weakest");
        m.level = 9;
        m.maxHP = 120;
        m.maxMP = 30;
        // Attack and defence must differ here, or the crossing would not show: 45 attack points
        // come out as the actor's defence and 70 defence points as its attack.
        m.attackPoints = 45;
        m.defensePoints = 70;
        m.wisdom = 220;
        m.xp = 300;
        m.gold = 25;
    }
    ~MonsterSpawn() override { MonsterTable()[kTroll] = MonsterRecord{}; }
};

TEST_F(MonsterSpawn, TakesTheRecordsValuesWithAttackAndDefenceCrossed) {
    const int slot = SpawnMonster(kTroll, kSpawnFoe, 1, 0, 0, 0);
    ASSERT_GE(slot, 0);
    const Actor& a = Scene().actors[slot];
    EXPECT_EQ(a.serial, kMonsterSerial);
    EXPECT_EQ(FixedText(a.name), "Cave Troll");
    EXPECT_EQ(FixedText(a.skinName), "troll");
    EXPECT_EQ(FixedText(a.growlSound), "growl3.wav");
    EXPECT_EQ(FixedText(a.painSound), "pain7.wav");
    EXPECT_EQ(FixedText(a.aiText), "attack weakest");
    EXPECT_EQ(a.hitPoints, 120);
    EXPECT_EQ(a.maxMagicPoints, 30);
    EXPECT_EQ(a.attack, 70);
    EXPECT_EQ(a.defence, 45);
    EXPECT_EQ(a.percentA, 100);  // 220 / 4 + 50, capped
    EXPECT_EQ(a.percentB, 100);
    EXPECT_EQ(a.experience, 300);
    EXPECT_EQ(a.goldWorth, 25);
    EXPECT_EQ(a.ownerSerial, 0);
    EXPECT_LE(a.x, 0) << "a foe walks in from the left";
    EXPECT_EQ(a.destX, 126);
}

// A scene's own fight (its script's or a test fight) brings the monster in on the host: the host has
// met it, as a guest has on its first state, and its book lists it.
TEST_F(MonsterSpawn, TheHostHasSeenEveryMonsterItsSceneBringsIn) {
    SetCurrentWorldName("glade");
    EXPECT_EQ(ReadVessaProfileString("monsters seen", "12"), "");
    TheWorldState().mapNumber = 4;
    for (int mode : {kSpawnFoe, kSpawnPlayers, kSpawnOwnSide}) {
        // The entry is emptied before each mode, since the "4" left by the mode before would
        // otherwise pass for a new one.
        WriteVessaProfileString("monsters seen", "12", "");
        ASSERT_GE(SpawnMonster(kTroll, mode, 1, 0, 0, 0), 0);
        EXPECT_EQ(ReadVessaProfileString("monsters seen", "12"), "4") << "mode " << mode;
    }
    TheWorldState().mapNumber = 0;
    // A refused spawn must not reach the book either: record 13 is not in use, so its entry stays
    // empty.
    EXPECT_LT(SpawnMonster(kTroll + 1, kSpawnFoe, 1, 0, 0, 0), 0);
    EXPECT_EQ(ReadVessaProfileString("monsters seen", "13"), "");
    SetCurrentWorldName("");
}

TEST_F(MonsterSpawn, ModesPlaceTheMonsterOnItsSide) {
    const Actor& ally = Scene().actors[SpawnMonster(kTroll, kSpawnPlayers, 1, 0, 0, 0)];
    EXPECT_EQ(ally.ownerSerial, kOwnerScriptPlayers);
    EXPECT_GE(ally.x, GetPanoramaSpan()) << "walks in from the right edge";
    EXPECT_EQ(ally.destX, 234);
    EXPECT_EQ(ally.palette, kPaletteAlly);
    const Actor& own = Scene().actors[SpawnMonster(kTroll, kSpawnOwnSide, 1, 0, 0, 0)];
    EXPECT_EQ(own.ownerSerial, kOwnerOwnSide);
}

TEST_F(MonsterSpawn, PercentPlacesItForGoodAndFlipTurnsIt) {
    // Percentages are taken of a scene 360 wide and 256 high: 50 percent gives x 180 and 25
    // percent gives y 64. Position and destination agree, so the monster stands there at once
    // instead of walking in.
    const Actor& plain = Scene().actors[SpawnMonster(kTroll, kSpawnFoe, 1, 50, 25, 0)];
    EXPECT_EQ(plain.x, 180);
    EXPECT_EQ(plain.destX, 180);
    EXPECT_EQ(plain.y, 64);
    EXPECT_EQ(plain.destY, 64);
    const Actor& flipped = Scene().actors[SpawnMonster(kTroll, kSpawnFoe, 1, 50, 25, 1)];
    EXPECT_EQ(flipped.facing, 1 - plain.facing);
}

TEST_F(MonsterSpawn, RefusesIdsOutsideTheTableAndAFullScene) {
    EXPECT_EQ(SpawnMonster(0, kSpawnFoe, 1, 0, 0, 0), -1);
    EXPECT_EQ(SpawnMonster(kMonsterCount, kSpawnFoe, 1, 0, 0, 0), -1);
    EXPECT_EQ(SpawnMonster(kTroll + 1, kSpawnFoe, 1, 0, 0, 0), -1) << "record not in use";
    // As many adds as there are slots fill the scene whatever it held before, so the valid record
    // is then refused for want of room alone.
    for (int i = 0; i < kSceneActors; ++i) AddActor(kMonsterSerial);
    EXPECT_LT(SpawnMonster(kTroll, kSpawnFoe, 1, 0, 0, 0), 0);
}

TEST_F(MonsterSpawn, AGuestsMonsterActorGetsItsSoundsFromTheTable) {
    Actor a{};
    a.monsterId = kTroll;
    CopyMonsterTexts(a);
    EXPECT_EQ(FixedText(a.painSound), "pain7.wav");
    EXPECT_EQ(FixedText(a.monsterTextC), "attack weakest");
    Actor none{};
    // The lookup goes by monsterId, and a record that is not in use leaves the texts empty.
    none.monsterId = kTroll + 1;
    CopyMonsterTexts(none);
    EXPECT_EQ(FixedText(none.painSound), "");
}

}  // namespace
}  // namespace scene_test
