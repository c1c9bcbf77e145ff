// The shipped world's Thornring arena fought to its end by a headless host: a seeded generator
// and the virtual clock make every run the same fight, so its battle log is compared whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "combat_fixture.h"
#include "golden_text.h"
#include "hero/hero_setup.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "play/combat/action_effect.h"
#include "play/combat/combat.h"
#include "play/combat/fight_server.h"
#include "play/combat/progression.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/actor_sprites.h"
#include "play/scene/scene_session.h"
#include "play/scene/scene_tick.h"
#include "session/packet_scene.h"
#include "session/peer_packet.h"
#include "session/send_packet.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace combat_test {
namespace {

constexpr int kArenaScene = 6;
constexpr int kArenaMap = 3;
constexpr int kLevel = 20;
// The limit of 1,200,000 ms allows 24,000 steps of 50 ms, so a fight that hangs leaves the loop
// without a result instead of running forever.
constexpr std::uint32_t kStepMs = 50;
constexpr std::uint32_t kFightLimitMs = 20 * 60 * 1000;

class ArenaFight : public CombatTest {
protected:
    ArenaFight() {
        const std::filesystem::path world = std::filesystem::path(programDir.Path()) / "worlds/evergreen";
        std::filesystem::create_directories(world.parent_path());
        // The recursive copy makes the evergreen folder itself, so only its parent is created
        // beforehand.
        std::filesystem::copy(test_support::GameDir() + "/worlds/evergreen", world,
                              std::filesystem::copy_options::recursive);
        SetCurrentWorldName("evergreen");
        EXPECT_GT(LoadQuestFile((world / "quest.txt").string()), 0);
        Hero& me = Me();
        // Class data goes in first, so the level 20 values below are the ones that stand.
        // XPForLevelTenths takes tenths of a level, hence 200 for level 20.
        CopyClassDataToHero(me, ClassTable()[0]);
        me.level = kLevel;
        me.experience = XPForLevelTenths(0, kLevel * 10);
        me.hitPoints = me.maxHitPoints = MaxHPForLevel(0, kLevel);
        me.magicPoints = me.maxMagicPoints = MaxMPForLevel(0, kLevel);
        me.attackTotal = 60;
        me.defenceTotal = 80;
        // Starting from 0 makes the purse at the end equal to the fight's share.
        me.gold = 0;
        me.map = kArenaMap;
        // The base fixture stored 0 for the options, so the battle log has to be switched on here.
        StoreOption(kOptionBattleLogFile, 1);
        TheSceneSession() = SceneSession{};
        TheSceneFightState().sceneWindow = &wnd;
        ResetSceneTickClock();
        // Counts the packets of type 'R'. The length check comes first because a shorter line has
        // no type character to read.
        PacketSendTap() = [this](const SentPacketView& v) {
            if (v.line.size() > kPacketTypeIndex && v.line[kPacketTypeIndex] == 'R') ++results;
        };
    }
    ~ArenaFight() override {
        // The tap holds this fixture's address, so it is removed before the session is left, and
        // sceneWindow is cleared while wnd still exists.
        PacketSendTap() = nullptr;
        LeaveSceneSession();
        for (Actor& a : Scene().actors) FreeActorSprite(a);
        TheSceneFightState().sceneWindow = nullptr;
        TheSceneSession() = SceneSession{};
    }

    int FirstLivingFoe() {
        for (int i = 0; i < kSceneActors; ++i) {
            const Actor& a = Scene().actors[i];
            // A monster with an ownerSerial is passed over, as is one without hit points. -1 means
            // nobody is left to strike.
            if (a.state == 1 && a.serial == kMonsterSerial && a.ownerSerial == 0 && a.hitPoints > 0) return i;
        }
        return -1;
    }

    // Steps the scene until the host has sent its result; the player strikes the first monster
    // standing whenever asked.
    void FightToTheResult() {
        const int me = FindSceneActor(kMe);
        // A failed assertion returns only from this helper. The test then stops at its own check,
        // as results is still 0.
        ASSERT_GE(me, 0);
        for (std::uint32_t t = 0; t < kFightLimitMs && results == 0; t += kStepMs) {
            Actor& actor = Scene().actors[me];
            // Setting kActorTurnTaken below ends the wait, so later steps leave the choice alone
            // until the scene asks again.
            if (actor.actionStatus == kActorAwaitingChoice && actor.hitPoints > 0) {
                actor.action = kActionHand;
                actor.actionTarget = FirstLivingFoe();
                actor.actionDetail = -1;
                actor.actionStatus = kActorTurnTaken;
            }
            platform::null_backend::AdvanceTime(kStepMs);
            SceneTick(platform::clock::TickCount());
        }
    }

    CSceneWnd wnd;
    int results = 0;
};

TEST_F(ArenaFight, TheHostFightsToTheResultAndLogsTheBattle) {
    // This seed's fight has blows and misses, a heal, a summon, every death and the rewards.
    platform::GameRand().Seed(10);
    const int xpBefore = Me().experience;
    ASSERT_TRUE(StartSceneSession(&wnd, kMe, kArenaScene));
    FightToTheResult();
    // The loop stops after the first step that sends a result, so 0 here means the time ran out or
    // the player had no slot, and 2 that one step sent two.
    ASSERT_EQ(results, 1) << "the fight ends once";
    EXPECT_EQ(wnd.fightResult, kFightWon);
    EXPECT_EQ(Me().gold, 269) << "the share the log reports is in the purse";
    EXPECT_EQ(Me().experience, xpBefore + 236);
    test_support::ExpectGoldenText("data/scene/arena_battle_log.txt", BattleLogText());
}

}  // namespace
}  // namespace combat_test
