// A LAN player whose program folder holds no world can only quit the session: the game asks, the
// terminal comes back, and once the player disconnects the network chooser opens again over the
// network screen, whose "..Scanning" line slides in beneath it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kChooser[] = "Where would you like to play today?";
constexpr char kTerminal[] = "Terminal Emulator";
// The scanning line's yellow, in the band below the chooser where it comes to rest.
constexpr std::uint32_t kTextYellow = 0xFFFF00;
constexpr int kBandTop = 420, kBandBottom = 520;
constexpr int kScanningSlideMs = 3000;

constexpr int kNetworkScreen = 2;

int YellowInBand(const std::string& png) {
    platform::Surface shot;
    if (!platform::ReadPng(png, shot)) return -1;
    int count = 0;
    for (int y = kBandTop; y < kBandBottom && y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if ((shot.Row32(y)[x] & 0xFFFFFF) == kTextYellow) ++count;
    return count;
}

TEST(LanQuit, QuittingASessionWithoutWorldsShowsTheScanningLineAndTheChooserAgain) {
    Client c;
    c.switches = {"/nothing"};
    std::filesystem::create_directories(c.programFolder / "worlds");
    // The chooser offers what the player picked last time: the LAN.
    std::filesystem::create_directories(c.configHome / "Quill Fen");
    test_support::WriteWholeFile(c.configHome / "Quill Fen/QFNET.ini",
                                 "[Network Settings]\nUDP Port=0\nSolo Play=0\nNetwork Type=3\n");
    const std::string asked = c.configHome / "asked.png";
    // The line is looked for in three pictures a second and a half apart, once it has slid in: a
    // busy machine may draw it late, never early.
    const std::vector<std::string> scanning{c.configHome / "scanning1.png", c.configHome / "scanning2.png",
                                            c.configHome / "scanning3.png"};
    const std::string script =
        WaitInTrace(Screen(kTitleScreen)) + At(kPaintMs, "click 400 300") +
        WaitInTrace(Screen(kMainMenuScreen)) + At(kMenuSettleMs, "click 250 185") +  // "Play now"
        WaitForWindow(kChooser) + At(kPaintMs, "click \"Play Game\"") + WaitForWindow(kTerminal) +
        At(kPaintMs, "click \"Play Game\"") + WaitForWindow("Just quit, huh?") +
        At(kPaintMs, "screenshot " + asked) + At(kPaintMs + 200, "click \"Yes\"") + WaitForWindow(kTerminal) +
        At(kPaintMs, "click \"Disconnect\"") + WaitForWindow(kChooser) +
        At(kScanningSlideMs + kPaintMs, "screenshot " + scanning[0]) +
        At(kScanningSlideMs + kPaintMs + 1500, "screenshot " + scanning[1]) +
        At(kScanningSlideMs + kPaintMs + 3000, "screenshot " + scanning[2]) +
        At(kScanningSlideMs + kPaintMs + 3200, "click \"Cancel\"") + WaitInTrace(Screen(kMainMenuScreen));
    Launch(c, kSerialA, script, 0);
    ASSERT_TRUE(c.child.Valid());
    // Title, main menu, the network screen of "Play now" and of quitting, and the main menu the
    // chooser's Cancel leads to: the world list, quitting as it is set up, is never the screen.
    const std::vector<int> screens{kTitleScreen, kMainMenuScreen, kNetworkScreen, kNetworkScreen,
                                   kMainMenuScreen};
    const bool back = Eventually([&] { return ScreensIn(TraceOf(c)) == screens; });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(back) << TraceOf(c);
    EXPECT_EQ(YellowInBand(asked), 0) << "nothing scans while the world list asks";
    int scanned = 0;
    for (const std::string& shot : scanning) scanned = std::max(scanned, YellowInBand(shot));
    EXPECT_GT(scanned, 0) << "the scanning line under the chooser";
}

}  // namespace
