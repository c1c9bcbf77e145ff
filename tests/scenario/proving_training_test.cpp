// The Training Yard as a player of the proving yard meets it, on a real kep: walked to on the
// annex, its page read and closed, its menu's "Train at the targets" picked and the fight it
// starts fought to its end, or its "Leave the yard" picked, which leads back to the yard. Judged
// from the chat log's narration in order, the battle log, the links used and the saved vessa.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "evergreen_steps.h"
#include "fight_steps.h"
#include "platform/png_file.h"
#include "play/items/skill_training.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kTrainingFirst[] = "Straw targets and a rack of practice staves.";
constexpr char kNotesFolded[] = "You fold the notes away.";
constexpr char kTargetsDown[] = "The targets are down.";
constexpr char kNothingChosen[] = "Nothing chosen.";
constexpr char kBattleOver[] = "The battle is over";
constexpr char kBladeTrained[] = "Your skill in the use of Blade increases to level 1";
constexpr int kWebPageScreen = 11;
constexpr int kWardenHandPP = 500, kNewWardenHitPoints = 30;
constexpr int kFightMs = 30000;
constexpr char kPathToTheAnnex[] = "Path to the Annex";
constexpr std::uint32_t kHotKeyLabelRed = 0xFF0000;
constexpr int kLeastLabelPixels = 100;

// A new vessa named `name` from the gate along the path to the annex and on into its Training Yard,
// its page read and closed until the yard's menu shows.
std::string ToTheYardsMenu(const std::string& name) {
    const ValeLink gate = FindYardLink(kProvingGate), path = FindYardLink(kPathToTheAnnex);
    // The annex's way back, where the path sets the vessa down, and its Training Yard.
    const Point back{402, 322}, training{160, 360};
    int at = kMenuSettleMs;
    std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript(name) +
        WalkThrough(at, {gate.x, gate.y},
                    {{330, 280}, {420, 280}, {500, 240}, {565, 175}, {560, 140}, {path.x, path.y}},
                    kYardSpeed) +
        WaitInFile(ProvingFile(name, ".ini"), "M0L2=1");
    at = kMenuSettleMs;
    return script + WalkThrough(at, back, {{380, 345}, {300, 345}, {200, 350}, training}, kAnnexSpeed) +
           WaitInFile(ChatLogName(), kTrainingFirst) + At(0, "seed 5") + WaitInTrace(Screen(kWebPageScreen)) +
           At(kPaintMs + 500, "click \"Back To Game\"") + WaitInFile(ChatLogName(), kNotesFolded);
}

TEST(ProvingTraining, TheYardsPageIsReadAndItsMenuStartsATrainingFight) {
    ASSERT_TRUE(FindYardLink(kProvingGate).found && FindYardLink(kPathToTheAnnex).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string script = ToTheYardsMenu("Wren") + PickMenuEntry(kMenuSettleMs, 1) +
                               SweepGround(kMenuSettleMs + 3000, kFightMs) +
                               WaitInFile(ChatLogName(), kTargetsDown) + ExitScript(kPaintMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch | kTraceNavigation,
           std::string(kChatLogOn) + kBattleLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool down = WaitForFileText(c.programFolder / ChatLogName(), kTargetsDown);
    const bool left = down && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = ChatFrom(Read(c, ChatLogName()), kTrainingFirst),
                      battle = Read(c, BattleLogName());
    const std::string seen = Seen(c, kep) + "\n--- battle\n" + battle;
    ASSERT_TRUE(down) << seen;
    EXPECT_TRUE(left) << seen;

    // The page came between the yard's first line and the menu; the menu's first entry led to the
    // training fight, not past it.
    EXPECT_TRUE(Holds(TraceOf(c), Screen(kWebPageScreen))) << seen;
    const std::size_t folded = chat.find(kNotesFolded), trained = chat.find(kBladeTrained),
                      over = chat.find(kTargetsDown);
    ASSERT_NE(folded, std::string::npos) << seen;
    ASSERT_NE(trained, std::string::npos) << seen;
    EXPECT_LT(folded, trained) << seen;
    EXPECT_LT(trained, over) << seen;
    EXPECT_FALSE(Holds(chat, kNothingChosen)) << seen;
    EXPECT_EQ(Count(battle, kBattleOver), 1) << seen;

    // The blows it struck trained its blade hand to the level the chat told of, and it keeps what
    // the log says it took.
    const std::optional<Hero> saved = SavedHero(c, "Wren", kProvingWorld);
    ASSERT_TRUE(saved) << seen;
    const int best = *std::max_element(std::begin(saved->handPP), std::end(saved->handPP));
    EXPECT_GT(best, kWardenHandPP) << seen;
    EXPECT_EQ(SkillLevelFromPoints(best, kTrainingScale), 1) << seen;
    EXPECT_EQ(saved->hitPoints, std::max(0, HitPointsAfter(battle, "Wren", kNewWardenHitPoints))) << seen;
}

// The menu's "Leave the yard" drops the vessa into the annex's way back, which fires at once and
// leads it back to the yard, onto the path it came by.
TEST(ProvingTraining, LeavingTheYardByItsMenuDropsTheVessaIntoTheWayBackToTheYard) {
    const ValeLink path = FindYardLink(kPathToTheAnnex);
    ASSERT_TRUE(FindYardLink(kProvingGate).found && path.found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string ini = ProvingFile("Ansel", ".ini");
    const std::string script = ToTheYardsMenu("Ansel") + PickMenuEntry(kMenuSettleMs, 2) +
                               WaitInFile(ini, "M1L0=1") + ExitScript(kMenuSettleMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch | kTraceNavigation, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool back = WaitForFileText(c.programFolder / ini, "M1L0=1");
    const bool left = back && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(back) << Seen(c, kep);
    EXPECT_TRUE(left) << Seen(c, kep);
    EXPECT_FALSE(Holds(ChatFrom(Read(c, ChatLogName()), kTrainingFirst), kNothingChosen)) << Seen(c, kep);
    // It stands on the yard's path again, not on the annex.
    const std::optional<Hero> saved = SavedHero(c, "Ansel", kProvingWorld);
    ASSERT_TRUE(saved) << Seen(c, kep);
    EXPECT_EQ(saved->map, 0) << Seen(c, kep);
    EXPECT_EQ(saved->x / 256, path.x) << Seen(c, kep);
    EXPECT_EQ(saved->y / 256, path.y) << Seen(c, kep);
}

// The hot-key bar's keys are labelled along the scene's bottom edge, in red while they have nothing
// to act with; a window as small as the display's first size leaves no room for the bar, a window
// the player makes larger shows it.
int HotKeyLabelPixels(const std::string& png) {
    platform::Surface shot;
    if (!platform::ReadPng(png, shot)) return -1;
    int count = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if ((shot.Row32(y)[x] & 0xFFFFFF) == kHotKeyLabelRed) ++count;
    return count;
}

TEST(ProvingTraining, TheHotKeyBarShowsOnceTheWindowIsMadeWideEnough) {
    ASSERT_TRUE(FindYardLink(kProvingGate).found && FindYardLink(kPathToTheAnnex).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string narrow = c.configHome / "narrow.png", wide = c.configHome / "wide.png";
    const std::string ini = ProvingFile("Tamsin", ".ini");
    const std::string script = ToTheYardsMenu("Tamsin") + At(kPaintMs, "screenshot " + narrow) +
                               At(kPaintMs + 100, "resize 1280 1024") +
                               At(kPaintMs + 1500, "screenshot " + wide) +
                               PickMenuEntry(kPaintMs + 1600 + kMenuSettleMs, 2) + WaitInFile(ini, "M1L0=1") +
                               ExitScript(kMenuSettleMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch | kTraceNavigation, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool back = WaitForFileText(c.programFolder / ini, "M1L0=1");
    const bool left = back && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(back) << Seen(c, kep);
    EXPECT_TRUE(left) << Seen(c, kep);
    EXPECT_EQ(HotKeyLabelPixels(narrow), 0) << "800 pixels leave no room for the bar";
    EXPECT_GT(HotKeyLabelPixels(wide), kLeastLabelPixels) << "the keys' labels";
}

}  // namespace
