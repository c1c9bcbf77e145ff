// A new player's first incarnation with the help file beside the game: the Quickstart page shows
// in the in-game browser, "Back To Game" returns to the map, and the vessa walks on from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "evergreen_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

constexpr int kWebPageScreen = 11;

TEST(EvergreenQuickstart, TheFirstIncarnationShowsTheQuickstartPageAndBackToGameReturnsToTheMap) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    MakeProgramFolder(c.programFolder.Path());
    InstallHelpPages(c.programFolder.Path());
    // The browser's status line says "Done" once the page is drawn. Once back on the map, the walk
    // onto the Old Campfire opens its scene.
    const std::string script =
        PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") + WaitInTrace(Screen(kWebPageScreen)) +
        WaitForWindow("Done") + Shot(kPaintMs, c.programFolder / "quickstart.png") +
        At(kPaintMs + 500, "click \"Back To Game\"") + WalkFromStartTo(kMenuSettleMs, "Old Campfire") +
        WaitInTrace(Screen(kSceneScreen));
    WriteClientSettings(c.configHome.Path(), kSerialA);
    StartScripted(c, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool scene = Eventually([&] { return Holds(TraceOf(c), Screen(kSceneScreen)); });
    EXPECT_EQ(Finish(c), 0);
    const std::string trace = TraceOf(c);
    ASSERT_TRUE(scene) << trace;
    // The page came once the map was reached, and the map came back after it.
    const std::size_t map = trace.find(Screen(kWorldMapScreen));
    const std::size_t page = trace.find(Screen(kWebPageScreen));
    ASSERT_TRUE(map != std::string::npos && page != std::string::npos && map < page) << trace;
    EXPECT_NE(trace.find(Screen(kWorldMapScreen), page), std::string::npos) << trace;
    // Counted, so that it shows on the first three incarnations only.
    EXPECT_TRUE(Holds(test_support::ReadWholeFile(fs::path(c.configHome.Path()) / "Quill Fen" / "vessas.ini"),
                      "numIncarnations=1"));
}

}  // namespace
