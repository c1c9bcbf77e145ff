// The board view's geometry: rotations, the diagonal walk and the checkerboard fill.
#include "minigames/tactics/tactics_view.h"

#include <gtest/gtest.h>

#include <map>

#include "image/cdib.h"

namespace {

// A map keyed by tile counts the visits, so side x side keys with a count of 1 rule out a tile met
// twice. Diagonal numbers may repeat but not fall, since tiles on one diagonal share a number.
TEST(TacticsView, EveryTileIsDrawnOnceInEveryRotation) {
    for (int side : {3, 4}) {
        for (int rotation = 0; rotation < kBoardRotations; ++rotation) {
            std::map<std::pair<int, int>, int> seen;
            int lastD = -1;
            WalkBoard(side, rotation, [&](int d, int, int x, int y) {
                EXPECT_GE(d, lastD) << "diagonals in order";
                lastD = d;
                ++seen[{x, y}];
            });
            EXPECT_EQ(int(seen.size()), side * side) << side << " " << rotation;
            for (auto& [tile, count] : seen) EXPECT_EQ(count, 1);
        }
    }
    // The back corner first, the largest row first on each diagonal.
    std::vector<std::pair<int, int>> order;
    WalkBoard(3, 0, [&](int, int, int x, int y) { order.emplace_back(x, y); });
    EXPECT_EQ(order[0], std::make_pair(0, 0));
    EXPECT_EQ(order[1], std::make_pair(1, 0));
    EXPECT_EQ(order[2], std::make_pair(0, 1));
}

TEST(TacticsView, FourTurnsComeBackToTheFirstOrientation) {
    TheTacticsView() = TacticsView{};
    // The rotation runs 1, 2, 3 and wraps to 0, and rotationChanged is set even though the board
    // is back where it started. One step back from 0 wraps to 3, not -1.
    for (int i = 0; i < 4; ++i) RotateBoard(1);
    EXPECT_EQ(TheTacticsView().rotation, 0);
    EXPECT_TRUE(TheTacticsView().rotationChanged);
    RotateBoard(-1);
    EXPECT_EQ(TheTacticsView().rotation, 3);
    int x = 0, y = 0;
    // On a side of 3 turned once, position 0,0 holds the tile x 0, y 2.
    ASSERT_TRUE(BoardTileOf(1, 3, 0, 0, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 2);
}

TEST(TacticsView, DitherSetsEveryOtherPixelInAlternateRows) {
    CDIB dib;
    ASSERT_TRUE(dib.Create(6, 4, 0, nullptr));
    // Right and bottom edges are exclusive, so the fill touches columns 1 to 4 and rows 1 to 2.
    // Pixel 5,1 is an even 4 steps from the corner, so only the edge rule keeps it unset.
    DrawDitherRect(dib, platform::Rect{1, 1, 5, 3}, 9);
    EXPECT_EQ(dib.Pixel(1, 1), 9) << "from the corner";
    EXPECT_EQ(dib.Pixel(2, 1), 0);
    EXPECT_EQ(dib.Pixel(1, 2), 0);
    EXPECT_EQ(dib.Pixel(2, 2), 9);
    EXPECT_EQ(dib.Pixel(4, 2), 9);
    EXPECT_EQ(dib.Pixel(5, 1), 0) << "right edge excluded";
    EXPECT_EQ(dib.Pixel(2, 0), 0);
    DrawDitherRect(dib, platform::Rect{-5, -5, 100, 100}, 3);  // clipped, no crash
    EXPECT_EQ(dib.Pixel(0, 0), 3);
}

}  // namespace
