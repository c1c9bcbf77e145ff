// A world author places the links of a new world's map in the link editor, on the game's smallest
// screen, where the editor's windows must all be reached: a link placed by a click on the map, its
// image picked, named, numbered, saved and deleted; terrain painted and a monster placed from their
// palettes. Judged from the map's files on disk.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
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

constexpr char kMapFiles[] = "worlds/Testland/maps/Testland";

constexpr char kCloseBox[] = "778 272";
constexpr char kFirstListRow[] = "250 505";

std::string TypedInEditor(int at, const std::string& line) {
    return At(at, std::string("click ") + kEditorChatLine) + At(at + 200, "text \"" + line + "\"") +
           At(at + 400, "key enter");
}

// The name box emptied and the new name typed.
std::string Renamed(int at, const std::string& name) {
    std::string s = At(at, std::string("click ") + kNameBox) + At(at + 200, "key end");
    for (int i = 0; i < 12; ++i) s += At(at + 300 + 50 * i, "key backspace");
    return s + At(at + 1000, "text \"" + name + "\"");
}

int LinksInUse(const std::vector<MapLink>& links) {
    int n = 0;
    for (const MapLink& link : links) n += link.inUse != 0;
    return n;
}

TEST(EditorLinks, ALinkPlacedOnTheMapIsGivenAnImageNamedNumberedSavedAndDeleted) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    OwnWorldsWithEvergreen(c.programFolder.Path());
    const std::string obl = std::string(kMapFiles) + ".obl";
    const std::string script =
        NewWorldByWizardScript(kWorld, ValeMapPicture()) + OpenEditorScript("Links", "Link Editor") +
        // A click where no link stands makes one; the first new link asks for its image.
        At(kPaintMs, std::string("click ") + kMapSpot) + WaitForWindow("Select New Image For Link") +
        At(kPaintMs, "click \"OK\"") + WaitForWindow("Link: 0") +
        At(kPaintMs, std::string("click ") + kNameBox) + At(kPaintMs + 300, "text \"Mossy Gate\"") +
        At(kPaintMs + 800, std::string("click ") + kTargetNumberBox) + At(kPaintMs + 1100, "key end") +
        At(kPaintMs + 1300, "key backspace") + At(kPaintMs + 1500, "text \"7\"") +
        // "to scene" below "to nowhere"; "No Monsters at all" below "Use Monsters Placed on Map".
        NextEntryOf(kPaintMs + 2000, kKindList) + NextEntryOf(kPaintMs + 3000, kMonsterGroupList) +
        // Another image: the picker's second object.
        At(kPaintMs + 4000, "click \"Image\"") + WaitForWindow("Select New Image For Link") +
        At(kPaintMs, "key down") + At(kPaintMs + 400, "click \"OK\"") +
        At(kPaintMs + 1000, "click \"Save Changes\"") + WaitInFile(obl, "Mossy Gate") +
        // Renamed, closed without saving, the world reloaded: the link is as saved.
        WaitForCue(c, "renaming") + Renamed(kPaintMs, "Fernway") +
        At(kPaintMs + 2500, std::string("click ") + kCloseBox) + WaitForWindow("Hmmm?") +
        At(kPaintMs, "click \"No\"") + TypedInEditor(kPaintMs + 1000, "/reload") +
        // "/reload" is a cheat: the test vessa is marked for it.
        At(kPaintMs, "click \"Yes\"") + At(kMenuSettleMs, "click \"Links\"") + WaitForWindow("Link Editor") +
        At(kPaintMs, std::string("click ") + kFirstListRow) + WaitForWindow("Mossy Gate") +
        Shot(kPaintMs, "reverted.png") +
        // Renamed again and saved on closing.
        Renamed(kPaintMs + 500, "Fernway") + At(kPaintMs + 3000, std::string("click ") + kCloseBox) +
        WaitForWindow("Hmmm?") + At(kPaintMs, "click \"Yes\"") + WaitInFile(obl, "Fernway") +
        At(kPaintMs, "click \"Links\"") + WaitForWindow("Link Editor") +
        At(kPaintMs, std::string("click ") + kFirstListRow) + WaitForWindow("Fernway") +
        At(kPaintMs, "click \"Delete Selected Link\"") + WaitForWindow("Are You Sure?") +
        At(kPaintMs, "click \"Yes\"") + At(kPaintMs + 500, "click \"Save Changes\"") +
        Shot(kPaintMs + 1500, "deleted.png");
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kCheatsAllowed);
    ASSERT_TRUE(c.child.Valid());
    const fs::path file = c.programFolder / obl;
    const bool saved = Eventually([&] { return Holds(test_support::ReadWholeFile(file), "Mossy Gate"); });
    if (!saved) {
        Finish(c);
        FAIL() << TraceOf(c);
    }
    std::vector<MapLink> links = ReadLinks(file);
    ASSERT_EQ(links.size(), std::size_t(kMapLinks));
    ASSERT_EQ(LinksInUse(links), 1);
    const MapLink& link = links[0];
    EXPECT_EQ(link.inUse, 1);
    EXPECT_STREQ(link.locationName, "Mossy Gate");
    EXPECT_EQ(link.targetNumber, 7);
    EXPECT_EQ(link.kind, 1);
    EXPECT_EQ(link.monsterGroup, 1);
    EXPECT_EQ(link.objectImage, 1);
    // Where the click was, on the map's own scale: inside the map's top left part shown.
    EXPECT_GE(link.x, 0);
    EXPECT_GE(link.y, 0);

    Cue(c, "renaming");
    // The rename left unsaved is not on disk, and the reloaded world shows the link as saved.
    const bool reverted = Eventually([&] { return fs::exists(c.programFolder / "reverted.png"); });
    if (!reverted) {
        Finish(c);
        FAIL() << TraceOf(c);
    }
    links = ReadLinks(file);
    ASSERT_EQ(links.size(), std::size_t(kMapLinks));
    EXPECT_STREQ(links[0].locationName, "Mossy Gate");

    const bool deleted = Eventually([&] { return fs::exists(c.programFolder / "deleted.png"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(deleted) << TraceOf(c);
    // Saved under its new name on closing, then deleted: the record is free.
    links = ReadLinks(file);
    ASSERT_EQ(links.size(), std::size_t(kMapLinks));
    EXPECT_EQ(LinksInUse(links), 0);
    EXPECT_STREQ(links[0].locationName, "Fernway");
}

// The palettes' rows as they show beside the link editor at 800x600.
constexpr char kMarshRow[] = "683 327";
constexpr char kMossToadRow[] = "535 239";

// The index bytes of an 8-bit BMP, row by row without the padding.
std::string BmpPixels(const std::string& bmp) {
    auto at = [&](std::size_t offset, std::size_t bytes) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < bytes && offset + i < bmp.size(); ++i)
            v |= std::uint32_t(std::uint8_t(bmp[offset + i])) << (8 * i);
        return v;
    };
    if (bmp.size() < 54 || bmp.compare(0, 2, "BM") != 0 || at(28, 2) != 8) return {};
    const std::uint32_t data = at(10, 4), width = at(18, 4), height = at(22, 4);
    const std::uint32_t stride = (width + 3) / 4 * 4;
    std::string pixels;
    for (std::uint32_t row = 0; row < height && data + (row + 1) * stride <= bmp.size(); ++row)
        pixels += bmp.substr(data + row * stride, width);
    return pixels;
}

TEST(EditorLinks, TerrainPaintedAndAMonsterPlacedFromTheirPalettesReachTheMapsFiles) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    OwnWorldsWithEvergreen(c.programFolder.Path());
    const std::string mapFiles = kMapFiles;
    const std::string script =
        NewWorldByWizardScript(kWorld, ValeMapPicture()) + OpenEditorScript("Links", "Link Editor") +
        // Marsh painted on one cell of the new map, whose terrain was all unhindered.
        At(kPaintMs, "click \"Terrain Map\"") + WaitForWindow("Terrain Palette") +
        At(kPaintMs, std::string("click ") + kMarshRow) +
        At(kPaintMs + 500, std::string("click ") + kMapSpot) + At(kPaintMs + 1000, "click \"Save Changes\"") +
        WaitInFile(mapFiles + ".ter", "BM") +
        // The first monster of the list placed elsewhere.
        At(kPaintMs, "click \"Monster Map\"") + WaitForWindow("Monster Palette... Select monster") +
        At(kPaintMs, std::string("click ") + kMossToadRow) +
        At(kPaintMs + 500, std::string("click ") + kOtherMapSpot) +
        At(kPaintMs + 1000, "click \"Save Changes\"") + Shot(kPaintMs + 2000, "placed.png");
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool placed = Eventually([&] { return fs::exists(c.programFolder / "placed.png"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(placed) << TraceOf(c);

    const std::string terrain = BmpPixels(test_support::ReadWholeFile(c.programFolder / (mapFiles + ".ter")));
    ASSERT_FALSE(terrain.empty());
    EXPECT_EQ(Count(terrain, std::string(1, '\2')), 1);
    EXPECT_EQ(terrain.find_first_not_of(std::string("\0\2", 2)), std::string::npos);

    const std::string mon = test_support::ReadWholeFile(c.programFolder / (mapFiles + ".mon"));
    ASSERT_EQ(mon.size() % sizeof(MonsterPlacement), 0u);
    std::vector<MonsterPlacement> placements(mon.size() / sizeof(MonsterPlacement));
    if (!placements.empty()) std::memcpy(placements.data(), mon.data(), mon.size());
    int inUse = 0;
    for (const MonsterPlacement& p : placements) {
        if (p.monsterId == 0) continue;
        ++inUse;
        EXPECT_EQ(p.monsterId, 1);  // Moss Toad
        EXPECT_EQ(p.radius, 64);
    }
    EXPECT_EQ(inUse, 1);
}

// The object editor in its place below the hub at 800x600: its name box; a spot of the objects
// picture the map shows beside it.
constexpr char kObjectNameBox[] = "98 273";
constexpr char kObjectsPictureSpot[] = "400 100";

std::vector<ObjectImage> ReadObjects(const fs::path& file) {
    const std::string bytes = test_support::ReadWholeFile(file);
    std::vector<ObjectImage> objects(bytes.size() / sizeof(ObjectImage));
    if (!objects.empty()) std::memcpy(objects.data(), bytes.data(), objects.size() * sizeof(ObjectImage));
    return objects;
}

// Every record but one alike, byte for byte.
void ExpectAlikeBut(const std::vector<ObjectImage>& a, const std::vector<ObjectImage>& b, std::size_t but) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i != but) {
            EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(ObjectImage)), 0) << "object " << i;
        }
}

TEST(EditorLinks, AnObjectMarkedOnTheObjectsPictureIsAddedSavedAndRemoved) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    c.switches = {"/nothing"};
    const fs::path worlds = OwnWorldsWithEvergreen(c.programFolder.Path());
    const fs::path obr = worlds / kWorld / "maps" / "objects.obr";
    const std::string script =
        NewWorldByWizardScript(kWorld, ValeMapPicture()) + OpenEditorScript("Objects", "Object Editor") +
        At(kPaintMs, std::string("click ") + kObjectsPictureSpot) +
        At(kPaintMs + 500, std::string("click ") + kObjectNameBox) + At(kPaintMs + 800, "text \"Signpost\"") +
        At(kPaintMs + 1300, "click \"Add Object\"") + At(kPaintMs + 1800, "click \"Save Work\"") +
        WaitInFile("worlds/Testland/maps/objects.obr", "Signpost") + WaitForCue(c, "removing") +
        // The new object is the one selected.
        At(kPaintMs, "click \"Remove Object\"") + At(kPaintMs + 500, "click \"Save Work\"") +
        Shot(kPaintMs + 1500, "removed.png");
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool saved = Eventually([&] { return Holds(test_support::ReadWholeFile(obr), "Signpost"); });
    if (!saved) {
        Finish(c);
        FAIL() << TraceOf(c);
    }
    const std::vector<ObjectImage> shipped = ReadObjects(worlds / "evergreen" / "maps" / "objects.obr");
    ASSERT_EQ(shipped.size(), std::size_t(kObjectImages));
    std::size_t firstFree = 0;
    while (firstFree < shipped.size() && shipped[firstFree].inUse) ++firstFree;
    std::vector<ObjectImage> objects = ReadObjects(obr);
    ASSERT_LT(firstFree, objects.size());
    // The first free slot takes it; the template's objects are kept as they were.
    const ObjectImage& added = objects[firstFree];
    EXPECT_EQ(added.inUse, 1);
    EXPECT_STREQ(added.name, "Signpost");
    // A click marks a point of the picture: an empty rectangle at it.
    EXPECT_EQ(added.rect.left, added.rect.right);
    EXPECT_EQ(added.rect.top, added.rect.bottom);
    EXPECT_GE(added.rect.left, 0);
    ExpectAlikeBut(objects, shipped, firstFree);

    Cue(c, "removing");
    const bool removed = Eventually([&] { return fs::exists(c.programFolder / "removed.png"); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(removed) << TraceOf(c);
    objects = ReadObjects(obr);
    ASSERT_LT(firstFree, objects.size());
    EXPECT_EQ(objects[firstFree].inUse, 0);
    ExpectAlikeBut(objects, shipped, firstFree);
}

}  // namespace
