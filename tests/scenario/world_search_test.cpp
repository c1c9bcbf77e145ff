// The main menu's "Check On-Line for New Worlds", clicked as a player clicks it: the search window
// shows with the list's fetch answered, and closing it brings the main menu back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scenario_clients.h"

namespace {

using namespace scenario;

// Where the first row stands once it has slid in on the 800 x 600 desktop.
constexpr char kCheckOnLineRow[] = "200 110";
// Nothing listens there: the fetch fails at once, without the network.
constexpr char kNoListSetting[] = "[Preferences]\nworldListUrl=http://127.0.0.1:1/MvnWorlds.ini\n";

TEST(WorldSearch, TheMainMenusCheckOnLineRowOpensTheSearchWindowAndClosingItComesBack) {
    Client c;
    c.switches = {"/nothing"};
    const std::string script = WaitInTrace(Screen(kTitleScreen)) + At(kPaintMs, "click 400 300") +
                               WaitInTrace(Screen(kMainMenuScreen)) +
                               At(kMenuSettleMs, std::string("click ") + kCheckOnLineRow) +
                               WaitForWindow("Search For New Worlds") +
                               WaitForWindow("Failed to get list of worlds.") + At(kPaintMs, "key escape");
    Launch(c, kSerialA, script, 0, kTraceDispatch, kNoListSetting);
    ASSERT_TRUE(c.child.Valid());
    const std::vector<int> screens{kTitleScreen, kMainMenuScreen, kMainMenuScreen};
    const bool back = Eventually([&] { return ScreensIn(TraceOf(c)) == screens; });
    EXPECT_EQ(Finish(c), 0);
    EXPECT_TRUE(back)
        << "the search window showed, said the list failed, and Escape led back to the main menu\n"
        << TraceOf(c);
}

}  // namespace
