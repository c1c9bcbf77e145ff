// A fight of two real clients on one real kep: one makes camp and hosts the camp's fight, the
// other walks up to it and joins, both fight until one side is gone. Both logs tell the same blows,
// deaths and end, both share the same pools, each keeps its share in its saved vessa and its kills
// in its profile. A third peer that is not the scene's host claims the fight is won: the guest
// takes no reward from it; the same claim in the guest's name gives the host nothing either.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
// Anyone hurt: the fight is under way.
constexpr const char* kAnyBlow = " loses ";
// A hurt toad: the fight is under way.
constexpr const char* kToadHurt = "Moss Toad loses";

constexpr int kForgedWorth = 0x0777;

// Nothing when the log names no reward.
struct Earned {
    int gold = 0;
    int xp = 0;
};

// What the battle log's reward line names.
Earned EarnedIn(const std::string& battleLog) {
    Earned e;
    const std::size_t at = battleLog.find("You earn ");
    if (at != std::string::npos)
        std::sscanf(battleLog.c_str() + at, "You earn %d Acorns and %d exp.", &e.gold, &e.xp);
    return e;
}

// What the battle log tells of the actors, in order: changes of hit points, misses, conditions,
// deaths and the end. Both sides of a fight write these alike.
std::vector<std::string> OutcomeLines(const std::string& battleLog) {
    static const char* const kOutcomes[] = {" loses ",
                                            " gains ",
                                            "'s hit points are unchanged",
                                            "The attack misses ",
                                            " has been killed.",
                                            " is infected with ",
                                            " is cured with ",
                                            "The attack on ",
                                            kBattleOver};
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < battleLog.size()) {
        std::size_t end = battleLog.find_first_of("\r\n", from);
        if (end == std::string::npos) end = battleLog.size();
        const std::string line = battleLog.substr(from, end - from);
        for (const char* outcome : kOutcomes)
            if (Holds(line, outcome)) {
                out.push_back(line);
                break;
            }
        from = end + 1;
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines, std::size_t from = 0) {
    std::string s;
    for (std::size_t i = from; i < lines.size(); ++i) s += lines[i] + "\n";
    return s;
}

// An actor's hit points after the logged changes, from where they started.
int HitPointsAfter(const std::vector<std::string>& outcomes, const std::string& name, int start) {
    int hp = start, n = 0;
    for (const std::string& line : outcomes) {
        if (std::sscanf(line.c_str(), (" " + name + " loses %d hit points").c_str(), &n) == 1) hp -= n;
        if (std::sscanf(line.c_str(), (" " + name + " gains %d hit points").c_str(), &n) == 1) hp += n;
    }
    return hp;
}

// The share line "/share" turns on: the own part of the shares, and the pools.
struct Share {
    int part = -1, total = -1, gold = -1, xp = -1;
};
Share ShareIn(const std::string& chat) {
    Share s;
    const std::size_t at = chat.find("(That's a ");
    if (at != std::string::npos)
        std::sscanf(chat.c_str() + at, "(That's a %d/%d share of %d Acorns and %d XP.)", &s.part, &s.total,
                    &s.gold, &s.xp);
    return s;
}

// A won fight worth kForgedWorth gold and experience, with no shares.
std::string ForgedReward() {
    char worth[16];
    std::snprintf(worth, sizeof worth, "%04X", unsigned(kForgedWorth));
    return std::string("0001") + worth + worth + Hex8(0);
}

TEST(FightTogether, BothPeersSeeOneFightAlikeAndKeepWhatTheyEarn) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    const std::string battleA = a.programFolder / BattleLogName();
    // The host camps once the guest stands on the map and its own walk has ended; the guest walks
    // up once the camp's narration is in the host's chat log, and the host strikes from the fight's
    // first blow on (a guest slow to walk up under load would otherwise find the host done). Each
    // leaves once the after-fight narration is in its own chat log, which saves its vessa.
    const std::string hostScript =
        PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") + Say(2 * kMenuSettleMs, "/share") +
        WaitInFile(TraceFile(b), Screen(kWorldMapScreen)) + WalkBy(kPaintMs, 0, kHostSouth) +
        Camp(kWalkEndsMs) + WaitInFile(BattleLogName(), kAnyBlow) + SweepGround(1000, kFightMs) +
        WaitInFile(BattleLogName(), kBattleOver) + WaitInFile(ChatLogName(), kAfterWinLine) + ExitScript();
    const std::string guestScript =
        PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
        IncarnateScript("Bryn") + Say(2 * kMenuSettleMs, "/share") +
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
    if (known) {
        forger->Send(RawPeerLine('R', ForgedReward()));
        forger->Send(RawPeerLine('R', ForgedReward(), kSerialB));
    }
    // The fight takes longer than one run limit.
    const bool ended = known && BothHold(a, b, BattleLogName(), kBattleOver, 2 * kRunLimitMs);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);

    const std::string chatA = Read(a, ChatLogName()), chatB = Read(b, ChatLogName());
    const std::string logA = Read(a, BattleLogName()), logB = Read(b, BattleLogName());
    const std::string seen = "\n--- host chat\n" + chatA + "\n--- host battle\n" + logA +
                             "\n--- guest chat\n" + chatB + "\n--- guest battle\n" + logB + "\n--- kep\n" +
                             kep.Output();
    ASSERT_TRUE(onMap && startA && startB) << seen;
    ASSERT_TRUE(struck) << seen;
    ASSERT_TRUE(known) << seen;
    ASSERT_TRUE(ended) << seen;
    // The host's narration after the fight reaches the guest.
    EXPECT_TRUE(Holds(chatA, kAfterWinLine)) << seen;
    EXPECT_TRUE(Holds(chatB, kAfterWinLine)) << seen;
    // The forged wins ended nothing and paid nothing; the host saw the one in the guest's name.
    EXPECT_EQ(Count(logA, kBattleOver), 1) << seen;
    EXPECT_EQ(Count(logB, kBattleOver), 1) << seen;
    EXPECT_LE(Count(logA, "You earn "), 1) << seen;
    EXPECT_LE(Count(logB, "You earn "), 1) << seen;
    EXPECT_TRUE(Holds(TraceOf(a), "Packet claims serial " + Hex8(kSerialB))) << seen;

    // The guest logs every blow, death and the end as the host does, from its joining on, so both
    // leave every actor with the same hit points.
    const std::vector<std::string> outcomesA = OutcomeLines(logA), outcomesB = OutcomeLines(logB);
    ASSERT_GE(outcomesB.size(), 2u) << seen;
    ASSERT_GE(outcomesA.size(), outcomesB.size()) << seen;
    EXPECT_EQ(Joined(outcomesB), Joined(outcomesA, outcomesA.size() - outcomesB.size())) << seen;
    const std::string told = Joined(outcomesA);
    const int toadsKilled = Count(told, "Moss Toad has been killed.");
    EXPECT_GT(toadsKilled, 0) << seen;

    // A fight ends once one side is gone, so a vessa standing at its end has won with the other
    // (most runs) and earns; a lost fight pays nobody.
    const bool standsA = !Holds(told, "Alder has been killed."),
               standsB = !Holds(told, "Bryn has been killed.");
    const Earned earnedA = EarnedIn(logA), earnedB = EarnedIn(logB);
    EXPECT_EQ(Holds(logA, "You earn "), standsA) << seen;
    EXPECT_EQ(Holds(logB, "You earn "), standsB) << seen;
    // Both share the same pools, each by its own part; with no pets the two parts are the whole.
    const Share shareA = ShareIn(chatA), shareB = ShareIn(chatB);
    if (standsA && standsB) {
        EXPECT_GT(shareA.total, 0) << seen;
        EXPECT_EQ(shareA.total, shareB.total) << seen;
        EXPECT_EQ(shareA.gold, shareB.gold) << seen;
        EXPECT_EQ(shareA.xp, shareB.xp) << seen;
        EXPECT_EQ(shareA.part + shareB.part, shareA.total) << seen;
        EXPECT_GT(shareB.part, 0) << "the host took the guest's answers" << seen;
    }

    // Each vessa's profile counts the kills it made; together they are every toad that died.
    const int killsA = MonstersKilledIn(Read(a, SavedHeroFile("Alder", ".ini")));
    const int killsB = MonstersKilledIn(Read(b, SavedHeroFile("Bryn", ".ini")));
    EXPECT_EQ(killsA + killsB, toadsKilled) << seen;

    // What each left with is what it keeps (a new vessa's death costs it no experience).
    const std::optional<Hero> endA = SavedHero(a, "Alder"), endB = SavedHero(b, "Bryn");
    ASSERT_TRUE(endA && endB) << seen;
    EXPECT_EQ(endA->experience, startA->experience + earnedA.xp) << seen;
    EXPECT_EQ(endA->gold, startA->gold + earnedA.gold) << seen;
    EXPECT_EQ(endB->experience, startB->experience + earnedB.xp) << seen;
    EXPECT_EQ(endB->gold, startB->gold + earnedB.gold) << seen;
    // Each keeps the hit points the host's blows left it with.
    EXPECT_EQ(endA->hitPoints, HitPointsAfter(outcomesA, "Alder", startA->hitPoints)) << seen;
    EXPECT_EQ(endB->hitPoints, HitPointsAfter(outcomesA, "Bryn", startB->hitPoints)) << seen;
}

}  // namespace
