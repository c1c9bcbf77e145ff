/*
 * Loads the map files of one world and checks them against each other. A link in use must name a
 * used object image whose rectangle fits the object picture, and its spot must lie on terrain 0.
 * Link kinds, camp styles, token signs and negative monster groups are gathered over the six maps,
 * so the last lines can require that each variant occurs somewhere.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "image/cdib.h"
#include "play/map/map_records.h"
#include "test_support.h"

namespace {

std::string Maps() {
    return test_support::GameDir() + "/worlds/evergreen/maps/";
}

TEST(EvergreenMaps, LinksPlacementsAndObjectsAreWhole) {
    std::vector<ObjectImage> objects(kObjectImages);
    ASSERT_EQ(LoadObjectImages(Maps() + "objects.obr", objects), kObjectImages);
    CDIB picture;
    ASSERT_EQ(picture.Load(Maps() + "objects.bmp", nullptr), 1);
    std::set<int> kinds, styles;
    bool tokenLink = false, absenceLink = false, guarded = false;
    for (const char* root : {"vale", "deepwood", "mire", "arena", "practice", "barrows"}) {
        std::vector<MapLink> links(kMapLinks);
        ASSERT_EQ(LoadMapLinks(Maps() + root + ".obl", links), kMapLinks) << root;
        CDIB terrain;
        ASSERT_EQ(terrain.Load(Maps() + root + ".ter", nullptr), 1) << root;
        for (const MapLink& link : links) {
            if (!link.inUse) continue;
            // The loader stores -1 for an image number outside the table, and that would index
            // before the vector below.
            ASSERT_GE(link.objectImage, 0);
            const ObjectImage& o = objects[std::size_t(link.objectImage)];
            EXPECT_EQ(o.inUse, 1) << root << " " << link.locationName;
            EXPECT_LE(o.rect.right, picture.GetWidth());
            EXPECT_LE(o.rect.bottom, picture.GetHeight());
            // The terrain picture has one pixel per 4 x 4 map units: a link at (100, 120) is
            // looked up at pixel (25, 30).
            EXPECT_EQ(terrain.Pixel(link.x / 4, link.y / 4), 0)
                << root << " " << link.locationName << " on meadow";
            kinds.insert(link.kind);
            styles.insert(link.campStyle);
            tokenLink |= link.requiredToken > 0;
            absenceLink |= link.requiredToken < 0;
            guarded |= link.monsterGroup < 0;
        }
        EXPECT_EQ(LoadMonsterPlacements(Maps() + root + ".mon", TheMonsterPlacements()), 1) << root;
        EXPECT_EQ(PlacementsInUse(), 3) << root;
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(styles, (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(tokenLink && absenceLink && guarded);
}

}  // namespace
