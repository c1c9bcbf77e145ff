// A world author's evening in a new world: two links placed one after the other, each with its own
// fields and the first with a camp picture chosen from its list; a monster's level changed and
// another file chosen with the mouse while the change is unsaved; a note typed by hand and then a
// property applied; a broken scene script reloaded and its faults shown with their files and
// lines. The program must live through all of it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "editor_steps.h"
#include "evening_steps.h"
#include "play/map/map_records.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

// The link editor's camp list on the 800x600 screen.
constexpr char kCampList[] = "509 363";
// The camp list's first row once it is dropped ("fight", the game folder's camp picture).
constexpr char kCampFirstRow[] = "509 383";

TEST(EditorEvening, LinksPlacedOneAfterTheOtherKeepTheirOwnFieldsAndTheCampPictureChosenByMouse) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    OwnWorldsWithEvergreen(c.programFolder.Path());
    // The game folder's camp pictures, which the camp list offers beside the world's own.
    fs::create_directory_symlink(fs::path(test_support::GameDir()) / "scenes", c.programFolder / "scenes");
    const std::string obl = "worlds/Testland/maps/Testland.obl";
    const std::string script =
        NewWorldByWizardScript(kWorld, ValeMapPicture()) + OpenEditorScript("Links", "Link Editor") +
        At(kPaintMs, std::string("click ") + kMapSpot) + WaitForWindow("Select New Image For Link") +
        At(kPaintMs, "click \"OK\"") + WaitForWindow("Link: 0") +
        At(kPaintMs, std::string("click ") + kNameBox) + At(kPaintMs + 300, "text \"Mossy Gate\"") +
        At(kPaintMs + 800, std::string("click ") + kTargetNumberBox) + At(kPaintMs + 1100, "key end") +
        At(kPaintMs + 1300, "key backspace") + At(kPaintMs + 1500, "text \"7\"") +
        NextEntryOf(kPaintMs + 2000, kKindList) + NextEntryOf(kPaintMs + 3000, kMonsterGroupList) +
        // The camp picture taken by a click in its dropped list: the preview opens over the list.
        At(kPaintMs + 4000, std::string("click ") + kCampList) + Shot(kPaintMs + 4500, "camp_dropped.png") +
        At(kPaintMs + 5000, std::string("click ") + kCampFirstRow) + WaitForWindow("Preview - fight.jpg") +
        Shot(kPaintMs, "camp_chosen.png") +
        // The second link placed while the first one's fields are still unsaved.
        At(kPaintMs + 500, std::string("click ") + kOtherMapSpot) +
        WaitForWindow("Select New Image For Link") + At(kPaintMs, "click \"OK\"") + WaitForWindow("Link: 1") +
        At(kPaintMs, std::string("click ") + kNameBox) + At(kPaintMs + 300, "text \"Fern Steps\"") +
        At(kPaintMs + 1000, "click \"Save Changes\"") + WaitInFile(obl, "Fern Steps") +
        Shot(kPaintMs, "links_saved.png");
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool saved = Eventually([&] { return fs::exists(c.programFolder / "links_saved.png"); });
    EXPECT_EQ(Finish(c), 0) << "the program lived through the camp list and the preview";
    ASSERT_TRUE(saved) << TraceOf(c);
    const std::vector<MapLink> links = ReadLinks(c.programFolder / obl);
    ASSERT_EQ(links.size(), std::size_t(kMapLinks));
    EXPECT_STREQ(links[0].locationName, "Mossy Gate");
    EXPECT_EQ(links[0].targetNumber, 7);
    EXPECT_EQ(links[0].kind, 1);
    EXPECT_EQ(links[0].monsterGroup, 1);
    EXPECT_STRNE(links[0].campBackground, "") << "the camp picture chosen stays with its link";
    EXPECT_EQ(links[1].inUse, 1);
    EXPECT_STREQ(links[1].locationName, "Fern Steps");
    EXPECT_EQ(links[1].targetNumber, 0);
    EXPECT_STREQ(links[1].campBackground, "");
}

// The property editor over the hub: the moss toad's row, the level's row, the value's editor, the
// file list and its dropped list's second row ("Items").
constexpr char kMossToadRow[] = "85 105";
constexpr char kLevelRow[] = "470 114";
constexpr char kValueEditor[] = "550 261";
constexpr char kFileList[] = "100 45";
constexpr char kItemsRow[] = "100 78";

// The moss toad picked at `at`, its level chosen and typed over with 5.
std::string MossToadsLevelTo5(int at) {
    return At(at, std::string("click ") + kMossToadRow) +
           WaitForWindow("Properties for object #1 (Moss Toad)") +
           At(kPaintMs, std::string("click ") + kLevelRow) +
           WaitForWindow("Enter a new numeric value. (between 0 and 32000)") +
           At(kPaintMs, std::string("click ") + kValueEditor) + At(kPaintMs + 200, "key end") +
           At(kPaintMs + 300, "key backspace") + At(kPaintMs + 500, "text \"5\"") +
           At(kPaintMs + 800, "key enter");
}

TEST(EditorEvening, AChangedMonsterIsSavedWhenAnotherFileIsChosenByMouseInTheFileList) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    OwnWorldsWithEvergreen(c.programFolder.Path());
    const std::string script =
        MonstersInThePropertyEditorScript() + MossToadsLevelTo5(kPaintMs) +
        // "Items" taken by a click in the dropped list: the question about the changed file opens
        // from inside that click.
        At(kPaintMs + 1500, std::string("click ") + kFileList) + Shot(kPaintMs + 2000, "files_dropped.png") +
        At(kPaintMs + 2500, std::string("click ") + kItemsRow) + WaitForWindow("monsters.txt) Has Changed") +
        Shot(kPaintMs, "asked.png") + At(kPaintMs + 500, "click \"Yes\"") + WaitForWindow("File: items.txt") +
        Shot(kPaintMs, "switched.png");
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool switched = Eventually([&] { return fs::exists(c.programFolder / "switched.png"); });
    EXPECT_EQ(Finish(c), 0) << "the program lived through the question opened from the list's click";
    ASSERT_TRUE(switched) << TraceOf(c);
    const std::string monsters =
        test_support::ReadWholeFile(fs::path(c.programFolder.Path()) / "worlds" / kWorld / "monsters.txt");
    EXPECT_TRUE(Holds(monsters, "\"Moss Toad\"")) << monsters.substr(0, 400);
    EXPECT_FALSE(Holds(monsters, "1, \"Moss Toad\", mosstoad, -4, 2.calm, 0, 0, 0, 0, 0, 0, 1\r\n"))
        << "the level's change was saved";
}

// The property editor's text window on the Bramble Imp's line, and its close box.
constexpr char kPropertyText[] = "300 420";
constexpr char kPropertiesCloseBox[] = "697 13";

TEST(EditorEvening, AHandEditOfTheTextThenAPropertyAppliedAreBothSaved) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    OwnWorldsWithEvergreen(c.programFolder.Path());
    const std::string script =
        MonstersInThePropertyEditorScript() +
        // A note typed above the Bramble Imp's line, then synced as the status line asks.
        At(kPaintMs, std::string("click ") + kPropertyText) + At(kPaintMs + 1200, "key home") +
        At(kPaintMs + 1400, "text \"; a note by hand\"") + At(kPaintMs + 1900, "key enter") +
        At(kPaintMs + 2300, "click \"Sync To (Edited) Text\"") + MossToadsLevelTo5(kPaintMs + 2800) +
        Shot(kPaintMs + 1300, "applied.png") +
        At(kPaintMs + 1800, std::string("click ") + kPropertiesCloseBox) +
        WaitForWindow("monsters.txt) Has Changed") + At(kPaintMs, "click \"Yes\"") +
        Shot(kPaintMs + 500, "closed.png");
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool closed = Eventually([&] { return fs::exists(c.programFolder / "closed.png"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(closed) << TraceOf(c);
    const std::string monsters =
        test_support::ReadWholeFile(fs::path(c.programFolder.Path()) / "worlds" / kWorld / "monsters.txt");
    EXPECT_TRUE(Holds(monsters, "\r\n; a note by hand\r\n2, \"Bramble Imp\"")) << monsters.substr(0, 600);
    const std::size_t toad = monsters.find("\"Moss Toad\"");
    ASSERT_NE(toad, std::string::npos) << monsters.substr(0, 400);
    const std::string line = monsters.substr(toad, monsters.find('\n', toad) - toad);
    EXPECT_TRUE(Holds(line, "\t0,\t5,\t,")) << line;
}

TEST(EditorEvening, ABrokenScriptReloadedShowsEachFaultWithItsFileAndLine) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    const fs::path worlds = OwnWorldsWithEvergreen(c.programFolder.Path());
    const std::string script = NewWorldByWizardScript(kWorld, ValeMapPicture()) + WaitForCue(c, "broken") +
                               At(kPaintMs, std::string("click ") + kEditorChatLine) +
                               At(kPaintMs + 200, "text \"/reload\"") + At(kPaintMs + 400, "key enter") +
                               At(kPaintMs, "click \"Yes\"") + WaitForWindow("Problems in the Quest File") +
                               Shot(kPaintMs, "problems.png") + At(kPaintMs + 500, "click \"OK\"") +
                               Shot(kPaintMs + 1000, "done.png");
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kCheatsAllowed);
    ASSERT_TRUE(c.child.Valid());
    const fs::path world = worlds / kWorld;
    const bool made = Eventually([&] { return fs::exists(world / "scenes" / "glades.txt"); });
    ASSERT_TRUE(made) << TraceOf(c);
    {
        std::ofstream quest(world / "quest.txt", std::ios::app | std::ios::binary);
        quest << "#include missing1.txt\r\n#include missing2.txt\r\n";
        std::ofstream scenes(world / "scenes" / "glades.txt", std::ios::app | std::ios::binary);
        scenes << "+SCENES\r\nSCENE, 90, glade, , \"Broken\"\r\nN: \"never closed\r\nFIGTH, 1\r\n"
                  "GOTO @nowhere\r\nEND\r\n-SCENES\r\n";
    }
    Cue(c, "broken");
    const bool shown = Eventually([&] { return fs::exists(c.programFolder / "done.png"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(shown) << TraceOf(c);
    const std::string trace = TraceOf(c);
    for (const char* fault : {"quest.txt(", "): included file not found: missing1.txt",
                              "): included file not found: missing2.txt", "): unclosed quote",
                              "): unknown command 'FIGTH'", "): jump to a missing label '@nowhere'"})
        EXPECT_TRUE(Holds(trace, fault)) << fault;
}

}  // namespace
