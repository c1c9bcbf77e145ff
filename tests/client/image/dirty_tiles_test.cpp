// The tile grid of marks: marked areas come back whole as runs, and only tiles wholly inside an
// area painted lose their marks.
#include "image/dirty_tiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kSide = DirtyTiles::kTileSide;

std::vector<platform::Rect> Runs(const DirtyTiles& t) {
    std::vector<platform::Rect> runs;
    t.ForEachRun([&](const platform::Rect& r) { runs.push_back(r); });
    return runs;
}

TEST(DirtyTiles, MarksComeBackAsRunsCoveringThemWithinThePicture) {
    DirtyTiles t;
    t.Reset(3 * kSide + 5, 2 * kSide + 3);  // a ragged last column and row
    EXPECT_FALSE(t.Any());
    t.Mark({kSide - 1, 2, kSide + 1, 3});          // straddles two tiles
    t.Mark({-40, 2 * kSide + 1, 4 * kSide, 999});  // reaches past the picture
    t.Mark({10, 10, 10, 20});                      // empty
    const std::vector<platform::Rect> runs = Runs(t);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (platform::Rect{0, 0, 2 * kSide, kSide}));
    EXPECT_EQ(runs[1], (platform::Rect{0, 2 * kSide, 3 * kSide + 5, 2 * kSide + 3}));
    t.Clear();
    EXPECT_FALSE(t.Any());
    t.MarkAll();
    EXPECT_EQ(Runs(t).size(), 3u);
}

TEST(DirtyTiles, OnlyTilesWhollyInsideLoseTheirMarks) {
    DirtyTiles t;
    t.Reset(3 * kSide + 5, 2 * kSide);
    t.MarkAll();
    // Covers tile (1, 0) whole, tile (0, 0) and (2, 0) in part.
    t.ClearWithin({kSide - 1, 0, 3 * kSide - 1, kSide});
    std::vector<platform::Rect> runs = Runs(t);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (platform::Rect{0, 0, kSide, kSide}));
    EXPECT_EQ(runs[1], (platform::Rect{2 * kSide, 0, 3 * kSide + 5, kSide}));
    // The ragged last column is whole once its part within the picture is.
    t.ClearWithin({3 * kSide, kSide, 3 * kSide + 5, 2 * kSide});
    runs = Runs(t);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2], (platform::Rect{0, kSide, 3 * kSide, 2 * kSide}));
    t.ClearWithin({-10, -10, 999, 999});
    EXPECT_FALSE(t.Any());
}

TEST(DirtyTiles, MergingAGridOfAnotherSizeMarksEverything) {
    DirtyTiles a, b;
    a.Reset(2 * kSide, kSide);
    b.Reset(kSide, kSide);
    b.Mark({0, 0, 1, 1});
    a.Merge(b);
    EXPECT_EQ(Runs(a), (std::vector<platform::Rect>{{0, 0, 2 * kSide, kSide}}));
}

}  // namespace
