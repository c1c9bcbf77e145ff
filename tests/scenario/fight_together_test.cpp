// A fight of two real clients on one real kep: one makes camp and hosts the camp's fight, the
// other walks up to it and joins, both fight until one side is gone, and each sees the end and its
// rewards in its own chat and battle logs and in its saved vessa after leaving. A third peer that
// is not the scene's host claims the fight is won: the guest takes no reward from it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "../server/relay/kep_fixture.h"
#include "fight_steps.h"
#include "raw_peer_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
using packet_test::Hex8;

// The logs a player keeps: the daily chat log and the battle log.
const std::string kLogSettings = std::string(kChatLogOn) + kBattleLogOn;
// Where the host stands when it camps, in map units south of where both vessas appear (east of
// them the ground cannot be walked).
constexpr int kHostSouth = 20;
constexpr int kFightMs = 60000;
constexpr const char* kCampLine = "Dew hangs on every leaf.";
constexpr const char* kAfterWinLine = "The toads settle back into the moss, grumbling.";
constexpr const char* kBattleOver = "The battle is over";
// A hurt toad: the fight is under way.
constexpr const char* kToadHurt = "Moss Toad loses";

constexpr int kForgedWorth = 0x0777;

std::string Read(const Client& c, const std::string& name) {
    return test_support::ReadWholeFile(c.programFolder / name);
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct Earned {
    int gold = -1;
    int xp = -1;
};

// What the battle log's reward line names.
Earned EarnedIn(const std::string& battleLog) {
    Earned e;
    const std::size_t at = battleLog.find("You earn ");
    if (at != std::string::npos) std::sscanf(battleLog.c_str() + at, "You earn %d Acorns and %d exp.", &e.gold, &e.xp);
    return e;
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

// A won fight worth kForgedWorth gold and experience, with no shares.
std::string ForgedReward() {
    char worth[16];
    std::snprintf(worth, sizeof worth, "%04X", unsigned(kForgedWorth));
    return std::string("0001") + worth + worth + Hex8(0);
}

TEST(FightTogether, OneCampsTheOtherJoinsAndBothSeeTheFightEndWithRewards) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    const std::string battleA = a.programFolder / BattleLogName();
    // The host camps once the guest stands on the map and its own walk has ended; the guest walks
    // up once the camp's narration is in the host's chat log. Each leaves once the after-fight
    // narration is in its own chat log, which saves its vessa.
    const std::string hostScript =
        PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") +
        WaitInFile(TraceFile(b), Screen(kWorldMapScreen)) + WalkBy(kPaintMs, 0, kHostSouth) + Camp(kWalkEndsMs) +
        SweepGround(kWalkEndsMs + 3000, kFightMs) +
        WaitInFile(BattleLogName(), kBattleOver) + WaitInFile(ChatLogName(), kAfterWinLine) + ExitScript();
    const std::string guestScript =
        PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() + IncarnateScript("Bryn") +
        WaitInFile(a.programFolder / ChatLogName(), kCampLine) + JoinHostAt(1500, 0, kHostSouth) +
        SweepGround(6500, kFightMs) + WaitInFile(BattleLogName(), kBattleOver) +
        WaitInFile(ChatLogName(), kAfterWinLine) + ExitScript();
    Launch(a, kSerialA, hostScript, kep.Port(), kTraceDispatch, kLogSettings);
    Launch(b, kSerialB, guestScript, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(a.child.Valid());
    ASSERT_TRUE(b.child.Valid());

    const bool onMap = WaitForTraces(a, Screen(kWorldMapScreen), b, Screen(kWorldMapScreen));
    const std::optional<Hero> startA = SavedHero(a, "Alder"), startB = SavedHero(b, "Bryn");
    // Mid-fight a peer that hosts nothing comes in and claims the win.
    const bool struck = onMap && WaitForFileText(battleA, kToadHurt);
    auto forger = kep_test::Join(kep, "127.0.0.9");
    ASSERT_NE(forger, nullptr);
    forger->Send(RawPeerLine('0', ""));
    // A present vessa, known to the others before it speaks of the fight.
    forger->Send(RawPeerLine('3', PeerNamePayload("Mallory")));
    const bool known = struck && WaitForFileText(b.programFolder / ChatLogName(), IncarnatedLine("Mallory"));
    if (known) forger->Send(RawPeerLine('R', ForgedReward()));
    const bool ended = known && BothSeeTheEnd(a, b);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);

    const std::string chatA = Read(a, ChatLogName()), chatB = Read(b, ChatLogName());
    const std::string logA = Read(a, BattleLogName()), logB = Read(b, BattleLogName());
    const std::string seen = "\n--- host chat\n" + chatA + "\n--- host battle\n" + logA + "\n--- guest chat\n" +
                             chatB + "\n--- guest battle\n" + logB + "\n--- kep\n" + kep.Output();
    ASSERT_TRUE(onMap && startA && startB) << seen;
    ASSERT_TRUE(struck) << seen;
    ASSERT_TRUE(known) << seen;
    ASSERT_TRUE(ended) << seen;
    // Both won, the guest by its own blows. The host's narration after the fight reaches the guest.
    const Earned earnedA = EarnedIn(logA), earnedB = EarnedIn(logB);
    EXPECT_GT(earnedA.xp, 0) << seen;
    EXPECT_GT(earnedB.xp, 0) << seen;
    EXPECT_TRUE(Holds(chatA, kAfterWinLine)) << seen;
    EXPECT_TRUE(Holds(chatB, kAfterWinLine)) << seen;
    // The forged win ended nothing and paid nothing.
    EXPECT_EQ(Count(logB, kBattleOver), 1) << seen;
    EXPECT_EQ(Count(logB, "You earn "), 1) << seen;

    // What each left with is what it keeps.
    const std::optional<Hero> endA = SavedHero(a, "Alder"), endB = SavedHero(b, "Bryn");
    ASSERT_TRUE(endA && endB) << seen;
    EXPECT_EQ(endA->experience, startA->experience + earnedA.xp) << seen;
    EXPECT_EQ(endA->gold, startA->gold + earnedA.gold) << seen;
    EXPECT_EQ(endB->experience, startB->experience + earnedB.xp) << seen;
    EXPECT_EQ(endB->gold, startB->gold + earnedB.gold) << seen;
}

}  // namespace
