// A new player's evening in "evergreen" with a friend, on one real kep: a Warden and a Seer are
// made, the Warden walks onto the Old Campfire and its fight starts, the Seer walks onto the same
// link (clicking the ground beside the Warden, not the Warden) and joins that fight instead of
// opening its own; both fight it out, leave the world by the File menu to the main menu, and come
// back with their vessas.
#include <gtest/gtest.h>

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
// Beside the Warden on the link: three map units east is outside the pointer's reach of it.
constexpr int kBesideHost = 3;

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
// Only the host presses Exit: its leaving sends the guest back to the map.
std::string LeaveAndComeBack(const Client& c, bool host) {
    return WaitInFile(BattleLogName(), kBattleOver) + WaitInFile(ChatLogName(), kAfterWinLine) +
           (host ? At(kMenuSettleMs, std::string("click ") + kExitSceneButton) : std::string()) +
           WaitForCue(c, "map") + LeaveWorldScript(kMenuSettleMs) + WaitForCue(c, "menu") +
           Shot(kMenuSettleMs, c.programFolder / "main_menu.png") + At(kMenuSettleMs + 500, "click 250 185") +
           WaitForWindow("Terminal Emulator") + At(kPaintMs, "click 116 491") + WaitForCue(c, "list") +
           At(kMenuSettleMs, "click 280 198") + WaitForCue(c, "story") + At(kMenuSettleMs, "click 400 300") +
           WaitForCue(c, "picker") + At(kMenuSettleMs, std::string("click ") + kPickerFirstRow) +
           At(kMenuSettleMs + 1500, std::string("click ") + kIncarnateButton) +
           WaitForWindow("Place Yourself On Gaiea!") + At(kPaintMs, "click 434 347");
}

// Gives the cues of LeaveAndComeBack as the client reaches each screen; false when one never came.
bool CueTheWayBack(const Client& c) {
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
    return next(kScene, "scene") && next(kWorldMapScreen, "map") && next(kMainMenuScreen, "menu") &&
           next(kWorldListScreen, "list") && next(kStoryScreen, "story") && next(kVessaPickScreen, "picker");
}

TEST(EvergreenEvening, AWardenAndASeerFightAtTheCampfireLeaveToTheMainMenuAndComeBack) {
    ASSERT_TRUE(FindValeLink(kCampfire).found && FindValeLink(kStartLink).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    // A hosts once B is on the map; B walks up once A's scene shows.
    const std::string scriptA = PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") +
                                WaitInFile(TraceFile(b), Screen(kWorldMapScreen)) +
                                WalkToOldCampfire(kPaintMs) + WaitInTrace(Screen(kSceneScreen)) +
                                SweepGround(kMenuSettleMs, kFightMs) + LeaveAndComeBack(a, true);
    NewVessaSteps seer;
    seer.afterName = ChooseSecondClass(kPaintMs + 350);
    const std::string scriptB =
        PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
        IncarnateScript("Bryn", kMenuSettleMs, {}, seer) + WaitInFile(TraceFile(a), Screen(kSceneScreen)) +
        WalkFromStartTo(kMenuSettleMs, kCampfire, kBesideHost) + WaitInTrace(Screen(kSceneScreen)) +
        SweepGround(kMenuSettleMs, kFightMs) + LeaveAndComeBack(b, false);
    Launch(a, kSerialA, scriptA, kep.Port(), kTraceDispatch, kLogSettings);
    Launch(b, kSerialB, scriptB, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());

    // B joins A's scene: its actor is in A's table; B opened no scene of its own.
    const std::string hexB = packet_test::Hex8(kSerialB);
    const bool joined = Eventually([&] { return ActorSlotOf(LastActorLines(TraceOf(a)), hexB) >= 0; });
    const bool ended = joined && BothHold(a, b, BattleLogName(), kBattleOver, 2 * kRunLimitMs);
    bool backA = false, backB = false;
    if (ended) {
        std::thread other([&] { backB = CueTheWayBack(b); });
        backA = CueTheWayBack(a);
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
}

}  // namespace
