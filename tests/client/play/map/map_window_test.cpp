/*
 * Runs the map window on a small top pane and checks the result through its offscreen picture and
 * the shared view state. The fixture gives each layer its own pixel value: 7 for the map, 200 for
 * the link's image and 0 round that image in the object picture, so a single pixel tells which
 * layer was drawn. Painting works out the view origin from the camera, and the click test turns
 * map units into screen points with that same origin.
 */
#include "play/map/map_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "hero/hero_table.h"
#include "image/cdib.h"
#include "map_fixture.h"
#include "play/combat/fight_deaths.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/map/map_walk.h"
#include "world/game_tables.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace map_test {
namespace {

constexpr int kClientW = 320;
constexpr int kClientH = 240;

class MapWindow : public MapTest {
protected:
    MapWindow() {
        using namespace platform;
        top = std::make_unique<CTopView>();
        top->CreateEx(0, "", WS_POPUP | WS_VISIBLE, {0, 0, kClientW, kClientH}, nullptr);
        // WM_SIZE carries the height in the upper 16 bits and the width in the lower: 240 << 16 |
        // 320.
        top->MapWindow().SendMessage(WM_SIZE, 0, std::intptr_t((kClientH << 16) | kClientW));
        // A 64 x 64 map with a grey picture and its four-times copy, camera on (32, 32).
        MapRecord& record = SmallTables().maps[1];
        record.inUse = 1;
        record.picture = std::make_shared<CDIB>();
        // One pixel per map unit for a map of 256 units; the big picture holds the same area at
        // four pixels per unit.
        record.picture->Create(256, 256, 7, nullptr);
        record.bigPicture = std::make_shared<CDIB>();
        record.bigPicture->Create(1024, 1024, 7, nullptr);
        TheWorldState().mapLoaded = 1;
        // With four screen pixels to a map unit, the 320 x 240 client shows 80 x 60 units, so a
        // camera at (100, 100) puts the origin at (60, 70).
        TheMapView().camX = 100;
        TheMapView().camY = 100;
        CDIB& objects = TheWorldPictures().objects;
        objects.Create(64, 64, 0, nullptr);
        // Fills just the rectangle that the image record names below; a wrong source offset would
        // bring in zeros.
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x) objects.Row(y)[x] = 200;
        ObjectImage& image = TheObjectImages()[2];
        image.inUse = 1;
        image.rect = {8, 8, 24, 24};
        MapLink& link = TheMapLinks()[0];
        link.inUse = 1;
        link.objectImage = 2;
        link.x = 90;
        link.y = 95;
    }
    // Runs before the base destructor, so the window goes while the frame still exists, and the
    // pictures it draws from are freed after it.
    ~MapWindow() override {
        top->DestroyWindow();
        top.reset();
        SmallTables().maps[1].picture.reset();
        SmallTables().maps[1].bigPicture.reset();
        TheWorldPictures().objects.Free();
        TheWorldState().mapLoaded = 0;
    }
    std::unique_ptr<CTopView> top;
};

TEST_F(MapWindow, TheTopPaneHoldsTheMapAndTheScenePlace) {
    EXPECT_EQ(TheTopView(), top.get());
    ASSERT_NE(top->GetDlgItem(kMapWindowId), nullptr);
    ASSERT_NE(top->GetDlgItem(kSceneWindowId), nullptr);
    EXPECT_TRUE(top->MapWindow().IsWindowVisible());
    EXPECT_FALSE(top->GetDlgItem(kSceneWindowId)->IsWindowVisible());
    top->ShowSceneWindow(true);
    EXPECT_FALSE(top->MapWindow().IsWindowVisible());
    top->ShowSceneWindow(false);
    top->Tick();
    EXPECT_EQ(top->MapWindow().GetClientRect().Width(), kClientW);
}

TEST_F(MapWindow, PaintShowsTheMapAndTheLinkImage) {
    ASSERT_TRUE(top->MapWindow().PaintWorldMap());
    EXPECT_TRUE(TheMapView().mapShown);
    const CDIB& off = *top->MapWindow().Offscreen();
    // View origin (100 - 40, 100 - 30); the link's box starts at (88, 93): screen (112, 252).
    EXPECT_EQ(TheMapView().left, 60);
    EXPECT_EQ(TheMapView().top, 70);
    EXPECT_EQ(off.Pixel(5, 5), 7) << "the map picture";
    // The 16-pixel image covers 4 units, so it starts 2 units before the link at (90, 95), at (88,
    // 93). That gives the screen point (28 * 4, 23 * 4) = (112, 92).
    EXPECT_EQ(off.Pixel((88 - 60) * 4, (93 - 70) * 4), 200) << "the link image's top-left corner";
    EXPECT_EQ(off.Pixel((88 - 60) * 4 + 15, (93 - 70) * 4 + 15), 200);
    // One pixel past the 16 drawn ones shows the map again, so the right and bottom edges of the
    // rectangle are exclusive.
    EXPECT_EQ(off.Pixel((88 - 60) * 4 + 16, (93 - 70) * 4 + 16), 7);
}

TEST_F(MapWindow, WithoutAFourTimesCopyTheMapPictureIsStretchedUnitByUnit) {
    // Map unit (61, 71) marked in the map picture: screen (4..7, 4..7) under the origin (60, 70).
    SmallTables().maps[1].picture->Row(71)[61] = 90;
    const CDIB& off = *top->MapWindow().Offscreen();
    // 256 and 1023 are sizes that are not four times the map picture, and 0 stands for no big
    // picture. The wrong copies are filled with 9, so using one would show at once. The 0 case
    // comes last because it drops the picture that Create is called on.
    for (const int side : {256, 1023, 0}) {
        if (side == 0)
            SmallTables().maps[1].bigPicture.reset();
        else
            SmallTables().maps[1].bigPicture->Create(side, side, 9, nullptr);
        ASSERT_TRUE(top->MapWindow().PaintWorldMap()) << side;
        EXPECT_EQ(off.Pixel(3, 3), 7) << side;
        EXPECT_EQ(off.Pixel(4, 4), 90) << side;
        EXPECT_EQ(off.Pixel(7, 7), 90) << side;
        EXPECT_EQ(off.Pixel(8, 8), 7) << side;
    }
}

TEST_F(MapWindow, WalkClickWalksAndRemembersTheHostToJoin) {
    Me().x = 100 << 8;
    Me().y = 100 << 8;
    Me().map = 1;
    // Fills in the view origin (60, 70), on which the click points below are reckoned.
    top->MapWindow().PaintWorldMap();
    SetCell(27, 25, 1);  // map (108..111, 100..103)
    top->MapWindow().WalkClick({(109 - 60) * 4, (101 - 70) * 4});
    EXPECT_EQ(Me().speed, 0) << "an unwalkable point is ignored";
    Hero& host = Other(2, kHost);
    // The host gets neither a position nor a map here, so a click can find it only by way of the
    // guest.
    host.sceneHostSerial = kHost;
    // A click on a guest of that host joins the host, though no paint has hovered the guest yet.
    Hero& guest = Other(3, 0x123);
    guest.sceneHostSerial = kHost;
    guest.map = Me().map;
    guest.x = 120 << 8;
    guest.y = 90 << 8;
    // Cleared so that the check at the end sees the click set it.
    PlayerActivityFlag() = false;
    top->MapWindow().WalkClick({(120 - 60) * 4, (90 - 70) * 4});
    EXPECT_EQ(TheMapView().hoveredSlot, 3);
    // The guest's spot in 1/256 units, the scale of hero positions.
    EXPECT_EQ(Me().walkTarget[0], 120 << 8);
    EXPECT_EQ(Me().walkTarget[1], 90 << 8);
    EXPECT_EQ(Me().speed, kWalkSpeedOther);
    // One packet for two clicks: the refused click on the unwalkable cell sent none.
    EXPECT_EQ(CountSent('M'), 1);
    // The guest's sceneHostSerial is remembered, not the guest's own serial 0x123.
    EXPECT_EQ(TheMapView().joinTarget, kHost);
    EXPECT_TRUE(PlayerActivityFlag()) << "a death after this walk costs the player";
}

}  // namespace
}  // namespace map_test
