// A fight of two real clients on one real kep: one makes camp and hosts the camp's fight, the
// other walks up to it and joins, both fight until one side is gone, and each sees the end and its
// rewards in its own chat and battle logs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

// The logs a player keeps: the daily chat log and the battle log.
const std::string kLogSettings = std::string(kChatLogOn) + kBattleLogOn;
// Where the host stands when it camps, in map units east of where both vessas appear.
constexpr int kHostEast = 20;
constexpr int kFightMs = 60000;
constexpr const char* kCampLine = "Dew hangs on every leaf.";
constexpr const char* kAfterWinLine = "The toads settle back into the moss, grumbling.";
constexpr const char* kBattleOver = "The battle is over";

std::string Read(const Client& c, const std::string& name) {
    return test_support::ReadWholeFile(c.programFolder / name);
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The experience the battle log's reward line names, -1 without one.
int XpEarnedIn(const std::string& battleLog) {
    int gold = -1, xp = -1;
    const std::size_t at = battleLog.find("You earn ");
    if (at != std::string::npos) std::sscanf(battleLog.c_str() + at, "You earn %d Acorns and %d exp.", &gold, &xp);
    return xp;
}

// Polls (bounded) until both battle logs tell the end; the fight takes longer than one run limit.
bool BothSeeTheEnd(const Client& a, const Client& b) {
    for (int round = 0; round < 2 * kRunLimitMs / kQuietMs; ++round) {
        if (Holds(Read(a, BattleLogName()), kBattleOver) && Holds(Read(b, BattleLogName()), kBattleOver))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    }
    return false;
}

// Disabled: which actor the guest's sweep reaches depends on where the unseeded monsters enter, so in
// some runs the guest lands no blow and earns nothing; it needs a fixed seed or a click on the
// monster's place.
TEST(FightTogether, DISABLED_OneCampsTheOtherJoinsAndBothSeeTheFightEndWithRewards) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    // The host camps once the guest stands on the map; the guest walks up once the camp's
    // narration is in the host's chat log.
    const std::string hostScript = PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") +
                                   WaitInFile(TraceFile(b), Screen(kWorldMapScreen)) + WalkBy(kPaintMs, kHostEast, 0) +
                                   Camp(4000) + SweepScene(7000, kFightMs) + WaitInFile(BattleLogName(), kBattleOver);
    const std::string guestScript =
        PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() + IncarnateScript("Bryn") +
        WaitInFile(a.programFolder / ChatLogName(), kCampLine) + JoinHostAt(1500, kHostEast, 0) +
        SweepScene(6500, kFightMs) + WaitInFile(BattleLogName(), kBattleOver);
    Launch(a, kSerialA, hostScript, kep.Port(), kTraceDispatch, kLogSettings);
    Launch(b, kSerialB, guestScript, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(a.child.Valid());
    ASSERT_TRUE(b.child.Valid());
    const bool ended = BothSeeTheEnd(a, b);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);

    const std::string chatA = Read(a, ChatLogName()), chatB = Read(b, ChatLogName());
    const std::string battleA = Read(a, BattleLogName()), battleB = Read(b, BattleLogName());
    const std::string seen = "\n--- host chat\n" + chatA + "\n--- host battle\n" + battleA + "\n--- guest chat\n" +
                             chatB + "\n--- guest battle\n" + battleB + "\n--- kep\n" + kep.Output();
    ASSERT_TRUE(ended) << seen;
    // Both won, the guest by its own blows: a share goes only to a vessa that acted. The
    // host's narration after the fight reaches the guest.
    EXPECT_GT(XpEarnedIn(battleA), 0) << seen;
    EXPECT_GT(XpEarnedIn(battleB), 0) << seen;
    EXPECT_TRUE(Holds(chatA, kAfterWinLine)) << seen;
    EXPECT_TRUE(Holds(chatB, kAfterWinLine)) << seen;
}

}  // namespace
