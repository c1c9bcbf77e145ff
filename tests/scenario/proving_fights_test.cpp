// Fights and pets as a player of the proving yard meets them, on a real kep: a new vessa is given a
// trophy bag at the Item Stalls, then fights the Pet Pen's toad and buys a Toadling there; the
// battle log's reward is what the saved vessa gained, its profile counts the kill, its bag holds
// the trophies it found and its saved pen the toad. Another drinks its Dew Draught on a turn of the
// same fight and keeps the hit points it gave.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "fight_steps.h"
#include "pet_steps.h"
#include "play/items/trophy_bag.h"
#include "play/pets/pet_pen.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

const std::string kLogSettings = std::string(kChatLogOn) + kBattleLogOn;
constexpr char kStalls[] = "The Item Stalls";
constexpr char kBagGiven[] = "The stallkeeper gives you a trophy bag of 8 cells.";
constexpr char kPurse[] = "You carry 1 dew draughts and 500 gold.";
constexpr char kBattleOver[] = "The battle is over";
constexpr char kFoundTrophy[] = "add it to your trophy bag.";
constexpr int kStartingGold = 500;
constexpr int kFightMs = 45000;
constexpr int kToadWart = 1;
// The stallkeeper's gift.
constexpr int kGivenWarts = 2;
constexpr int kToadlingPrice = 300;
constexpr int kMossToad = 1;

// The pen's wares by name: the Ember Newt Egg, then the Toadling, a ware above a new vessa's level
// that the shop asks about.
std::string BuyToadlingInThePen(int at) {
    return At(at, std::string("click ") + kShopButton) + WaitForWindow("Purchase") +
           At(kPaintMs, std::string("click ") + kShopFirstRow) + At(kPaintMs + 300, "key end") +
           At(kPaintMs + 900, std::string("click ") + kPurchaseButton) + WaitForWindow("Are you sure?") +
           At(kPaintMs, std::string("click ") + kSureYes) + WaitInFile(ChatLogName(), kAcquiredToad) +
           At(kPaintMs, std::string("click ") + kShopClose);
}

std::optional<PetPen> SavedPen(const Client& c, const std::string& vessa) {
    const std::string bytes = Read(c, SavedHeroFile(vessa, ".pet", kProvingWorld));
    if (bytes.size() != sizeof(PetPen)) return std::nullopt;
    PetPen pen;
    std::memcpy(static_cast<void*>(&pen), bytes.data(), sizeof pen);
    return pen;
}

struct Earned {
    int gold = -1, xp = -1;
};
Earned EarnedIn(const std::string& battleLog) {
    Earned e;
    const std::size_t at = battleLog.find("You earn ");
    if (at != std::string::npos)
        std::sscanf(battleLog.c_str() + at, "You earn %d Acorns and %d exp.", &e.gold, &e.xp);
    return e;
}

// The bag's warts, read from the saved cells.
int WartsIn(const Hero& hero) {
    int warts = 0;
    for (int cell = 0; cell < kTrophyBagCells; ++cell) {
        int trophy = 0, count = 0;
        if (DecodeTrophyCell(hero.trophySlots[cell], trophy, count) && trophy == kToadWart) warts += count;
    }
    return warts;
}

TEST(ProvingFights, APenFightIsWonAndPaysItsRewardKillAndTrophiesAndAToadlingIsBought) {
    ASSERT_TRUE(FindYardLink(kStalls).found && FindYardLink(kPen).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Wren") +
        WalkInYard(kMenuSettleMs, kProvingGate, kStalls) + WaitInFile(ChatLogName(), kPurse) +
        At(kPaintMs, std::string("click ") + kExitSceneButton) + WaitInTrace(Screen(kWorldMapScreen)) +
        WalkInYard(kMenuSettleMs, kStalls, kPen) + WaitInFile(ChatLogName(), kPenFirst) + At(0, "seed 7") +
        SweepGround(3000, kFightMs) + WaitInFile(BattleLogName(), kBattleOver) +
        WaitInFile(ChatLogName(), kPenAfter) + BuyToadlingInThePen(kMenuSettleMs) + ExitScript(kPaintMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(c.child.Valid());
    const bool over = WaitForFileText(c.programFolder / BattleLogName(), kBattleOver);
    const bool bought = over && WaitForFileText(c.programFolder / ChatLogName(), kAcquiredToad);
    const bool left = bought && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName()), battle = Read(c, BattleLogName());
    const std::string seen = Seen(c, kep) + "\n--- battle\n" + battle;
    ASSERT_TRUE(over) << seen;
    EXPECT_TRUE(bought) << seen;
    EXPECT_TRUE(left) << seen;
    // The vessa's first story says nothing of a scene it never had.
    EXPECT_FALSE(Holds(TraceOf(c), "Can't find scene")) << seen;

    // The bag was given a side at a time, and the gift went into it.
    EXPECT_TRUE(Holds(chat, kBagGiven)) << seen;
    // The toad fell and the vessa stood: the fight paid.
    EXPECT_TRUE(Holds(battle, "Moss Toad has been killed.")) << seen;
    EXPECT_FALSE(Holds(battle, "Wren has been killed.")) << seen;
    const Earned earned = EarnedIn(battle);
    EXPECT_GT(earned.gold, 0) << seen;
    EXPECT_GT(earned.xp, 0) << seen;

    const std::optional<Hero> saved = SavedHero(c, "Wren", kProvingWorld);
    ASSERT_TRUE(saved) << seen;
    EXPECT_EQ(saved->gold, kStartingGold + earned.gold - kToadlingPrice) << seen;
    EXPECT_EQ(saved->experience, earned.xp) << seen;
    // The kill is counted under the toad, the monster killed.
    const std::string profile = Read(c, SavedHeroFile("Wren", ".ini", kProvingWorld));
    EXPECT_EQ(MonstersKilledIn(profile), 1) << profile;
    EXPECT_EQ(MonstersKilledIn(profile, kMossToad), 1) << profile;
    // Every wart found on a kill is in the bag beside the stallkeeper's.
    EXPECT_EQ(WartsIn(*saved),
              kGivenWarts + Count(ChatFrom(chat, kPenFirst), "Toad Wart and " + std::string(kFoundTrophy)))
        << seen;

    const std::optional<PetPen> pen = SavedPen(c, "Wren");
    ASSERT_TRUE(pen) << seen;
    EXPECT_EQ(pen->pets[0].state, kPetInPen) << seen;
    EXPECT_EQ(pen->pets[0].monster, kMossToad) << seen;
}

// The items window, and its Dew Draught row among a new vessa's Acorn Cap, Dew Draught and Hazel Blade.
constexpr const char* kItemsButton = "765 540";
constexpr const char* kDewDraughtRow = "570 326";
constexpr int kDewDraught = 1;
constexpr int kNewWardenHitPoints = 30;

// With the draught chosen, clicks over the vessa's own side of the ground until one is a drink on
// its own turn.
std::string DrinkOnAFightTurn(int from, int until) {
    return At(from - 1000, std::string("click ") + kItemsButton) +
           At(from - 500, std::string("click ") + kDewDraughtRow) + ClickOwnSide(from, until);
}

// Out of the toad's reach for a moment, so that a click finds the vessa and not the toad before it:
// a right click in a fight walks.
std::string StepAside(int at) {
    return At(at, "rclick 470 300");
}

TEST(ProvingFights, ADewDraughtDrunkOnAFightTurnHealsTheVessaAndIsGone) {
    ASSERT_TRUE(FindYardLink(kPen).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // The toad's first blow is taken standing, the draught drunk on the next turn, then the blade
    // to the fight's end.
    constexpr int kDrinkMs = 7000;
    const std::string script = PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Odo") +
                               WalkInYard(kMenuSettleMs, kProvingGate, kPen) +
                               WaitInFile(ChatLogName(), kPenFirst) + At(0, "seed 7") +
                               WaitInFile(BattleLogName(), "Odo loses ") + StepAside(kPaintMs) +
                               DrinkOnAFightTurn(2500, kDrinkMs) + SweepGround(kDrinkMs + 1000, kFightMs) +
                               WaitInFile(BattleLogName(), kBattleOver) +
                               WaitInFile(ChatLogName(), kPenAfter) + ExitScript(kPaintMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(c.child.Valid());
    const bool over = WaitForFileText(c.programFolder / BattleLogName(), kBattleOver);
    const bool left = over && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string battle = Read(c, BattleLogName());
    const std::string seen = Seen(c, kep) + "\n--- battle\n" + battle;
    ASSERT_TRUE(over) << seen;
    EXPECT_TRUE(left) << seen;

    const std::optional<Hero> saved = SavedHero(c, "Odo", kProvingWorld);
    ASSERT_TRUE(saved) << seen;
    EXPECT_EQ(saved->itemCounts[kDewDraught], 0) << seen;
    // It kept more than the blows the log tells of left it: the draught healed, and the fight's
    // later turns went on from the healed hit points.
    EXPECT_GT(saved->hitPoints, HitPointsAfter(battle, "Odo", kNewWardenHitPoints)) << seen;
    EXPECT_LE(saved->hitPoints, kNewWardenHitPoints) << seen;
}

}  // namespace
