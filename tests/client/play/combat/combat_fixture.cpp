/*
 * Brings the game's global state to one known start before each combat test and takes part of it
 * down afterwards. The constructor sets the clock and folders first, then creates the frame, then
 * fills class 1, the local hero and map 1, and ends by seeding the generator. Tests reach the
 * shared hero table and scene block through the accessors, so what they change there is seen by
 * the game code directly.
 */
#include "combat_fixture.h"

#include "hero/hero_table.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "platform/profile.h"
#include "play/combat/combat.h"
#include "play/play_rules.h"
#include "play/scene/scene_session.h"
#include "session/player_identity.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace combat_test {

namespace {

// Simple columns make results easy to work out: level 1 has 100 experience, 30 hit points and 5
// magic points, just what the constructor gives the hero, and level 10 needs 10,000 experience.
void FillClass(ClassRecord& cls) {
    for (int level = 0; level <= 100; ++level) {
        cls.levelColumns[kColXpNeeded][level] = 100 * level * level;
        cls.levelColumns[kColMaxHp][level] = 20 + 10 * level;
        cls.levelColumns[kColMaxMp][level] = 5 * level;
        std::snprintf(cls.titles[0][level], kLongTextSize, "Title%d", level);
    }
}

}  // namespace

// The environment override takes configDir's path, so configDir must stay declared before config
// in the class.
CombatTest::CombatTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
    platform::null_backend::UseVirtualClock(500000);
    platform::fs::SetCurrentFolder(programDir.Path());
    // Profile values cached by an earlier test would come from that test's folder, so the cache is
    // dropped here and again in the destructor.
    platform::profile::ForgetCache();
    SetProgramFolder("");
    frame = std::make_unique<CMainFrame>();
    SetCurrentWorldName(kWorld);
    ResetWorldConfig();
    SetPlayerSerial(kMe);
    FillClass(ClassTable()[0]);
    Hero& me = Me();
    me.state = kHeroPresent;
    me.serial = kMe;
    me.classNumber = 1;
    me.level = 1;
    me.experience = 100;
    me.hitPoints = me.maxHitPoints = 30;
    me.magicPoints = me.maxMagicPoints = 5;
    me.map = 1;
    CopyFixedText(me.name, "Ysolde");
    SmallTables().maps[1].inUse = 1;
    SmallTables().maps[1].flags = 0;
    BattleLost() = false;
    ShareDetailsShown() = false;
    TheSceneKills() = SceneKills{};
    TheSceneSession() = SceneSession{};
    LastAskAnswer().clear();
    // Options start at 0, so a test switches on what it needs.
    for (int id = 0; id < kOptionIdCount; ++id) StoreOption(id, 0);
    // Seeding comes last, so random draws made during the setup cannot shift a test's sequence.
    platform::GameRand().Seed(1);
}

CombatTest::~CombatTest() {
    TheSceneSession() = SceneSession{};
    frame.reset();
    SetPlayerSerial(0);
    platform::profile::ForgetCache();
}

Hero& CombatTest::Me() {
    return *LocalHero();
}

Hero& CombatTest::Other() {
    Hero& other = HeroTable()[1];
    // Fills the record only while it is free, so later calls return it with whatever the test has
    // changed.
    if (other.state == kHeroFree) {
        other.state = kHeroPresent;
        other.serial = kOther;
        other.classNumber = 1;
        other.level = 1;
        other.experience = 100;
        other.hitPoints = other.maxHitPoints = 30;
        CopyFixedText(other.name, "Brann");
    }
    return other;
}

SceneBlock& CombatTest::Scene() {
    return *reinterpret_cast<SceneBlock*>(SceneBlockMemory());
}

Actor& CombatTest::PlaceActor(int slot, const Hero& hero, int participation) {
    Actor& actor = Scene().actors[slot];
    actor.state = 1;
    actor.serial = std::int32_t(hero.serial);
    CopyFixedText(actor.name, hero.name);
    actor.hitPoints = hero.hitPoints;
    actor.maxHitPoints = hero.maxHitPoints;
    actor.level = hero.level;
    // An actor with positive participation counts as having acted once. The points above are
    // copied, so later changes to the hero do not reach the actor.
    actor.actionsTaken = participation > 0 ? 1 : 0;
    actor.participation = participation;
    return actor;
}

std::string CombatTest::BattleLogText() const {
    return platform::fs::ReadAll(BattleLogPath()).value_or("");
}

std::string CombatTest::ProfileText() const {
    return platform::fs::ReadAll(VessaProfilePath()).value_or("");
}

}  // namespace combat_test
