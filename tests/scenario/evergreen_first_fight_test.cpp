// A new player's first fight in "evergreen", as the README tells it, on a real kep: a new vessa of
// each class wears its gear (EQUIP, a double-click on each item marked "+"), walks onto the Old
// Campfire, which says how to wear it, and strikes the toad on each of its turns (a Seer with its
// staff, or with Ember Seed from its spell book). Whatever the fight's draws, it wins.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "evergreen_steps.h"
#include "fight_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr int kFightMs = 60000;
constexpr char kWearLine[] = "Wear your gear: EQUIP (F2), double-click each green +.";
constexpr char kToadKilled[] = "Moss Toad has been killed.";
constexpr char kBattleOver[] = "The battle is over";
constexpr int kMossToad = 1;
// The equipment list, sorted by name: every new vessa's Acorn Cap, then its weapon.
constexpr const char* kEquipRows[] = {"585 304", "585 326"};
// The spell book's list, in table order: Ember Seed first.
constexpr const char* kEmberSeedRow = "572 368";
constexpr int kCapId = 3, kHoodSlot = 0;
constexpr int kDoubleClickGapMs = 100;

struct FirstFight {
    const char* vessa;
    bool seer;
    bool castsEmberSeed;
    int weaponId, weaponSlot;
};

std::string DoubleClick(int at, const char* place) {
    return At(at, std::string("click ") + place) + At(at + kDoubleClickGapMs, std::string("click ") + place);
}

std::string FirstFightScript(const FirstFight& f, int seed) {
    NewVessaSteps steps;
    if (f.seer) steps.afterName = ChooseSecondClass(kPaintMs + 350);
    const std::string wear = At(kMenuSettleMs, "key f2") + WaitForRow("Acorn Cap") +
                             DoubleClick(kPaintMs, kEquipRows[0]) +
                             DoubleClick(kPaintMs + 1000, kEquipRows[1]);
    // The fight's draws follow the seed from the moment the scene shows.
    const std::string strike = f.castsEmberSeed
                                   ? At(kMenuSettleMs - 900, "key f3") +
                                         At(kMenuSettleMs - 400, std::string("click ") + kEmberSeedRow) +
                                         SweepGroundOnly(kMenuSettleMs, kFightMs)
                                   : SweepGround(kMenuSettleMs, kFightMs);
    return PlayNowScript() + PickWorldScript() + IncarnateScript(f.vessa, kMenuSettleMs, {}, steps) +
           WaitInTrace(Screen(kWorldMapScreen)) + wear + WalkToOldCampfire(kPaintMs + 2500) +
           WaitInTrace(Screen(kSceneScreen)) + At(0, "seed " + std::to_string(seed)) + strike +
           WaitInFile(BattleLogName(), kBattleOver) + ExitScript(kMenuSettleMs);
}

class EvergreenFirstFight : public testing::TestWithParam<FirstFight> {};

TEST_P(EvergreenFirstFight, ANewVessaThatWearsItsGearAndStrikesEachTurnWinsAtTheOldCampfire) {
    const FirstFight& f = GetParam();
    ASSERT_TRUE(FindValeLink("Old Campfire").found);
    // Each seed its own server: the campfire is a shared scene, where a second vessa would join.
    const std::vector<int> seeds{11, 12, 13};
    std::vector<std::unique_ptr<kep_test::KepProcess>> keps;
    std::vector<std::unique_ptr<Client>> clients;
    for (int seed : seeds) {
        keps.push_back(std::make_unique<kep_test::KepProcess>(std::vector<std::string>{"/listen=0"}));
        ASSERT_GT(keps.back()->Port(), 0);
        clients.push_back(std::make_unique<Client>());
        clients.back()->randomSeed = std::uint32_t(seed);
        Launch(*clients.back(), kSerialA, FirstFightScript(f, seed), keps.back()->Port(), kTraceDispatch,
               std::string(kChatLogOn) + kBattleLogOn);
        ASSERT_TRUE(clients.back()->child.Valid());
    }
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        Client& c = *clients[k];
        const bool over = Eventually([&] { return Holds(Read(c, BattleLogName()), kBattleOver); });
        const int end = c.child.WaitForExit(kRunLimitMs);
        c.child.Kill();
        const std::string chat = Read(c, ChatLogName()), battle = Read(c, BattleLogName());
        const std::string seen = "seed " + std::to_string(seeds[k]) + "\n--- chat\n" + chat +
                                 "\n--- battle\n" + battle + "\n--- trace\n" + TraceOf(c);
        ASSERT_TRUE(over) << seen;
        EXPECT_EQ(end, 0) << seen;
        // The campfire told it how to wear its gear; it won, and never fell.
        EXPECT_TRUE(Holds(chat, kWearLine)) << seen;
        EXPECT_EQ(Count(battle, kToadKilled), 1) << seen;
        EXPECT_FALSE(Holds(battle, std::string(f.vessa) + " has been killed.")) << seen;
        // As saved on leaving: wearing its cap and weapon, alive, with the toad counted.
        const std::optional<Hero> hero = SavedHero(c, f.vessa);
        ASSERT_TRUE(hero) << seen;
        EXPECT_EQ(hero->equipped[kHoodSlot], kCapId) << seen;
        EXPECT_EQ(hero->equipped[f.weaponSlot], f.weaponId) << seen;
        EXPECT_EQ(hero->deaths, 0) << seen;
        EXPECT_GT(hero->hitPoints, 0) << seen;
        EXPECT_EQ(MonstersKilledIn(Read(c, SavedHeroFile(f.vessa, ".ini")), kMossToad), 1) << seen;
    }
}

// The Warden's Hazel Blade is a blade (slot 2), the Seer's Rowan Staff a staff (slot 3).
INSTANTIATE_TEST_SUITE_P(EveryClass, EvergreenFirstFight,
                         testing::Values(FirstFight{"Alder", false, false, 5, 2},
                                         FirstFight{"Bryn", true, false, 6, 3},
                                         FirstFight{"Briar", true, true, 6, 3}),
                         [](const testing::TestParamInfo<FirstFight>& i) {
                             return std::string(i.param.vessa) + (i.param.seer ? "TheSeer" : "TheWarden") +
                                    (i.param.castsEmberSeed ? "CastingEmberSeed" : "Striking");
                         });

}  // namespace
