/*
 * Checks the edits made on the map: placing and deleting monsters, painting terrain and dragging
 * out a rectangle. The calls get view coordinates, which are divided by a zoom of 4 to reach map
 * points. Brush, current monster, radius and change marks are shared through TheMapEditor(), so
 * the fixture resets that state before each test.
 */
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "play/map/map_editing.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "world/world_loader.h"

namespace map_test {
namespace {

class Editing : public MapTest {
protected:
    Editing() { TheMapEditor() = MapEditorState{}; }
};

TEST_F(Editing, RadiusCyclesAndOddValuesBecomeTheLargest) {
    struct Case {
        int from, to;
    } cases[] = {{32, 48}, {48, 64}, {64, 32}, {40, 64}, {0, 64}};
    // A radius that is not one of the three steps, such as 40 or 0, goes to 64.
    for (const Case& c : cases) {
        TheMapEditor().placementRadius = c.from;
        CyclePlacementRadius();
        EXPECT_EQ(TheMapEditor().placementRadius, c.to) << c.from;
    }
}

TEST_F(Editing, PlacingAddsRightClicksCycleAndLeftClicksKeep) {
    int placing = 0;
    PlaceMonsterAt(40, 40, true, placing);
    EXPECT_EQ(TheMonsterPlacements()[0].monsterId, 0) << "no current monster: nothing";
    TheMapEditor().currentMonster = 5;
    PlaceMonsterAt(40, 40, true, placing);  // map point (10, 10)
    const MonsterPlacement& p = TheMonsterPlacements()[0];
    ASSERT_EQ(p.monsterId, 5);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.radius, kNewPlacementRadius);
    EXPECT_TRUE(TheMapEditor().placementsChanged);
    // Passed by reference and set back to 0 before each later click, so no click sees what the
    // last one left.
    placing = 0;
    PlaceMonsterAt(40, 40, false, placing);
    EXPECT_EQ(p.radius, 32) << "a right click cycles 64 to 32";
    placing = 0;
    // 41 / 4 is still 10, so this hits the same placement.
    PlaceMonsterAt(41, 41, false, placing);
    EXPECT_EQ(p.radius, 48);
    placing = 0;
    PlaceMonsterAt(40, 40, true, placing);
    EXPECT_EQ(p.radius, 48) << "a left click keeps it";
    EXPECT_EQ(SelectNextPlacementOf(0, 5), 0) << "cyclic search comes back to it";
    EXPECT_EQ(SelectNextPlacementOf(0, 6), -1);
    DeleteMonsterPlacement(0);
    EXPECT_EQ(p.monsterId, 0);
}

TEST_F(Editing, TerrainPaintingAndTheDragRectangle) {
    TheMapEditor().brushTerrain = 3;
    PaintTerrainCell(20, 20, true);  // map point (5, 5), cell (1, 1)
    EXPECT_EQ(TheWorldPictures().terrainMask.Pixel(1, 1), 3);
    EXPECT_TRUE(TheMapEditor().terrainChanged);
    PaintTerrainCell(20, 20, false);
    EXPECT_EQ(TheWorldPictures().terrainMask.Pixel(1, 1), 0);
    // The drag runs up and left from (50, 40), so the corners are swapped into order and -5 is cut
    // to 0.
    const DragRect r = UpdateDragRect(50, 40, -5, 10, 10, {});
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_EQ(ObjectEditorRect().right, 50 / 4) << "divided by the zoom";
}

}  // namespace
}  // namespace map_test
