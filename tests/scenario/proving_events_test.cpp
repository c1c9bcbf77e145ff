// The scene-script events as a player of the proving yard meets them, on a real kep: the Event
// Hall ends at once, and its timers and a click on its Bellkeeper each enter the script again at
// their labels; what each says is read back from the chat log.
#include <gtest/gtest.h>

#include <string>

#include "../server/relay/kep_fixture.h"
#include "fight_steps.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kHall[] = "The Event Hall";
constexpr char kHallFirst[] = "The hall waits for its bell.";
constexpr char kFirstBell[] = "The bell rings after the end.";
constexpr char kSecondBell[] = "The second bell answers.";
constexpr char kClicked[] = "The Bellkeeper was clicked (actor 1).";

// Where the Bellkeeper stands in the hall's pane, with room for the camera's sway.
constexpr int kKeeperLeft = 380, kKeeperRight = 480, kKeeperTop = 140, kKeeperBottom = 230, kKeeperStep = 10;

// Clicks of `verb` over the Bellkeeper's place, from `at` on.
std::string OverTheKeeper(int at, const std::string& verb) {
    std::string s;
    for (int x = kKeeperLeft; x <= kKeeperRight; x += kKeeperStep)
        for (int y = kKeeperTop; y <= kKeeperBottom; y += kKeeperStep, at += kDenseClickMs)
            s += At(at, verb + " " + std::to_string(x) + " " + std::to_string(y));
    return s;
}

TEST(ProvingEvents, TimersAndAClickEnterTheHallAgainAfterItsEnd) {
    ASSERT_TRUE(FindYardLink(kHall).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // The Bellkeeper answers a right click.
    const std::string script = PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Ivo") +
                               WalkInYard(kMenuSettleMs, kProvingGate, kHall) +
                               WaitInFile(ChatLogName(), kSecondBell) +
                               OverTheKeeper(kMenuSettleMs, "rclick") + WaitInFile(ChatLogName(), kClicked);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    ASSERT_TRUE(WaitForFileText(c.programFolder / ChatLogName(), kClicked)) << Seen(c, kep);
    EXPECT_EQ(Finish(c), 0);

    const std::string hall = ChatFrom(Read(c, ChatLogName()), kHallFirst);
    // The timer's event comes after END: the script was entered again, and once more by the timer
    // that event started; the click entered it at its own label.
    const std::size_t first = hall.find(kFirstBell), second = hall.find(kSecondBell);
    EXPECT_NE(first, std::string::npos) << Seen(c, kep);
    EXPECT_LT(first, second);
    EXPECT_LT(second, hall.find(kClicked));
}

}  // namespace
