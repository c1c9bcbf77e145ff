// Two player-killers on one real kep meet through the roster's player menu. The challenger sorts
// the roster by other columns and back by name, marks the other's row, opens its diary page with a
// double click and its own from its own row's menu, mutes and unmutes the other, makes it the
// whisper target and takes that back, and censors its skin; each choice is kept on disk. The other,
// following the challenger's party, is refused its own attack (only a party's leader attacks), leaves
// the party and is challenged: it reads the challenge in its chat, walks up to the challenger's
// scene and both fight it to its end, a PK attack in both battle logs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "fight_steps.h"
#include "golden_shot.h"
#include "roster_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

// Chat and battle logs; the one who joins a party trusts its leader's world (see party_together).
constexpr char kLogs[] = "[Preferences]\noption11=1\noption27=1\n";
constexpr char kTrustingLogs[] = "[Preferences]\noption11=1\noption27=1\navoidModifiedQuestFiles=0\n";

// The challenger stands this many map units south of where both appear: within a challenge's reach.
constexpr int kChallengerSouth = 20;
constexpr int kFightMs = 60000;
// Roster headings beside "Vessa", and the button bar's map button that shows the roster again.
constexpr const char* kAgeHeading = "700 284";
constexpr const char* kGuildHeading = "760 284";
constexpr const char* kMapButton = "569 540";
constexpr const char* kDiaryClose = "692 12";

constexpr char kPkChoice[] = "Yes!  I want to kill other players!";
constexpr char kGlee[] = "You attack the enemy with glee!";
constexpr char kChallenged[] = "Alder has challenged you to a PK Fight!";
// The game's message box is known by its caption; its text is painted.
constexpr char kErrorBox[] = "Error!";
// Its caption and text, centred over the map.
constexpr platform::Rect kErrorBoxText{195, 235, 600, 305};
constexpr const char* kCampLine = "Dew hangs on every leaf.";
constexpr const char* kAfterWinLine = "The toads settle back into the moss, grumbling.";
constexpr const char* kBattleOver = "The battle is over";
constexpr const char* kAnyBlow = " loses ";
constexpr const char* kPkAttackBegins = "A PK Attack begins, hosted/initiated by Alder";

std::string Click(int at, const std::string& place) {
    return At(at, "click " + place);
}

// The player menu of a roster row worked by keys: its item-th entry (separators not counted).
std::string RosterMenuItem(int at, int row, int item) {
    std::string s = RosterMenu(at, row);
    for (int i = 1; i <= item; ++i) s += At(at + 1500 + 150 * i, "key down");
    return s + At(at + 1800 + 150 * item, "key enter");
}

// Entries of the menu on another's row, and on the own row (its diary entry comes after the
// three it shares, greyed or not, and the whisper entry).
constexpr int kPkAttackItem = 1, kMuteItem = 2, kCensorItem = 3, kWhisperItem = 4;
constexpr int kOwnDiaryItem = 5;

std::string ProfileOf(const Client& c) {
    return c.configHome / "Quill Fen/vessas.ini";
}
// Script waits name files by paths without blanks: the profile is read through a link to it.
constexpr char kProfileLink[] = "profile.ini";

NewVessaSteps PlayerKiller() {
    NewVessaSteps steps;
    steps.afterName = At(kPaintMs + 350, "click \"" + std::string(kPkChoice) + "\"");
    return steps;
}

std::string ValueOf(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() + 2;
    return text.substr(from, text.find_first_of("\r\n", from) - from);
}

TEST(DuelTogether, APlayerKillerChallengeFromThePlayerMenuIsFoughtToItsEnd) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    const std::string chatA = a.programFolder / ChatLogName();
    const std::string chatB = b.programFolder / ChatLogName();
    const std::string refusedShot = b.programFolder / "refused.png";
    // Alder: its roster work, each step waiting on the file it keeps; then the challenge once
    // Bryn is out of the party and has just spoken (a player idle for two minutes is not
    // challenged), and the fight in its own scene from the first blow on.
    const std::string alder =
        PlayNowScript() + PickWorldScript() + IncarnateScript("Alder", kMenuSettleMs, {}, PlayerKiller()) +
        WaitInTrace(IncarnatedLine("Bryn")) + WalkBy(kPaintMs, 0, kChallengerSouth) +
        WaitInFile(ChatLogName(), "Bryn:  here") + Click(kWalkEndsMs, kAgeHeading) +
        Click(kWalkEndsMs + 1000, kGuildHeading) + Click(kWalkEndsMs + 2000, kRosterNameHeading) +
        Click(kWalkEndsMs + 3000, RosterRow(1)) + Click(kWalkEndsMs + 4000, RosterRow(1)) +
        Click(kWalkEndsMs + 4150, RosterRow(1)) + WaitForWindow("Bryn's Public Comment:") +
        Click(kMenuSettleMs, kDiaryClose) + RosterMenuItem(kMenuSettleMs + 1000, 0, kOwnDiaryItem) +
        WaitForWindow("Vessa Diary - Vessa 273: Alder") + Click(kMenuSettleMs, kDiaryClose) +
        RosterMenuItem(kMenuSettleMs + 1000, 1, kMuteItem) + WaitInFile("sernums/GROUP_22.ind", "muted=1") +
        RosterMenuItem(kMenuSettleMs, 1, kMuteItem) + WaitInFile("sernums/GROUP_22.ind", "muted=0") +
        RosterMenuItem(kMenuSettleMs, 1, kWhisperItem) + WaitInFile(kProfileLink, "whisperSerNum=546") +
        RosterMenuItem(kMenuSettleMs, 1, kWhisperItem) + WaitInFile(kProfileLink, "whisperSerNum=0") +
        RosterMenuItem(kMenuSettleMs, 1, kCensorItem) + WaitInFile("skinCensor.ini", "=1") +
        WaitInFile(ChatLogName(), "Bryn:  ready") + RosterMenuItem(kPaintMs, 1, kPkAttackItem) +
        WaitInFile(ChatLogName(), kGlee) + WaitInFile(BattleLogName(), kAnyBlow) +
        SweepGround(1000, kFightMs) + WaitInFile(BattleLogName(), kBattleOver) +
        WaitInFile(ChatLogName(), kAfterWinLine) + ExitScript();
    // Bryn: once Alder's roster work is done, it follows Alder's party and tries its own attack
    // from its roster, leaves the party, says it is ready and, challenged, walks up to Alder's
    // scene.
    const std::string bryn =
        PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
        IncarnateScript("Bryn", kMenuSettleMs,
                        WaitForWindow("Modified Quest Files") + At(kPaintMs, "key enter"), PlayerKiller()) +
        WaitInTrace(IncarnatedLine("Alder")) + Say(kMenuSettleMs, "here") +
        WaitInFile(a.programFolder / "skinCensor.ini", "=1") + PartyTab() + PartyMenu(0, kMenuJoin) +
        WaitInFile(ChatLogName(), "You join Alder's party.") + Click(kMenuSettleMs, kMapButton) +
        RosterByName(kMenuSettleMs + 1000) + RosterMenuItem(kMenuSettleMs + 2500, 0, kPkAttackItem) +
        WaitForWindow(kErrorBox) + At(kPaintMs, "screenshot " + refusedShot) +
        At(kPaintMs + 200, "key enter") +
        // The party window is asked for once the box is gone (the box holds every click).
        At(kMenuSettleMs, std::string("click ") + kPartyButton) +
        PartyMenu(0, kMenuLeave, 2 * kMenuSettleMs) + WaitInFile(ChatLogName(), "You leave the party.") +
        Click(kMenuSettleMs, kChatInput) + Say(kMenuSettleMs + 300, "ready") +
        WaitInFile(ChatLogName(), kChallenged) + WaitInFile(chatA, kCampLine) +
        JoinHostAt(1500, 0, kChallengerSouth) + SweepGround(6500, kFightMs) +
        WaitInFile(BattleLogName(), kBattleOver) + WaitInFile(ChatLogName(), kAfterWinLine) + ExitScript();
    std::filesystem::create_symlink(ProfileOf(a), a.programFolder / kProfileLink);
    Launch(a, kSerialA, alder, kep.Port(), kTraceDispatch, kLogs);
    Launch(b, kSerialB, bryn, kep.Port(), kTraceDispatch, kTrustingLogs);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());

    const bool challenged = WaitForFileText(chatB, kChallenged);
    // The fight takes longer than one run limit.
    const bool ended = challenged && BothHold(a, b, BattleLogName(), kBattleOver, 2 * kRunLimitMs);
    const bool settledA = ended && WaitForFileText(chatA, kAfterWinLine);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    const std::string textA = ReadLog(chatA), textB = ReadLog(chatB);
    const std::string logA = Read(a, BattleLogName()), logB = Read(b, BattleLogName());
    const std::string seen = "\n--- Alder chat\n" + textA + "\n--- Alder battle\n" + logA +
                             "\n--- Bryn chat\n" + textB + "\n--- Bryn battle\n" + logB + "\n--- kep\n" +
                             kep.Output();
    ASSERT_TRUE(challenged) << seen << "\n--- Alder trace\n"
                            << TraceOf(a) << "\n--- Bryn trace\n"
                            << TraceOf(b);
    ASSERT_TRUE(ended) << seen;
    EXPECT_TRUE(settledA) << seen;

    // The roster's choices, each kept where the game keeps it: muted and back, the whisper target
    // set and taken back, and Bryn's skin censored on Alder's side only.
    EXPECT_EQ(ValueOf(Read(a, "sernums/GROUP_22.ind"), "muted"), "0");
    EXPECT_EQ(ValueOf(test_support::ReadWholeFile(ProfileOf(a)), "whisperSerNum"), "0");
    const std::optional<Hero> savedB = SavedHero(b, "Bryn");
    ASSERT_TRUE(savedB) << seen;
    const std::string skinB(savedB->skinName, strnlen(savedB->skinName, sizeof savedB->skinName));
    ASSERT_FALSE(skinB.empty());
    EXPECT_EQ(ValueOf(Read(a, "skinCensor.ini"), skinB), "1") << Read(a, "skinCensor.ini");
    EXPECT_EQ(Read(b, "skinCensor.ini"), "");

    // One challenge, made with glee and read by the challenged; Bryn's own try, refused for its
    // following a leader, reached neither weariness nor Alder.
    EXPECT_EQ(Count(textA, kGlee), 1) << seen;
    EXPECT_EQ(Count(textB, kChallenged), 1) << seen;
    EXPECT_FALSE(Holds(textA, "has challenged you")) << seen;
    EXPECT_EQ(ShotAgainstGolden(refusedShot, "only_party_leaders_attack.png", kErrorBoxText), 0);
    EXPECT_FALSE(Holds(textB, "You attack the enemy")) << seen;
    EXPECT_FALSE(Holds(textB, "too weary")) << seen;
    EXPECT_TRUE(Holds(textA, "Bryn joins Alder's party.")) << seen;
    EXPECT_TRUE(Holds(textA, "Bryn leaves Alder's party.")) << seen;

    // The challenge made the challenger's scene a PK attack, and both sides' logs say so.
    EXPECT_EQ(Count(logA, kPkAttackBegins), 1) << seen;
    EXPECT_EQ(Count(logB, kPkAttackBegins), 1) << seen;
    EXPECT_FALSE(Holds(logA + logB, "A battle begins")) << seen;

    // Both were in the one fight to its end: the challenger's scene and the blows in both logs.
    EXPECT_EQ(Count(logA, kBattleOver), 1) << seen;
    EXPECT_EQ(Count(logB, kBattleOver), 1) << seen;
    EXPECT_TRUE(Holds(logB, kAnyBlow)) << seen;
    EXPECT_TRUE(Holds(textB, kAfterWinLine)) << seen;
}

}  // namespace
