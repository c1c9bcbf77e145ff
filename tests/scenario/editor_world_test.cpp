// A world author's first evening: a new world made in the wizard from a picture of the author's,
// built on disk from the template world, and opened in the editor's hub, whose buttons open the
// link, object, property and quest editors on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "editor_steps.h"
#include "evening_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

TEST(EditorWorld, AWorldMadeInTheWizardIsBuiltOnDiskAndTheEditorsOpenOnIt) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    // The client's own worlds folder, so the new world and any edit stay out of the shared game
    // folder; the template world comes along.
    const std::string worlds = c.programFolder.Path() + "/worlds";
    fs::create_directories(worlds);
    fs::copy(test_support::GameDir() + "/worlds/evergreen", worlds + "/evergreen",
             fs::copy_options::recursive);
    const std::string picture = ValeMapPicture();
    // The quest editor last (wider than the default screen, it opens fitted to it); the property
    // editor, which works on the quest editor's text, is not reached from here.
    const std::string script =
        NewWorldByWizardScript("Testland", picture) + OpenEditorScript("Links", "Link Editor") +
        OpenEditorScript("Objects", "Object Editor") + OpenEditorScript("Edit", "Quest Editor - quest.txt") +
        Shot(kPaintMs, "editors_open.png");
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    // The script's last line is met only once every editor has shown.
    const bool opened = Eventually([&] { return fs::exists(c.programFolder / "editors_open.png"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(opened) << TraceOf(c);
    const std::string world = worlds + "/Testland/";
    EXPECT_EQ(test_support::ReadWholeFile(world + "maps/Testland.jpg"), test_support::ReadWholeFile(picture));
    EXPECT_TRUE(Holds(test_support::ReadWholeFile(world + "maps.txt"), "\"Testland.jpg\", \"Testland\""));
    EXPECT_TRUE(Holds(test_support::ReadWholeFile(world + "world.ini"), "name=Testland"));
    EXPECT_EQ(test_support::ReadWholeFile(world + "quest.txt"),
              test_support::ReadWholeFile(worlds + "/evergreen/quest.txt"));
    // What the quest file includes comes along, and the monsters' pictures: the world plays.
    for (const char* file : {"classes.txt", "scenes/glades.txt", "monsters/mosstoad.bmp"})
        EXPECT_EQ(test_support::ReadWholeFile(world + file),
                  test_support::ReadWholeFile(worlds + "/evergreen/" + file))
            << file;
    EXPECT_NE(test_support::ReadWholeFile(world + "maps.txt"),
              test_support::ReadWholeFile(worlds + "/evergreen/maps.txt"))
        << "the new world's own map list stays";
}

}  // namespace
