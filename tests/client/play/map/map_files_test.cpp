/*
 * Reads small prepared map files and checks the loaders field by field, then saves the tables,
 * loads them again and compares the memory. Links and object images report how many records were
 * read, while placements report 1 for a file of the exact size and 0 for any other, even when
 * records were taken from it. A load also clears what the file does not cover, so nothing of an
 * earlier map remains.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/cdib.h"
#include "image/game_palette.h"
#include "map_fixture.h"
#include "play/map/map_records.h"
#include "play/map/placement_images.h"
#include "test_support.h"

namespace map_test {
namespace {

std::string Data(const std::string& name) {
    return test_support::TestDataDir() + "/map/" + name;
}

TEST(MapFiles, LinksLoadFieldForFieldWithTextsTerminated) {
    std::vector<MapLink> links(kMapLinks);
    // Dirties a record beyond the two in the file, so that the check further down proves the
    // loader cleared it.
    links[9].inUse = 1;
    ASSERT_EQ(LoadMapLinks(Data("links.obl"), links), 2);
    const MapLink& a = links[0];
    EXPECT_EQ(a.inUse, 1);
    EXPECT_EQ(a.objectImage, 3);
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.y, 120);
    EXPECT_EQ(a.kind, kLinkToLink);
    EXPECT_EQ(a.targetNumber, 5);
    EXPECT_EQ(a.monsterGroup, -4);
    EXPECT_EQ(a.theme, 7);
    EXPECT_STREQ(a.campBackground, "campfire.jpg");
    EXPECT_STREQ(a.locationName, "Old Mill");
    EXPECT_STREQ(a.fightMusic, "#nochange");
    EXPECT_EQ(a.distance, 77);
    EXPECT_EQ(a.targetMap, 2);
    EXPECT_EQ(a.weather, 3);
    EXPECT_EQ(a.screenFx, 5);
    EXPECT_EQ(a.used, 1);
    EXPECT_EQ(a.requiredToken, -12);
    EXPECT_EQ(a.campStyle, 2);
    const MapLink& b = links[1];
    EXPECT_EQ(b.objectImage, -1) << "image 2000 is out of the table";
    // The file's texts fill their fields, so the last byte of each is given up for the terminator
    // and the length is the field size less one.
    EXPECT_EQ(std::strlen(b.campBackground), kLinkTextBytes - 1);
    EXPECT_EQ(std::strlen(b.locationName), kLinkNameBytes - 1);
    EXPECT_EQ(std::strlen(b.fightMusic), kLinkTextBytes - 1);
    EXPECT_EQ(links[9].inUse, 0) << "records past the file are free";
    // A missing file gives 0 and still empties the table, including link 0 that was loaded above.
    EXPECT_EQ(LoadMapLinks(Data("none.obl"), links), 0);
    EXPECT_EQ(links[0].inUse, 0);
}

TEST(MapFiles, ObjectImagesAndSavesReadBackAlike) {
    std::vector<ObjectImage> images(kObjectImages);
    ASSERT_EQ(LoadObjectImages(Data("objects.obr"), images), 3);
    EXPECT_EQ(images[0].inUse, 0);
    EXPECT_STREQ(images[1].name, "well");
    EXPECT_EQ(images[1].rect.left, 10);
    EXPECT_EQ(images[1].rect.top, 20);
    EXPECT_EQ(images[1].rect.right, 42);
    EXPECT_EQ(images[1].rect.bottom, 52);
    EXPECT_EQ(std::strlen(images[2].name), kObjectNameBytes - 1);

    test_support::TempDir dir;
    // Three records were read but the whole table is written, free records included, so the file
    // size is fixed and the next load reports kObjectImages.
    ASSERT_EQ(SaveObjectImages(dir / "objects.obr", images), kObjectImages);
    EXPECT_EQ(test_support::ReadWholeFile(dir / "objects.obr").size(), 49152u);
    std::vector<ObjectImage> again(kObjectImages);
    EXPECT_EQ(LoadObjectImages(dir / "objects.obr", again), kObjectImages);
    // A comparison of raw bytes also covers free records and the bytes after a text's terminator,
    // so they have to survive the round trip as well.
    EXPECT_EQ(std::memcmp(images.data(), again.data(), images.size() * sizeof(ObjectImage)), 0);

    std::vector<MapLink> links(kMapLinks);
    LoadMapLinks(Data("links.obl"), links);
    ASSERT_EQ(SaveMapLinks(dir / "m.obl", links), kMapLinks);
    EXPECT_EQ(test_support::ReadWholeFile(dir / "m.obl").size(), 204800u);
    std::vector<MapLink> linksAgain(kMapLinks);
    EXPECT_EQ(LoadMapLinks(dir / "m.obl", linksAgain), kMapLinks);
    EXPECT_EQ(std::memcmp(links.data(), linksAgain.data(), links.size() * sizeof(MapLink)), 0);
}

TEST(MapFiles, PlacementsCountOnlyAtTheirExactSize) {
    auto table = TheMonsterPlacements();
    EXPECT_EQ(LoadMonsterPlacements(Data("short.mon"), table), 0);
    EXPECT_EQ(table[0].monsterId, 7) << "a short file is still used as far as it goes";
    EXPECT_EQ(table[0].x, 30);
    EXPECT_EQ(table[0].y, 40);
    EXPECT_EQ(table[0].radius, 48);
    EXPECT_EQ(table[0].cachedImage, 0) << "the image field is cleared";
    EXPECT_EQ(PlacementsInUse(), 1);

    test_support::TempDir dir;
    // The table is a view of the shared placements, which is why saving takes no table argument.
    // Record 500 lies far beyond what the short file filled, so finding it again shows that the
    // whole table was written.
    table[500].monsterId = 9;
    ASSERT_EQ(SaveMonsterPlacements(dir / "m.mon"), 1);
    EXPECT_EQ(LoadMonsterPlacements(dir / "m.mon", table), 1);
    EXPECT_EQ(table[500].monsterId, 9);
    EXPECT_EQ(PlacementsInUse(), 2);
    // One byte too many is enough for a result of 0.
    test_support::WriteWholeFile(dir / "long.mon", test_support::ReadWholeFile(dir / "m.mon") + "x");
    EXPECT_EQ(LoadMonsterPlacements(dir / "long.mon", table), 0);
    EXPECT_EQ(LoadMonsterPlacements(dir / "none.mon", table), 0);
    EXPECT_EQ(table[0].monsterId, 0);
}

TEST(MapFiles, TerrainPictureKeepsItsIdsWithAGreyPalette) {
    CDIB terrain;
    ASSERT_EQ(terrain.Load(Data("grey.ter"), GamePalettePointer()), 1);
    ASSERT_EQ(terrain.GetWidth(), 8);
    ASSERT_EQ(terrain.GetHeight(), 4);
    // Pixels are terrain numbers, not colours, so passing the game palette must not remap them:
    // (3, 2) holds 5, and (7, 3) wraps round to 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(terrain.Pixel(x, y), (x + y) % 10) << x << "," << y;
}

}  // namespace
}  // namespace map_test
