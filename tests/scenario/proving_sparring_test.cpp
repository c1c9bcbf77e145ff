// The Sparring Fire as a player of the proving yard meets it, on a real kep: walked to from the
// gate round the woods that stand on the straight way, entered, its fixed fight and its second
// round (a FIGHT2) fought to their ends. Judged from the chat log's narration, the battle log and
// the saved vessa.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "fight_steps.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

const std::string kLogSettings = std::string(kChatLogOn) + kBattleLogOn;
constexpr char kFire[] = "The Sparring Fire";
constexpr char kFireFirst[] = "Sparks fly from a ring of stones.";
constexpr char kFirstRoundOver[] = "The sparring is over; the winners share the spoils.";
constexpr char kSecondRoundOver[] = "The second round is over.";
constexpr char kBattleOver[] = "The battle is over";
constexpr int kFightMs = 30000;
constexpr int kNewWardenHitPoints = 30;

TEST(ProvingSparring, TheFireIsWalkedToAndFightsBothItsRounds) {
    const ValeLink gate = FindYardLink(kProvingGate), fire = FindYardLink(kFire);
    ASSERT_TRUE(gate.found && fire.found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // The straight way from the gate ends a leg in the woods, where a click walks nowhere: round
    // them on the meadow, clear of the Script Hall.
    int at = kMenuSettleMs;
    const std::string walk = WalkThrough(
        at, {gate.x, gate.y}, {{250, 300}, {240, 370}, {200, 410}, {160, 430}, {fire.x, fire.y}}, kYardSpeed);
    const std::string script = PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Wren") +
                               walk + WaitInFile(ChatLogName(), kFireFirst) + SweepGround(3000, kFightMs) +
                               WaitInFile(ChatLogName(), kSecondRoundOver) + ExitScript(kPaintMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(c.child.Valid());
    const bool entered = WaitForFileText(c.programFolder / ChatLogName(), kFireFirst);
    const bool over = entered && WaitForFileText(c.programFolder / ChatLogName(), kSecondRoundOver);
    const bool left = over && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName()), battle = Read(c, BattleLogName());
    const std::string seen = Seen(c, kep) + "\n--- battle\n" + battle;
    ASSERT_TRUE(entered) << seen;
    EXPECT_TRUE(over) << seen;
    EXPECT_TRUE(left) << seen;

    // The link to the shared scene was used, and the fire's narration runs through both rounds.
    EXPECT_TRUE(Holds(Read(c, ProvingFile("Wren", ".ini")), "M0L5=1")) << seen;
    const std::string inFire = ChatFrom(chat, kFireFirst);
    ASSERT_TRUE(Holds(inFire, kFirstRoundOver)) << seen;
    EXPECT_LT(inFire.find(kFirstRoundOver), inFire.find(kSecondRoundOver)) << seen;

    // Seven monsters are more than a new vessa can stand: it falls in the first round, and the chat
    // says it fell.
    EXPECT_EQ(Count(battle, "Wren has been killed."), 1) << seen;
    // (Its words are drawn from several: "*Wren was cut down by a ...", "*Wren laments his loss ...".)
    const std::string firstRound = inFire.substr(0, inFire.find(kFirstRoundOver));
    EXPECT_TRUE(Holds(firstRound, "\n*Wren")) << seen;
    // Each round is a battle of its own; a fallen vessa's second round ends with no blow in it.
    EXPECT_EQ(Count(battle, kBattleOver), 2) << seen;
    const std::size_t firstEnd = battle.find(kBattleOver);
    const std::string secondRound = battle.substr(firstEnd + std::strlen(kBattleOver));
    EXPECT_EQ(secondRound.find_first_not_of("\r\n"), secondRound.find(kBattleOver)) << seen;

    // The saved vessa is the one the log tells of: every blow taken, fallen once.
    const std::optional<Hero> saved = SavedHero(c, "Wren", kProvingWorld);
    ASSERT_TRUE(saved) << seen;
    EXPECT_EQ(saved->hitPoints, std::max(0, HitPointsAfter(battle, "Wren", kNewWardenHitPoints))) << seen;
    EXPECT_EQ(saved->hitPoints, 0) << seen;
    EXPECT_EQ(saved->deaths, 1) << seen;
}

}  // namespace
