// The Sparring Fire as a player of the proving yard meets it, on a real kep: walked to from the
// gate round the woods that stand on the straight way, entered, its fixed fight and its second
// round (a FIGHT2) fought to their ends. Judged from the chat log's narration, the battle log and
// the saved vessa.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// One visit of a new vessa to the Fire, on its own kep. The client's clock is the paced virtual one,
// and the draws start from the script's seed once the Fire has spoken, so that the fight does not
// depend on how long the way there and kep's replies took.
struct FireVisit {
    bool entered = false, over = false, left = false;
    int exitCode = -1;
    std::string chat, battle, seen;
    std::optional<Hero> saved;
};

FireVisit VisitTheFire(const std::string& name) {
    FireVisit v;
    const ValeLink gate = FindYardLink(kProvingGate), fire = FindYardLink(kFire);
    if (!gate.found || !fire.found) {
        v.seen = "the yard's links are missing";
        return v;
    }
    kep_test::KepProcess kep{{"/listen=0"}};
    if (kep.Port() <= 0) {
        v.seen = "kep did not listen";
        return v;
    }
    Client c;
    // The straight way from the gate ends a leg in the woods, where a click walks nowhere: round
    // them on the meadow, clear of the Script Hall.
    int at = kMenuSettleMs;
    const std::string walk = WalkThrough(
        at, {gate.x, gate.y}, {{250, 300}, {240, 370}, {200, 410}, {160, 430}, {fire.x, fire.y}}, kYardSpeed);
    const std::string script = PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript(name) +
                               walk + WaitInFile(ChatLogName(), kFireFirst) + At(0, "seed 7") +
                               SweepGround(3000, kFightMs) + WaitInFile(ChatLogName(), kSecondRoundOver) +
                               ExitScript(kPaintMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kLogSettings);
    if (!c.child.Valid()) {
        v.seen = "the client did not start";
        return v;
    }
    v.entered = WaitForFileText(c.programFolder / ChatLogName(), kFireFirst);
    v.over = v.entered && WaitForFileText(c.programFolder / ChatLogName(), kSecondRoundOver);
    v.left = v.over && WaitForLeaving(c);
    v.exitCode = Finish(c);
    v.chat = Read(c, ChatLogName());
    v.battle = Read(c, BattleLogName());
    v.seen = Seen(c, kep) + "\n--- battle\n" + v.battle;
    v.saved = SavedHero(c, name, kProvingWorld);
    if (!Holds(Read(c, ProvingFile(name, ".ini")), "M0L5=1"))
        v.seen = "the Fire's link was not used\n" + v.seen;
    return v;
}

// The battle log's lines without the clock's stamps, which say when, not what.
std::vector<std::string> BattleLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

TEST(ProvingSparring, TheFireIsWalkedToAndFightsBothItsRounds) {
    const FireVisit v = VisitTheFire("Wren");
    const std::string& chat = v.chat;
    const std::string& battle = v.battle;
    const std::string& seen = v.seen;
    EXPECT_EQ(v.exitCode, 0) << seen;
    ASSERT_TRUE(v.entered) << seen;
    EXPECT_TRUE(v.over) << seen;
    EXPECT_TRUE(v.left) << seen;

    // The link to the shared scene was used, and the fire's narration runs through both rounds.
    EXPECT_EQ(seen.find("the Fire's link was not used"), std::string::npos) << seen;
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
    const std::optional<Hero>& saved = v.saved;
    ASSERT_TRUE(saved) << seen;
    EXPECT_EQ(saved->hitPoints, std::max(0, HitPointsAfter(battle, "Wren", kNewWardenHitPoints))) << seen;
    EXPECT_EQ(saved->hitPoints, 0) << seen;
    EXPECT_EQ(saved->deaths, 1) << seen;
}

// Two new vessas of the same name fight the Fire from the same start: every blow, killer, spell
// and death comes out the same, line for line.
TEST(ProvingSparring, TheSameStartFightsTheSameFightTwice) {
    const FireVisit first = VisitTheFire("Wren");
    ASSERT_TRUE(first.over) << first.seen;
    const FireVisit second = VisitTheFire("Wren");
    ASSERT_TRUE(second.over) << second.seen;
    const std::vector<std::string> a = BattleLines(first.battle), b = BattleLines(second.battle);
    ASSERT_GT(a.size(), 4u) << first.seen;
    EXPECT_EQ(a, b) << "--- first\n" << first.battle << "\n--- second\n" << second.battle;
    // The chat tells the same, but for the words of the fall: they are drawn after the fight's last
    // blow, where a draw from outside the fight may come first; the victim and its killer are the fight's.
    const auto told = [](const std::string& chat) {
        std::vector<std::string> lines = BattleLines(ChatFrom(chat, kFireFirst));
        for (std::string& line : lines)
            if (line.rfind("*Wren ", 0) == 0) {
                const std::size_t a = line.rfind(" a "), an = line.rfind(" an ");
                const std::size_t killer = a == std::string::npos    ? an
                                           : an == std::string::npos ? a
                                                                     : std::max(a, an);
                if (killer != std::string::npos) line = "*Wren ..." + line.substr(killer);
            }
        return lines;
    };
    EXPECT_EQ(told(first.chat), told(second.chat)) << first.chat << "\n---\n" << second.chat;
}

}  // namespace
