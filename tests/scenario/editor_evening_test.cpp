// A world author's evening in a new world: two links placed one after the other, each with its own
// fields and the first with a camp picture chosen from its list; a monster's level changed and
// another file chosen with the mouse while the change is unsaved; a broken scene script reloaded
// and its faults shown with their files and lines. The program must live through all of it.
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

constexpr char kWorld[] = "Testland";
// The "no cheats" option off, so "/reload" may run.
constexpr char kCheatsAllowed[] = "[Preferences]\noption13=0\n";

std::string Picture() {
    return test_support::GameDir() + "/worlds/evergreen/maps/vale.jpg";
}

std::vector<MapLink> ReadLinks(const fs::path& file) {
    const std::string bytes = test_support::ReadWholeFile(file);
    std::vector<MapLink> links(bytes.size() / sizeof(MapLink));
    if (!links.empty()) std::memcpy(links.data(), bytes.data(), links.size() * sizeof(MapLink));
    return links;
}

// The link editor where it opens on the 800x600 screen: two clear spots of the map, the fields.
constexpr char kMapSpot[] = "330 100";
constexpr char kSecondMapSpot[] = "430 200";
constexpr char kNameBox[] = "480 338";
constexpr char kTargetNumberBox[] = "440 313";
constexpr char kKindList[] = "318 313";
constexpr char kMonsterGroupList[] = "400 417";
constexpr char kCampList[] = "509 363";
// The camp list's first row once it is dropped ("fight", the game folder's camp picture).
constexpr char kCampFirstRow[] = "509 383";

std::string NextEntryOf(int at, const char* list) {
    return At(at, std::string("click ") + list) + At(at + 400, "key down") + At(at + 700, "key enter");
}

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
        NewWorldByWizardScript(kWorld, Picture()) + OpenEditorScript("Links", "Link Editor") +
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
        At(kPaintMs + 500, std::string("click ") + kSecondMapSpot) + WaitForWindow("Select New Image For Link") +
        At(kPaintMs, "click \"OK\"") + WaitForWindow("Link: 1") +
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

}  // namespace
