// The new-world wizard: its three pages driven to Finish, the world it builds from the template,
// and the names, answers and copies that stop or only report.
#include "editor/create_world.h"

#include <cstdlib>

#include "editor/create_world_dialog.h"
#include "golden_image.h"
#include "headless_editor_fixture.h"
#include "platform/desktop.h"
#include "platform/null_backend.h"
#include "platform/property_sheet.h"
#include "world/game_tables.h"
#include "world/world_loader.h"

namespace {

// Builds new worlds in the test's own folder from a small hand-written template, and checks both
// the files that result and the message boxes met on the way. Some tests drive the wizard through
// a script that fills in each page and presses its buttons; others call the builder, the file copy
// or the world choice dialog directly. The scripted path runs from the name page through the map
// page to Finish, with the map chosen kept in state that outlives one wizard. The last test copies
// the bundled world instead and loads what was built from it.
class CreateWorldTest : public HeadlessEditorTest {
protected:
    void SetUp() override {
        HeadlessEditorTest::SetUp();
        const std::string t = Template();
        // The capitals of MIDI matter: a built world is later read at midi/readme.txt and must
        // hold this folder's text, which proves the match ignores case.
        for (const char* sub : {"art", "maps", "MIDI", "monsters", "scenes", "sfx", "html"})
            Write(t + "/" + sub + "/readme.txt", std::string("About ") + sub + "\r\n");
        // Each file's text carries its own name, so a file copied under the wrong name shows up
        // when the new world is compared.
        for (const char* file : kWorldTemplateFiles) Write(t + "/" + file, std::string("template ") + file);
        Write(t + "/maps/objects.obr", std::string(48, '\1'));
        Write(t + "/maps/objects.bmp", "BM objects");
        picture = folder_ / "my map.jpg";
        const std::string ppm = folder_ / "map.ppm";
        // A binary PPM is a short text header followed by three bytes a pixel, so this 8 by 4
        // picture needs exactly 96 bytes.
        Write(ppm, "P6\n8 4\n255\n" + std::string(8 * 4 * 3, '\x40'));
        // The quotes keep the space in "my map.jpg" from splitting the argument. The test needs
        // cjpeg on the path and stops here without it.
        ASSERT_EQ(std::system(("cjpeg -outfile '" + picture + "' '" + ppm + "'").c_str()), 0);
        // The chosen map outlives a wizard, so one left by an earlier test would make the map page
        // open with a name instead of "No map chosen yet."
        ChosenMapFile().clear();
    }
    void TearDown() override {
        // The script captures a finished test's local variables by reference, so it must not stay
        // installed after that test.
        CreateWorldWizardScript() = nullptr;
        HeadlessEditorTest::TearDown();
    }
    std::string Template() const { return folder_ / "worlds/evergreen"; }
    std::string World(const std::string& name, const std::string& file = "") const {
        return folder_ / ("worlds/" + name + (file.empty() ? "" : "/" + file));
    }
    // Every file of a tree with its bytes.
    static std::map<std::string, std::string> Tree(const std::string& root) {
        // Keys are paths below the root, such as "/maps/objects.obr", so comparing two snapshots
        // finds added, removed and altered files. Empty folders leave no trace in it.
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root))
            if (e.is_regular_file()) files[e.path().string().substr(root.size())] = Read(e.path().string());
        return files;
    }
    std::string picture;
};

TEST_F(CreateWorldTest, TheWizardBuildsTheWorldFromTheTemplate) {
    const auto templateBefore = Tree(Template());
    chosenFile = picture;
    std::vector<std::uint32_t> buttons;
    // The script has to be in place before RunCreateWorldWizard, which returns only once the
    // script has pressed Finish.
    CreateWorldWizardScript() = [&](platform::PropertySheet& sheet) {
        // Read once on arriving at each page, giving the three entries compared below: Next alone,
        // Back with Next, then Back with Finish.
        buttons.push_back(sheet.WizardButtons());
        sheet.GetActivePage()->SetDlgItemText(kIdcNewWorldName, "Riverrun");
        Pump();
        EXPECT_EQ(test_support::CompareWithGolden("data/editor/wizard_name.png", sheet.GetWindowRect()), 0);
        sheet.PressButton(platform::ID_WIZNEXT);
        buttons.push_back(sheet.WizardButtons());
        sheet.GetActivePage()->SendMessage(platform::WM_COMMAND, kIdcBrowseMap, 0);
        Pump();
        EXPECT_EQ(test_support::CompareWithGolden("data/editor/wizard_map.png", sheet.GetWindowRect()), 0);
        sheet.PressButton(platform::ID_WIZNEXT);
        buttons.push_back(sheet.WizardButtons());
        Pump();
        EXPECT_EQ(test_support::CompareWithGolden("data/editor/wizard_build.png", sheet.GetWindowRect()), 0);
        sheet.PressButton(platform::ID_WIZFINISH);
    };
    ASSERT_EQ(RunCreateWorldWizard(nullptr), 1);
    EXPECT_EQ(buttons, (std::vector<std::uint32_t>{platform::PSWIZB_NEXT,
                                                   platform::PSWIZB_BACK | platform::PSWIZB_NEXT,
                                                   platform::PSWIZB_BACK | platform::PSWIZB_FINISH}));
    // The message after the check is evaluated only when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(CurrentWorldName(), "Riverrun");
    for (const char* sub : kWorldSubfolders)
        EXPECT_TRUE(std::filesystem::exists(World("Riverrun", std::string(sub) + "/readme.txt"))) << sub;
    EXPECT_EQ(Read(World("Riverrun", "midi/readme.txt")), "About MIDI\r\n")
        << "sub-folders match without case";
    for (const char* file : kWorldTemplateFiles)
        EXPECT_EQ(Read(World("Riverrun", file)), std::string("template ") + file);
    // The map list is written for the new world: a single entry, number 0 padded to four
    // characters, with the picture renamed after the world rather than kept as "my map.jpg".
    EXPECT_EQ(Read(World("Riverrun", "maps.txt")),
              "   0, \"Riverrun.jpg\", \"Riverrun\", \"Riverrun\", 0\r\n");
    EXPECT_NE(Read(World("Riverrun", "world.ini")).find("name=Riverrun"), std::string::npos);
    EXPECT_EQ(Read(World("Riverrun", "maps/objects.obr")), std::string(48, '\1'));
    EXPECT_EQ(Read(World("Riverrun", "maps/objects.bmp")), "BM objects");
    EXPECT_EQ(Read(World("Riverrun", "maps/Riverrun.jpg")), Read(picture));
    EXPECT_EQ(Tree(Template()), templateBefore) << "the template is never changed";
}

// The author's path through the pages: a bad name stays on page 1, page 2 names the chosen map, and
// a Finish that fails keeps the wizard open with what was chosen.
TEST_F(CreateWorldTest, TheWizardRefusesANameOnItsPageAndKeepsTheMapWhenFinishFails) {
    // A world that already exists, with one file whose text shows afterwards whether the refused
    // Finish touched it.
    Write(World("Taken", "quest.txt"), "mine");
    chosenFile = picture;
    std::vector<std::string> seen;
    CreateWorldWizardScript() = [&](platform::PropertySheet& sheet) {
        auto page = [&sheet] { return sheet.GetActivePage(); };
        // Joined to the worlds folder this name would climb out to "evil" beside it, which is the
        // path checked at the end.
        page()->SetDlgItemText(kIdcNewWorldName, "../evil");
        sheet.PressButton(platform::ID_WIZNEXT);
        EXPECT_NE(page()->GetDlgItem(kIdcNewWorldName), nullptr) << "still on the name page";
        page()->SetDlgItemText(kIdcNewWorldName, "Taken");
        // "Taken" is a plain folder name, so this page lets it through; the existing folder is
        // only asked about at Finish.
        sheet.PressButton(platform::ID_WIZNEXT);
        seen.push_back(page()->GetDlgItemText(kIdcChosenMap));
        page()->SendMessage(platform::WM_COMMAND, kIdcBrowseMap, 0);
        seen.push_back(page()->GetDlgItemText(kIdcChosenMap));
        sheet.PressButton(platform::ID_WIZNEXT);
        // Set before the press, because the question comes up and is answered while Finish is
        // being handled.
        answers = {kAnswerNo};
        sheet.PressButton(platform::ID_WIZFINISH);  // the folder exists and the author says No
        EXPECT_TRUE(sheet.IsWindowVisible()) << "the wizard stays open";
        sheet.PressButton(platform::ID_WIZBACK);
        seen.push_back(page()->GetDlgItemText(kIdcChosenMap));
        sheet.PressButton(platform::ID_WIZBACK);
        page()->SetDlgItemText(kIdcNewWorldName, "Fresh");
        sheet.PressButton(platform::ID_WIZNEXT);
        sheet.PressButton(platform::ID_WIZNEXT);
        sheet.PressButton(platform::ID_WIZFINISH);
    };
    ASSERT_EQ(RunCreateWorldWizard(nullptr), 1);
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("A world name must be one plain folder name"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("There already appears to be a world of this name"), std::string::npos)
        << boxes[1];
    // Read before browsing, after browsing, and after the failed Finish and one step Back; the
    // last two being equal shows the choice survived.
    EXPECT_EQ(seen, (std::vector<std::string>{"No map chosen yet.", "Map: my map.jpg", "Map: my map.jpg"}));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "evil"));
    EXPECT_EQ(Read(World("Taken", "quest.txt")), "mine");
    EXPECT_EQ(CurrentWorldName(), "Fresh");
    EXPECT_EQ(Read(World("Fresh", "maps/Fresh.jpg")), Read(picture));
}

TEST_F(CreateWorldTest, RefusedNamesAndFailedStepsAreReported) {
    Write(World("Taken", "quest.txt"), "mine");
    // An answer of 0 means none is queued, and firstBox need only occur somewhere in the first
    // message. "EverGreen" shows that the template's name is recognised whatever its case.
    struct Case {
        const char* name;
        bool withMap;
        int answer;
        int result;
        const char* firstBox;
    } cases[] = {
        {"", true, 0, 0, "Your world has no name, I cannot continue."},
        {"Nomap", false, 0, 0, "Your world has no map, I cannot continue."},
        {"EverGreen", true, 0, 0, "The world \"evergreen\" is the template"},
        {"..", true, 0, 0, "A world name must be one plain folder name"},
        {"a/b", true, 0, 0, "A world name must be one plain folder name"},
        {" padded", true, 0, 0, "A world name must be one plain folder name"},
        {"Taken", true, kAnswerNo, 0, "There already appears to be a world of this name"},
    };
    for (const Case& c : cases) {
        // Boxes and answers pile up across calls, so both are emptied to keep one case's messages
        // from being taken for the next one's.
        boxes.clear();
        answers.clear();
        if (c.answer) answers.push_back(c.answer);
        EXPECT_EQ(CreateNewWorld(nullptr, c.name, c.withMap ? picture : ""), c.result) << c.name;
        // Stops the test before front() could be used on an empty list.
        ASSERT_FALSE(boxes.empty()) << c.name;
        EXPECT_NE(boxes.front().find(c.firstBox), std::string::npos) << boxes.front();
    }
    EXPECT_EQ(Read(World("Taken", "quest.txt")), "mine") << "No leaves the world untouched";
    EXPECT_FALSE(std::filesystem::exists(World("Nomap")));
    EXPECT_EQ(Read(Template() + "/quest.txt"), "template quest.txt");
}

TEST_F(CreateWorldTest, AMissingReadmeAndAFailedMapCopyOnlyReport) {
    std::filesystem::remove(Template() + "/sfx/readme.txt");
    boxes.clear();
    // The path is not empty, so it passes the check for a missing map and fails only when copied;
    // the result is still 1.
    EXPECT_EQ(CreateNewWorld(nullptr, "Sparse", folder_ / "no such.jpg"), 1);
    // The missing readme accounts for two boxes, one from the copy itself and one saying the build
    // goes on, and the map for the third.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find("readme.txt|Unable to copy file."), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[1],
              "readme.txt|Unable to copy file to new world sub-directory.  Continuing in any case.");
    EXPECT_NE(boxes[2].find("Sparse.jpg|Unable to copy file."), std::string::npos) << boxes[2];
    EXPECT_TRUE(std::filesystem::exists(World("Sparse", "quest.txt")));
}

TEST_F(CreateWorldTest, ACopyOntoItselfIsRefused) {
    EXPECT_EQ(CopyWorldFile("quest.txt", Template(), Template()), 0);
    // Opening a file for writing over itself could empty it before it is read, so the contents are
    // checked as well as the result.
    EXPECT_EQ(Read(Template() + "/quest.txt"), "template quest.txt");
}

TEST_F(CreateWorldTest, TheWorldChoiceEndsWithTheSelectedWorldOrCreate) {
    CCreateWorldDlg choice;
    ASSERT_TRUE(choice.CreateModeless(nullptr));
    EXPECT_FALSE(choice.GetDlgItem(kIdcModifyWorld)->IsWindowEnabled());
    // Called directly because the button is disabled, to check that the handler itself copes with
    // no selection.
    choice.OnModify();
    EXPECT_EQ(choice.worldName, "") << "no selection names no world";
    choice.OnCreate();
    EXPECT_EQ(choice.createNew, 1);
    choice.ShowWindow(platform::SW_SHOW);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/editor/create_world.png", choice.GetWindowRect()), 0);
    choice.DestroyWindow();
}

}  // namespace

namespace {

// Adds nothing to the base fixture, leaving out the hand-written template above, because the test
// below lays down the bundled world in its place.
class TemplateWorldTest : public HeadlessEditorTest {};

TEST_F(TemplateWorldTest, AWorldMadeFromEvergreenLoadsWithTheAuthorsMap) {
    // A recursive copy brings the sub-folders too, and keeps the builder working on the test's
    // folder instead of the game's.
    std::filesystem::copy(test_support::GameDir() + "/worlds/evergreen", folder_ / "worlds/evergreen",
                          std::filesystem::copy_options::recursive);
    const std::string ppm = folder_ / "map.ppm", jpeg = folder_ / "mine.jpg";
    Write(ppm, "P6\n64 32\n255\n" + std::string(64 * 32 * 3, '\x50'));
    ASSERT_EQ(std::system(("cjpeg -outfile '" + jpeg + "' '" + ppm + "'").c_str()), 0);
    ASSERT_EQ(CreateNewWorld(nullptr, "Brook", jpeg), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // The new world's folder has just appeared on disk, so directory listings remembered from
    // before would not contain it when LoadWorld looks.
    platform::path::ForgetCachedListings();
    ASSERT_EQ(LoadWorld("Brook", 0, 1), 1);
    EXPECT_STREQ(SmallTables().maps[0].mapName, "Brook");
    EXPECT_FALSE(SmallTables().maps[1].inUse) << "the template's other maps are gone with its map list";
    // The map takes its size from the author's 64 by 32 picture; unequal sides would reveal a
    // swapped width and height.
    EXPECT_EQ(TheWorldState().mapWidth, 64);
    EXPECT_EQ(TheWorldState().mapHeight, 32);
}

}  // namespace
