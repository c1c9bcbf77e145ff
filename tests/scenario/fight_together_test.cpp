// A fight of two real clients on one real kep: one makes camp and hosts the camp's fight, the
// other walks up to it and joins, both fight until one side is gone, and each sees the end and its
// rewards in its own chat and battle logs.
#include <gtest/gtest.h>

#include <string>

#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

// The logs a player keeps: the daily chat log and the battle log.
constexpr const char* kLogSettings = "[Preferences]\noption11=1\noption27=1\n";
// Where the host stands when it camps, in map units east of where both vessas appear.
constexpr int kHostEast = 20;
constexpr int kFightMs = 60000;
// The guest's incarnation script runs on a while after its arrival is announced.
constexpr int kGuestSettledMs = 11000;
constexpr const char* kCampLine = "Dew hangs on every leaf.";
constexpr const char* kAfterWinLine = "The toads settle back into the moss, grumbling.";
constexpr const char* kBattleOver = "The battle is over";

// The join steps follow waits, so the "Play now" script must not end the run at a fixed time.
std::string WithoutQuit(std::string script) {
    const std::size_t last = script.rfind("at ");
    if (last != std::string::npos && script.find(" quit", last) != std::string::npos) script.erase(last);
    return script;
}

std::string Read(const std::string& path) {
    return test_support::ReadWholeFile(path);
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Disabled: the camp, the join and the monsters' blows on both vessas work (the host's battle log
// shows the guest's losses), but the sweep of scene clicks never lands a player's attack, so the
// toads are never beaten and the fight does not end; it needs the monsters' places (or a click
// that attacks the nearest monster) before it can run to its rewards.
TEST(FightTogether, DISABLED_OneCampsTheOtherJoinsAndBothSeeTheFightEndWithRewards) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    const std::string hostScript =
        WithoutQuit(PlayNowScript(true, "", 5000, kRunLimitMs)) + IncarnateScript(17000, "Alder") +
        WaitForFile(DailyLogOf(a, "chatLog"), "*Bryn has incarnated into this world.*") +
        WalkBy(kGuestSettledMs, kHostEast, 0) + Camp(kGuestSettledMs + 4000) +
        SweepScene(kGuestSettledMs + 7000, kFightMs) +
        WaitForFile(DailyLogOf(a, "battleLog"), kBattleOver) + At(4000, "quit");
    const std::string guestScript = WithoutQuit(PlayNowScript(false, "", 17000, kRunLimitMs, 25000)) +
                                    IncarnateScript(27000, "Bryn") +
                                    WaitForFile(DailyLogOf(a, "chatLog"), kCampLine) +
                                    JoinHostAt(1500, kHostEast, 0) + SweepScene(6500, kFightMs) +
                                    WaitForFile(DailyLogOf(b, "battleLog"), kBattleOver) + At(4000, "quit");
    Launch(a, kSerialA, hostScript, kep.Port(), kTraceDispatch, kLogSettings);
    Launch(b, kSerialB, guestScript, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(a.child.Valid());
    ASSERT_TRUE(b.child.Valid());
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);

    const std::string chatA = Read(DailyLogOf(a, "chatLog")), chatB = Read(DailyLogOf(b, "chatLog"));
    const std::string battleA = Read(DailyLogOf(a, "battleLog")), battleB = Read(DailyLogOf(b, "battleLog"));
    const std::string seen = "\n--- host chat\n" + chatA + "\n--- host battle\n" + battleA + "\n--- guest chat\n" +
                             chatB + "\n--- guest battle\n" + battleB + "\n--- kep\n" + kep.Output();
    ASSERT_TRUE(Holds(battleA, kBattleOver)) << seen;
    ASSERT_TRUE(Holds(battleB, kBattleOver)) << seen;
    // The guest fought in the host's fight: the host logs its blows too. Both won, and the host's
    // narration after the fight reaches the guest.
    EXPECT_TRUE(Holds(battleA, "Bryn loses ") || Holds(battleA, "misses Bryn")) << seen;
    EXPECT_TRUE(Holds(battleA, "You earn ")) << seen;
    EXPECT_TRUE(Holds(battleB, "You earn ")) << seen;
    EXPECT_TRUE(Holds(chatA, kAfterWinLine)) << seen;
    EXPECT_TRUE(Holds(chatB, kAfterWinLine)) << seen;
}

}  // namespace
