// The world search as a player uses it from the main menu: a local web site lists a world the
// player lacks; a click on its row fetches its INFO file, "Download Selected World" fetches its
// archive, which is installed into the worlds folder, and the window closes back to the main menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_site.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

constexpr char kCheckOnLineRow[] = "200 110";
// The list's first row on the headless desktop, once the window has centred itself.
constexpr char kFirstRow[] = "100 163";
constexpr char kQuest[] = "+CREDITS\r\nBramble Reach, by a tester\r\n-CREDITS\r\n";

bool MakeZip(const std::string& out, const std::string& args) {
    const std::string command = "python3 " + test_support::SourceDir() +
                                "/tests/client/editor/make_zip.py '" + out + "' " + args + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(WorldInstall, AListedWorldIsDownloadedFromTheSiteAndInstalledIntoTheWorldsFolder) {
    GameSite site;
    ASSERT_GT(site.Port(), 0);
    site.Put("MvnWorlds.ini",
             "[directory]\r\nnum_worlds=1\r\n[World1]\r\nname=bramble\r\nversion=1.5\r\nini_url=" +
                 site.Url("/bramble.txt") + "\r\nzip_url=" + site.Url("/bramble.zip") + "\r\n");
    site.Put("bramble.txt", "[world]\r\nname=bramble\r\nversion=1.5\r\nstatus=Fresh\r\n");
    // Larger than the 10,000 bytes below which a download is taken for a web site's refusal page.
    ASSERT_TRUE(MakeZip(site.Folder() / "bramble.zip", std::string("--entry quest.txt '") + kQuest +
                                                           "' --entry maps/reach.obl x --pad 12000"));
    Client c;
    c.switches = {"/nothing"};
    const fs::path worlds = OwnWorldsWithEvergreen(c.programFolder.Path());
    const std::string script =
        WaitInTrace(Screen(kTitleScreen)) + At(kPaintMs, "click 400 300") +
        WaitInTrace(Screen(kMainMenuScreen)) + At(kMenuSettleMs, std::string("click ") + kCheckOnLineRow) +
        WaitForWindow("Search For New Worlds") +
        WaitForWindow("Got list of worlds, click on one for more info.") +
        At(kPaintMs, std::string("click ") + kFirstRow) + WaitForWindow("Got a new world version info.") +
        At(kPaintMs, "click \"Download Selected World\"");
    Launch(c, kSerialA, script, 0, kTraceDispatch,
           "[Preferences]\nworldListUrl=" + site.Url("/MvnWorlds.ini") + "\n");
    ASSERT_TRUE(c.child.Valid());
    const std::vector<int> screens{kTitleScreen, kMainMenuScreen, kMainMenuScreen};
    const bool back = Eventually([&] { return ScreensIn(TraceOf(c)) == screens; });
    EXPECT_EQ(Finish(c), 0);
    EXPECT_TRUE(back) << "the installed world closed the window back to the main menu\n" << TraceOf(c);
    EXPECT_EQ(test_support::ReadWholeFile(worlds / "bramble/quest.txt"), kQuest);
    EXPECT_TRUE(fs::exists(worlds / "bramble/maps/reach.obl"));
    // The INFO file's status is what the list showed, and is remembered for the next search.
    const std::string cache = Read(c, "save/worldCache.ini");
    EXPECT_TRUE(Holds(cache, "status=Fresh")) << cache;
    EXPECT_TRUE(Holds(cache, "version=1.5")) << cache;
}

}  // namespace
