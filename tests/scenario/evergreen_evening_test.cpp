// A new player's evening in "evergreen" with a friend, on one real kep: a Warden and a Seer are
// made, the Warden walks onto the Old Campfire and its fight starts, the Seer walks onto the same
// link (clicking the ground beside the Warden, not the Warden) and joins that fight instead of
// opening its own; both fight it out, the Warden hands the Seer its Dew Draught and the Seer gives
// the Warden gold; the Seer goes back to the campfire alone, does nothing and falls to its toad;
// both go to the Greenhollow Well (which raises the fallen Seer), play a game of the Lantern Fair
// (slots, Let's Make Pi!) by its menu and the Game button, leave the world by the File menu to the
// main menu, and come back with their vessas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "../client/session/raw_peer_lines.h"
#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "evergreen_steps.h"
#include "fight_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

const std::string kLogSettings = std::string(kChatLogOn) + kBattleLogOn;
constexpr int kFightMs = 60000;
constexpr char kCampfire[] = "Old Campfire";
constexpr char kBattleOver[] = "The battle is over";
constexpr char kAfterWinLine[] = "The toads settle back into the moss, grumbling.";
constexpr char kWell[] = "The Greenhollow Well";
constexpr char kWellLine[] = "You drink deep. Every ache and scratch is gone.";
constexpr char kFair[] = "The Lantern Fair";
constexpr char kFairLine[] = "Lanterns sway over trestle tables.";
// The Fair's menu: the slots first, Let's Make Pi! third; each game's close box.
constexpr int kSlotsEntry = 1, kPiEntry = 3;
constexpr char kSlotsCloseBox[] = "301 12";
constexpr char kOwnGold[] = "80 560";  // "Acorns: ..." under the HP and MP bars
constexpr char kThanks[] = "here you are, Alder";
constexpr int kOfferedGold = 100;  // what the amount box offers first
// What the Warden hands over: the second row of its items sorted by name, its one Dew Draught,
// unless the toad left it a Bark Jerkin, which sorts above the Draught. Each with what the world asks
// for it.
struct Ware {
    int id;
    std::string name;
    int price;
};
const Ware kDraught{1, "Dew Draught", 15};
const Ware kJerkin{4, "Bark Jerkin", 80};
constexpr char kForYou[] = "a draught for you, Bryn";
constexpr char kRaisedLine[] = "The water finds you where you lie, and breath comes back.";
constexpr char kBrynFell[] = "Bryn has been killed.";
// Beside the Warden on the link: three map units east is outside the pointer's reach of it.
constexpr int kBesideHost = 3;
// B waits a little north of the link, out of A's way, says so, and steps onto the link once A's
// fight is on; A sets out once it has heard B.
constexpr int kNorthOfLink = 12;
constexpr char kWaiting[] = "waiting by the fire";
// B speaks once both legs of its walk there have had the time to end.
constexpr int kWalkedThereMs = kMenuSettleMs + 2 * kLegMs + 3000;

std::string Seen(const Client& a, const Client& b, const kep_test::KepProcess& kep) {
    return "\n--- A trace\n" + TraceOf(a) + "\n--- B trace\n" + TraceOf(b) + "\n--- A chat\n" +
           Read(a, ChatLogName()) + "\n--- B chat\n" + Read(b, ChatLogName()) + "\n--- A battle\n" +
           Read(a, BattleLogName()) + "\n--- B battle\n" + Read(b, BattleLogName()) + "\n--- kep\n" +
           kep.Output();
}

// The trace shows the screen again after the place `from` of it.
std::size_t ScreenAfter(const Client& c, std::size_t from, int mode) {
    const std::string trace = TraceOf(c);
    return from >= trace.size() ? std::string::npos : trace.find(Screen(mode), from);
}

// Leaves the fight's scene by its Exit button once the fight is over, then the world by the File
// menu; back on the main menu the test's cue "again" plays on, and each screen after it waits for
// the test's cue of that screen (the trace names every screen since the start).
// After the fight: the Well heals, the Fair's menu offers a game that the Game button opens (its
// window named `game`, closed by its box at `closeBox`), and the player leaves the Fair.
std::string HealAndPlay(int entry, const std::string& game, const std::string& closeBox, int from) {
    return WalkBetween(kMenuSettleMs + from, kCampfire, kWell) + WaitInFile(ChatLogName(), kWellLine) +
           At(kMenuSettleMs, std::string("click ") + kExitSceneButton) +
           WalkBetween(kMenuSettleMs + 2000, kWell, kFair) + WaitInFile(ChatLogName(), kFairLine) +
           PickMenuEntry(kMenuSettleMs, entry) + PressGameButton(kMenuSettleMs + 3000) + WaitForWindow(game) +
           Shot(kMenuSettleMs, "game.png") + At(kMenuSettleMs + 500, "click " + closeBox) +
           At(kMenuSettleMs + 1500, std::string("click ") + kExitSceneButton);
}

// Once it holds the host's Draught, the guest gives the host gold: a click on its gold under the bars
// asks how much (Enter takes what it offers), and clicks over the ground from the right, where the
// players stand, give it to the first player met (a click on the own figure does nothing); the
// clicks after the gift walk the guest, so it gives only after it has been handed the Draught.
std::string GiveGoldToHost() {
    std::string s = At(kMenuSettleMs, std::string("click ") + kOwnGold) + WaitForWindow("Amount") +
                    At(kPaintMs, "key enter");
    int t = kPaintMs + 500;
    for (int x = kGroundRight; x >= kGroundLeft; x -= kGroundStep)
        for (int y = kGroundTop; y <= kGroundBottom; y += kGroundStep, t += kDenseClickMs)
            s += At(t, "click " + std::to_string(x) + " " + std::to_string(y));
    return s + Say(t + 500, kThanks);
}

// After the fight the host hands the guest its Dew Draught while the guest stands where it fought,
// right of the host. A right click on the ground walks even with a panel open: the host steps to the
// far left of the scene, away from the guest, so that clicks over the ground from the right meet the
// guest first (a click on the own figure would drink it). F4 shows the items and a click on the
// Draught's row picks it. The sweep starts once the host is asked for its action again (the fight's
// last clicks spent a prompt); once given, the host holds none and the clicks that follow do nothing
// (unless the toad left it a second Draught).
constexpr int kPromptAgainMs = 5000;
constexpr char kFarLeftGround[] = "30 300";
constexpr char kItemsDraughtRow[] = "580 326";  // the items sorted by name: Acorn Cap, Dew Draught, ...
std::string GiveDraughtToGuest() {
    std::string s = At(kMenuSettleMs, std::string("rclick ") + kFarLeftGround) +
                    At(kPromptAgainMs, "key f4") +
                    At(kPromptAgainMs + 2 * kPaintMs, std::string("click ") + kItemsDraughtRow) +
                    Shot(kPromptAgainMs + 3 * kPaintMs, "draught.png");
    int t = kPromptAgainMs + 4 * kPaintMs;
    for (int x = kGroundRight; x >= kGroundLeft; x -= kGroundStep)
        for (int y = kGroundTop; y <= kGroundBottom; y += kGroundStep, t += kDenseClickMs)
            s += At(t, "click " + std::to_string(x) + " " + std::to_string(y));
    return s + Say(t + 500, kForYou);
}

// Back on the map by the campfire, the guest steps off the link and onto it again: alone now, it
// opens the campfire's fight of its own, does nothing and falls to the toad; once fallen it leaves.
std::string FallAtTheCampfire(const Client& c) {
    return WalkBy(kMenuSettleMs, 0, -kNorthOfLink) + WalkBy(kMenuSettleMs + kLegMs, 0, kNorthOfLink) +
           WaitForCue(c, "alone") + WaitInFile(BattleLogName(), kBrynFell) + Shot(kPaintMs, "fallen.png") +
           At(kMenuSettleMs + 2000, std::string("click ") + kExitSceneButton) + WaitForCue(c, "risen map");
}

// Only the host presses Exit, once the guest has given its gold: its leaving sends the guest back
// to the map. The guest waits for the Draught before its gold sweep, whose clicks would walk it.
std::string LeaveAndComeBack(const Client& c, bool host, const std::string& playing) {
    return WaitInFile(BattleLogName(), kBattleOver) +
           (host ? WaitInFile(ChatLogName(), kAfterWinLine) + GiveDraughtToGuest() +
                       WaitInFile(ChatLogName(), kThanks) +
                       At(kMenuSettleMs, std::string("click ") + kExitSceneButton)
                 : WaitInFile(ChatLogName(), kForYou) + GiveGoldToHost()) +
           WaitForCue(c, "map") + (host ? "" : FallAtTheCampfire(c)) + playing + WaitForCue(c, "map again") +
           LeaveWorldScript(kMenuSettleMs) + WaitForCue(c, "menu") +
           Shot(kMenuSettleMs, c.programFolder / "main_menu.png") + At(kMenuSettleMs + 500, "click 250 185") +
           WaitForWindow("Terminal Emulator") + At(kPaintMs, "click \"Play Game\"") + WaitForCue(c, "list") +
           At(kMenuSettleMs, "click 230 198") + WaitForCue(c, "story") + At(kMenuSettleMs, "click 400 300") +
           WaitForCue(c, "picker") + At(kMenuSettleMs, std::string("click ") + kPickerFirstRow) +
           // The question on Gaiea was answered at the first incarnation and is not asked again.
           At(kMenuSettleMs + 1500, std::string("click ") + kIncarnateButton);
}

// Gives the cues of LeaveAndComeBack as the client reaches each screen; false when one never came.
// The guest's way has its fall at the campfire between the shared fight and the Well.
bool CueTheWayBack(const Client& c, bool host) {
    std::size_t at = 0;
    const auto next = [&](int mode, const char* cue) {
        const bool seen = Eventually([&] { return ScreenAfter(c, at, mode) != std::string::npos; });
        if (!seen) return false;
        at = ScreenAfter(c, at, mode) + 1;
        Cue(c, cue);
        return true;
    };
    // The scene first, then the map it returns to.
    constexpr int kScene = 7;
    // The Well and the Fair are scenes of the own; the map shows again after the Fair.
    return next(kScene, "scene") && next(kWorldMapScreen, "map") &&
           (host || (next(kScene, "alone") && next(kWorldMapScreen, "risen map"))) && next(kScene, "well") &&
           next(kWorldMapScreen, "between") && next(kScene, "fair") && next(kWorldMapScreen, "map again") &&
           next(kMainMenuScreen, "menu") && next(kWorldListScreen, "list") && next(kStoryScreen, "story") &&
           next(kVessaPickScreen, "picker");
}

TEST(EvergreenEvening, AWardenAndASeerFightAtTheCampfireLeaveToTheMainMenuAndComeBack) {
    ASSERT_TRUE(FindValeLink(kCampfire).found && FindValeLink(kStartLink).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    // A hosts once B is on the map; B walks up once A's scene shows.
    const std::string scriptA =
        PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") + WaitInFile(ChatLogName(), kWaiting) +
        WalkToOldCampfire(kPaintMs) + WaitInTrace(Screen(kSceneScreen)) +
        SweepGround(kMenuSettleMs, kFightMs) +
        LeaveAndComeBack(a, true, HealAndPlay(kSlotsEntry, "Slots", kSlotsCloseBox, 0));
    NewVessaSteps seer;
    seer.afterName = ChooseSecondClass(kPaintMs + 350);
    const std::string scriptB =
        PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
        IncarnateScript("Bryn", kMenuSettleMs, {}, seer) +
        WalkFromStartTo(kMenuSettleMs, kCampfire, kBesideHost, -kNorthOfLink) +
        Say(kWalkedThereMs, kWaiting) + WaitInFile(TraceFile(a), Screen(kSceneScreen)) +
        WalkBy(kPaintMs, 0, kNorthOfLink) + WaitInTrace(Screen(kSceneScreen)) +
        SweepGround(kMenuSettleMs, kFightMs) +
        LeaveAndComeBack(b, false, HealAndPlay(kPiEntry, "Let's Make Pi!", kPiCloseBox, 3000));
    Launch(a, kSerialA, scriptA, kep.Port(), kTraceDispatch, kLogSettings);
    Launch(b, kSerialB, scriptB, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());

    // B joins A's scene: its actor is in A's table; B opened no scene of its own.
    const std::string hexB = packet_test::Hex8(kSerialB);
    const bool joined = Eventually([&] { return ActorSlotOf(LastActorLines(TraceOf(a)), hexB) >= 0; });
    const std::optional<Hero> bornA = SavedHero(a, "Alder"), bornB = SavedHero(b, "Bryn");
    const bool ended = joined && BothHold(a, b, BattleLogName(), kBattleOver, 2 * kRunLimitMs);
    bool backA = false, backB = false;
    if (ended) {
        std::thread other([&] { backB = CueTheWayBack(b, false); });
        backA = CueTheWayBack(a, true);
        other.join();
    }
    const bool back = backA && backB;
    const bool again = back && WaitForTraces(a, IncarnatedLine("Bryn"), b, IncarnatedLine("Alder"));
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    const std::string seen = Seen(a, b, kep);
    ASSERT_TRUE(joined) << "B never joined A's fight" << seen;
    ASSERT_TRUE(ended) << seen;
    ASSERT_TRUE(back) << seen;
    EXPECT_TRUE(again) << seen;
    // Each fought, drank at the Well and played at the Fair; B is the Seer it was made.
    for (const Client* c : {&a, &b}) {
        const std::string chat = Read(*c, ChatLogName());
        EXPECT_TRUE(Holds(chat, kWellLine)) << seen;
        EXPECT_TRUE(Holds(chat, "the Game button")) << seen;
    }
    const std::optional<Hero> alder = SavedHero(a, "Alder"), bryn = SavedHero(b, "Bryn");
    ASSERT_TRUE(alder && bryn) << seen;
    EXPECT_EQ(alder->classNumber, 1);
    EXPECT_EQ(bryn->classNumber, 2);
    // B's gold reached A: A has what it was born with, what the fight paid it and B's gift.
    int earned = 0, xp = 0;
    const std::string battleA = Read(a, BattleLogName());
    const std::size_t paid = battleA.find("You earn ");
    if (paid != std::string::npos)
        std::sscanf(battleA.c_str() + paid, "You earn %d Acorns and %d exp.", &earned, &xp);
    ASSERT_TRUE(bornA && bornB) << seen;
    EXPECT_EQ(alder->gold, bornA->gold + earned + kOfferedGold) << seen;
    // A's Draught (or the Jerkin over it) went to B. A vessa's record counts what it gives at its
    // price, less what it is given: once B's gold is added back, A's tells how many it gave, and
    // B's has each one's price off the gold it gave. A vessa carries at most its level + 1 of an
    // item, so when the toad left B a Draught of its own a gift can find B's hands full. When it
    // left A one, A had a second for the sweep's later clicks to give as well, or to drink where
    // they met A's own figure; either way A holds at most what it did not give.
    const std::string chatA = Read(a, ChatLogName());
    const Ware& ware = Holds(chatA, "You found a " + kJerkin.name) ? kJerkin : kDraught;
    const std::string found = "You found a " + ware.name;
    const int heldA = bornA->itemCounts[ware.id] + Count(chatA, found);
    const int givenWorth = alder->goldGiven - bornA->goldGiven + kOfferedGold;
    const int given = givenWorth / ware.price;
    EXPECT_EQ(givenWorth, given * ware.price) << ware.name << seen;
    EXPECT_GE(given, 1) << ware.name << seen;
    EXPECT_LE(given, heldA) << ware.name << seen;
    EXPECT_LE(alder->itemCounts[ware.id], heldA - given) << ware.name << seen;
    const int foundByB = Count(Read(b, ChatLogName()), found);
    EXPECT_EQ(bryn->itemCounts[ware.id],
              std::min(bornB->itemCounts[ware.id] + foundByB + given, bryn->level + 1))
        << ware.name << seen;
    EXPECT_EQ(bryn->goldGiven, kOfferedGold - given * ware.price) << ware.name << seen;
    // After the fight the sweeps' clicks on the friend beside one were refused on the screen, not
    // sent as blows that the rule then turned aside: no battle log tells of one.
    for (const Client* c : {&a, &b}) {
        const std::string battle = Read(*c, BattleLogName());
        EXPECT_FALSE(Holds(battle, "Alder's hit points are unchanged") ||
                     Holds(battle, "Bryn's hit points are unchanged"))
            << seen;
    }
    // B fell alone at the campfire: the chat named its killer, its vessa counts the death, and the
    // Well raised it; A, who did not fall, was only healed.
    const std::string chatB = Read(b, ChatLogName());
    EXPECT_TRUE(Holds(chatB, "*Bryn") && Holds(chatB, "Moss Toad*")) << seen;
    EXPECT_TRUE(Holds(chatB, kRaisedLine)) << seen;
    EXPECT_FALSE(Holds(Read(a, ChatLogName()), kRaisedLine)) << seen;
    EXPECT_EQ(bryn->deaths, bornB->deaths + 1) << seen;
    EXPECT_EQ(alder->deaths, bornA->deaths) << seen;
    // The Well left both whole, whatever the fights took.
    EXPECT_EQ(alder->hitPoints, alder->maxHitPoints);
    EXPECT_EQ(bryn->hitPoints, bryn->maxHitPoints);
    EXPECT_GT(bryn->hitPoints, 0);
}

}  // namespace
