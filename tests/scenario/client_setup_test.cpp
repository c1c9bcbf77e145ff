// A player starts the game with "/setup": the set-up helper offers a start menu entry and a desktop
// shortcut. Cancel ends the program with nothing written; OK writes the entries that are ticked,
// each starting the program from its own folder, and the game goes on to its title.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

constexpr char kSetupTitle[] = "Morvane Setup";
constexpr char kDesktopBox[] = "Create a desktop shortcut to Morvane ?";

TEST(ClientSetup, CancelWritesNothingAndOkWritesTheTickedEntriesBeforeTheTitle) {
    test_support::TempDir desktop;
    const test_support::ScopedEnv desktopDir("XDG_DESKTOP_DIR", desktop.Path());
    Client c;
    c.switches = {"/setup"};
    const fs::path shortcut = desktop / "shortcut to Morvane.desktop";
    const fs::path menu = c.configHome / "applications/Morvane";

    // The desktop box unticked, then Cancel: the program ends at once.
    Launch(c, kSerialA,
           WaitForWindow(kSetupTitle) + WaitForWindow("Morvane needs a few settings before its first game.") +
               At(kPaintMs, std::string("click \"") + kDesktopBox + "\"") +
               At(kPaintMs + 500, "click \"Cancel\""),
           0);
    ASSERT_TRUE(c.child.Valid());
    const int cancelled = c.child.WaitForExit(kRunLimitMs);
    c.child.Kill();
    // Ended by itself, without the test's quit.
    EXPECT_NE(cancelled, -1) << TraceOf(c);
    EXPECT_FALSE(fs::exists(shortcut));
    EXPECT_FALSE(fs::exists(menu));

    // Both ticked as they open, then OK.
    fs::remove(TraceFile(c));
    StartScripted(
        c, WaitForWindow(kSetupTitle) + At(kPaintMs, "click \"OK\"") + WaitInTrace(Screen(kTitleScreen)), 0);
    ASSERT_TRUE(c.child.Valid());
    const bool titled = WaitForFileText(TraceFile(c), Screen(kTitleScreen));
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(titled) << TraceOf(c);
    const std::string program = c.programFolder.Path() + "/vessas";
    const std::string entry = test_support::ReadWholeFile(shortcut);
    EXPECT_TRUE(Holds(entry, "Name=Morvane\nComment=Shortcut to the amazing Morvane\nExec=\"" + program +
                                 "\"\nPath=" + c.programFolder.Path() + "\n"))
        << entry;
    EXPECT_EQ(test_support::ReadWholeFile(menu / "Morvane.desktop"), entry);
    const std::string help = test_support::ReadWholeFile(menu / "Morvane Help.desktop");
    EXPECT_TRUE(Holds(help, "Type=Link\nName=Morvane Help\nURL=file://" + c.programFolder.Path() + "/"))
        << help;
}

}  // namespace
