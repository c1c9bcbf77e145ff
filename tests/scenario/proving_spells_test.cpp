// Spells as a player of the proving yard casts them, on a real kep: a new Seer at the Pet Pen
// picks Beast Charm in its spell book and charms the toad, then Ember Seed and burns it down, and
// asks for a session of Ember training it cannot pay for. Judged from the chat's and the battle
// log's lines of each spell, the refusal's box and the saved vessa.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "evergreen_steps.h"
#include "fight_steps.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

const std::string kLogSettings = std::string(kChatLogOn) + kBattleLogOn;
constexpr char kBattleOver[] = "The battle is over";
constexpr char kToadCharmed[] = "Moss Toad is charmed.";
// The bar's Spells button and the spell book's rows, in the order of the spells' numbers.
constexpr const char* kSpellsButton = "712 540";
constexpr const char* kEmberSeedRow = "575 368";
constexpr const char* kBeastCharmRow = "575 434";
// The spell book's Elements button, and the training window's Ember circle.
constexpr const char* kElementsButton = "644 323";
constexpr const char* kEmberCircle = "112 372";
// The box that refuses a session the vessa cannot pay for ("Each element training session costs
// 111 PP, and you don't have that much."), and its OK.
constexpr const char* kShortOfPPOk = "384 289";
constexpr int kEmber = 5, kSeerEmberPP = 600;
constexpr int kCharmMs = 6000;
constexpr int kFightMs = 30000;
// A new Seer's hit and magic points, its purse, and what each of the two spells costs.
constexpr int kSeerHitPoints = 15, kSeerMagicPoints = 20, kStartingGold = 500;
constexpr int kBeastCharmMP = 2, kEmberSeedMP = 2;

// A charm may fail: how many draws come before it is not the same on every machine. Two more are
// cast, each over the toad's side of the ground alone, left of the Seer, which a sweep of the whole
// ground would charm instead; one cast at a toad already charmed only fails.
constexpr int kToadSideRight = 200;
std::string CharmAgain() {
    std::string s;
    for (int attempt = 0, at = kCharmMs + 300; attempt < 2; ++attempt, at += kCharmMs) {
        s += At(at, std::string("click ") + kBeastCharmRow);
        for (int t = at + 600; t < at + kCharmMs - 300;)
            for (int x = kGroundLeft; x <= kToadSideRight && t < at + kCharmMs - 300; x += kGroundStep)
                for (int y = kGroundTop; y <= kGroundBottom && t < at + kCharmMs - 300;
                     y += kGroundStep, t += kDenseClickMs)
                    s += At(t, "click " + std::to_string(x) + " " + std::to_string(y));
    }
    return s;
}

TEST(ProvingSpells, ASeerCharmsThePensToadBurnsItDownAndIsRefusedTrainingItCannotPayFor) {
    ASSERT_TRUE(FindYardLink(kPen).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    NewVessaSteps seer;
    seer.afterName = ChooseSecondClass(kPaintMs + 350);
    // The draws start from the seed once the pen has spoken, on the paced clock, so the same casts
    // land on every run.
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() +
        IncarnateScript("Ilse", kMenuSettleMs, {}, seer, kProvingWorld) +
        WalkInYard(kMenuSettleMs, kProvingGate, kPen) + WaitInFile(ChatLogName(), kPenFirst) +
        At(0, "seed 7") + At(300, std::string("click ") + kSpellsButton) +
        At(900, std::string("click ") + kBeastCharmRow) + SweepGroundOnly(1500, kCharmMs) + CharmAgain() +
        WaitInFile(ChatLogName(), kToadCharmed) + At(0, std::string("click ") + kEmberSeedRow) +
        SweepGroundOnly(300, kFightMs) + WaitInFile(BattleLogName(), kBattleOver) +
        WaitInFile(ChatLogName(), kPenAfter) + At(kPaintMs, std::string("click ") + kElementsButton) +
        At(1500, std::string("click ") + kEmberCircle) + WaitForWindow("Insufficient PP!") +
        At(kPaintMs, std::string("click ") + kShortOfPPOk) + At(kPaintMs + 500, "click \"Done\"") +
        ExitScript(kPaintMs + 500);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(c.child.Valid());
    const bool over = WaitForFileText(c.programFolder / BattleLogName(), kBattleOver);
    const bool left = over && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = ChatFrom(Read(c, ChatLogName()), kPenFirst), battle = Read(c, BattleLogName());
    const std::string seen = Seen(c, kep) + "\n--- battle\n" + battle;
    ASSERT_TRUE(over) << seen;
    EXPECT_TRUE(left) << seen;

    // The charm took hold of the toad, the seed's fire did the rest, and the Seer never fell.
    const int charms = Count(chat, "Ilse casts Beast Charm on "),
              seeds = Count(chat, "Ilse casts Ember Seed on ");
    EXPECT_GE(charms, 1) << seen;
    EXPECT_GE(seeds, 1) << seen;
    EXPECT_TRUE(Holds(chat, kToadCharmed)) << seen;
    EXPECT_TRUE(Holds(battle, "Moss Toad is infected with Charmed!")) << seen;
    EXPECT_LT(battle.find("Moss Toad is infected with Charmed!"), battle.find("Moss Toad loses ")) << seen;
    EXPECT_TRUE(Holds(battle, "Moss Toad has been killed.")) << seen;
    EXPECT_FALSE(Holds(battle, "Ilse has been killed.")) << seen;
    int gold = -1, xp = -1;
    if (const std::size_t at = battle.find("You earn "); at != std::string::npos)
        std::sscanf(battle.c_str() + at, "You earn %d Acorns and %d exp.", &gold, &xp);
    EXPECT_GT(gold, 0) << seen;
    EXPECT_GT(xp, 0) << seen;

    // The saved Seer paid for every cast the chat tells of and kept the fight's pay.
    const std::optional<Hero> saved = SavedHero(c, "Ilse", kProvingWorld);
    ASSERT_TRUE(saved) << seen;
    EXPECT_EQ(saved->classNumber, 2) << seen;
    EXPECT_EQ(saved->magicPoints, kSeerMagicPoints - charms * kBeastCharmMP - seeds * kEmberSeedMP) << seen;
    EXPECT_EQ(saved->hitPoints, HitPointsAfter(battle, "Ilse", kSeerHitPoints)) << seen;
    EXPECT_EQ(saved->gold, kStartingGold + gold) << seen;
    EXPECT_EQ(saved->experience, xp) << seen;
    EXPECT_EQ(MonstersKilledIn(Read(c, ProvingFile("Ilse", ".ini"))), 1) << seen;
    // Casting trained the Ember it was born with; the session it then asked for cost more points
    // than it had: the window said so and took nothing.
    EXPECT_GT(saved->elementPP[kEmber], kSeerEmberPP) << seen;
    EXPECT_EQ(saved->unspentPP, 0) << seen;
}

}  // namespace
