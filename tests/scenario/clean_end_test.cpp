// A player who found a server in the browser and chose its world quits without leaving first: by
// the game's own quit or by a signal from outside, the client ends with status 0 and no error.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "fight_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

// The browser's list: the first row, then CONNECT.
constexpr char kFirstServerRow[] = "105 192";
constexpr char kConnectButton[] = "\"CONNECT\"";

// Title, "Play now", the server in the browser once it has answered a ping, its world.
std::string BrowseAndChooseWorldScript(const kep_test::KepProcess& game) {
    return WaitInTrace(Screen(kTitleScreen)) + At(kPaintMs, "click 400 300") +
           WaitInTrace(Screen(kMainMenuScreen)) + At(kMenuSettleMs, "click 250 185") +
           WaitForWindow("Public KEP Servers") +
           WaitInFile(game.Folder() + "/out.txt", "Got ping from client") +
           At(kMenuSettleMs, std::string("click ") + kFirstServerRow) +
           At(kMenuSettleMs + 500, std::string("click ") + kConnectButton) + PickWorldScript() +
           WaitInTrace(Screen(kStoryScreen));
}

TEST(CleanEnd, AQuitAfterABrowserSessionEndsTheClientWithoutAnError) {
    struct Way {
        const char* name;
        int signal;  // 0: the game's own quit
    } ways[] = {{"quit", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    kep_test::Master master = kep_test::StartMaster();
    ASSERT_GT(master.kep->Port(), 0) << master.kep->Output();
    kep_test::KepProcess game{
        {"/listen=0", "/master=127.0.0.1:" + std::to_string(master.port), "/name=Hall One"}};
    ASSERT_TRUE(game.WaitFor("Got UDP Response from Master Server")) << game.Output();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Client c;
        c.switches = {"/kep"};
        c.outputFile = c.configHome / "output.txt";
        fs::create_directories(fs::path(c.configHome.Path()) / "Quill Fen");
        test_support::WriteWholeFile(c.configHome / "Quill Fen/QFNET.ini",
                                     "[Network Settings]\nUDP Port=0\nKepMaster_Server=127.0.0.1:" +
                                         std::to_string(master.port) + "\n");
        Launch(c, kSerialA, BrowseAndChooseWorldScript(game), game.Port());
        ASSERT_TRUE(c.child.Valid());
        const bool chosen = WaitForFileText(TraceFile(c), Screen(kStoryScreen));
        int status = -1;
        if (way.signal == 0) {
            status = Finish(c);
        } else {
            c.child.Signal(way.signal);
            status = c.child.WaitForExit(kRunLimitMs);
        }
        const std::string output = test_support::ReadWholeFile(c.outputFile);
        EXPECT_TRUE(chosen) << TraceOf(c) << game.Output();
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
        EXPECT_EQ(output.find("ERROR: AddressSanitizer"), std::string::npos) << output;
    }
}

// Ctrl+C or SIGTERM on a vessa that walked since it came in: the record on disk is where it
// stands, not where the last save left it.
TEST(CleanEnd, ASignalSavesTheIncarnatedVessaWhereItStands) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        kep_test::KepProcess kep{{"/listen=0"}};
        ASSERT_GT(kep.Port(), 0);
        Client c;
        const std::string walked = c.configHome / "walked.png";
        Launch(c, kSerialA,
               PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") + WalkBy(kMenuSettleMs, 12, 0) +
                   At(kMenuSettleMs + kWalkEndsMs, "screenshot " + walked),
               kep.Port());
        ASSERT_TRUE(c.child.Valid());
        const bool onMap = WaitForFileText(TraceFile(c), Screen(kWorldMapScreen));
        const std::optional<Hero> cameIn = onMap ? SavedHero(c, "Alder") : std::nullopt;
        const bool stopped = Eventually([&] { return fs::exists(walked); });
        c.child.Signal(signal);
        EXPECT_EQ(c.child.WaitForExit(kRunLimitMs), 0);
        ASSERT_TRUE(onMap && stopped) << TraceOf(c);
        ASSERT_TRUE(cameIn.has_value());
        const std::optional<Hero> left = SavedHero(c, "Alder");
        ASSERT_TRUE(left.has_value());
        EXPECT_NE(left->x, cameIn->x) << "saved where it walked to";
    }
}

}  // namespace
