/*
 * Sprites are drawn onto a 200 x 200 palette canvas and judged by which palette indices end up
 * where. The sheets give each frame its own body index, kBody plus the frame number, so a count or
 * bounding box of one index tells which frame was drawn and its exact place. Tests that need a
 * shadow or a grid cell paint extra rows into the sheet with an index of their own. The canvas is
 * refilled between draws that share a test, since old pixels would count again.
 */
#include "frontend/actor_sprite.h"

#include <gtest/gtest.h>

#include "hero/hero.h"
#include "skin_fixture.h"

namespace {

constexpr int kCanvasFill = 3;

class ActorSpriteTest : public SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        ASSERT_EQ(canvas_.Create(200, 200, kCanvasFill, GamePalettePointer()), 1);
    }
    // The bounding box of the pixels holding value, or an empty rectangle.
    platform::Rect Box(int value) const {
        // The box starts inside out so the first match sets every edge, and 1000 lies beyond the
        // canvas. Right and bottom are exclusive, hence the + 1, and a right edge still at -1
        // means nothing matched.
        platform::Rect r{1000, 1000, -1, -1};
        for (int y = 0; y < canvas_.GetHeight(); ++y)
            for (int x = 0; x < canvas_.GetWidth(); ++x)
                if (canvas_.Pixel(x, y) == value) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r.right < 0 ? platform::Rect{} : r;
    }
    int Count(int value) const {
        int n = 0;
        for (int y = 0; y < canvas_.GetHeight(); ++y)
            for (int x = 0; x < canvas_.GetWidth(); ++x) n += canvas_.Pixel(x, y) == value;
        return n;
    }
    CDIB canvas_;
};

TEST_F(ActorSpriteTest, AFrameNumberPastTheStripDrawsFrameOne) {
    auto sheet = MakeSheet(6, 64, false);
    CDIB wide;
    // Six 64-pixel frames need 384 columns. The 16 left over vanish in the integer division 400 /
    // 64 = 6, so valid frames are 0 to 5 and frame 6 is the first one past the end.
    ASSERT_EQ(wide.Create(400, 64, kTransparent, GamePalettePointer()), 1);
    wide.CopyFrom(*sheet, 0, 0, nullptr, -1);
    EXPECT_EQ(wide.GetWidth() / wide.GetHeight(), 6);
    DrawActorSprite(canvas_, 100, 150, wide, kStripFrameBase + 6, 0, 0, nullptr, 0, 0);
    EXPECT_GT(Count(kBody + 1), 0);
    for (int f : {0, 2, 3, 4, 5}) EXPECT_EQ(Count(kBody + f), 0) << f;
}

// A 60-pixel strip without a shadow: s = 20, the figure's 1-pixel border and the sheet's outer
// pixel row are both cut, and it stands at y1 + s/2 - H + s/4.
TEST_F(ActorSpriteTest, StripFramesLandPixelExactAndReportTheirArea) {
    auto sheet = MakeSheet(6, 60, false);
    platform::Rect out{};
    DrawActorSprite(canvas_, 100, 150, *sheet, kStripFrameBase + 2, 0, 9, &out, 0, 0);
    const int x0 = 100 - 30, y1 = 150 - 5;
    // With x0 = 70 and y1 = 145 the top is 145 + 10 - 60 + 5 = 100. The lift of 9 passed in has no
    // part in it. The figure covers 58 pixels each way, the 60 of the frame less its border.
    const int top = y1 + 10 - 60 + 5;  // lift is dropped: the sheet has no shadow
    EXPECT_EQ(out, (platform::Rect{x0, top, x0 + 60, y1 + 10}));
    EXPECT_EQ(Box(kBody + 2), (platform::Rect{x0, top, x0 + 58, top + 58}));
    EXPECT_EQ(Count(0), 0) << "no ground shadow from a sheet without one";
}

TEST_F(ActorSpriteTest, StripShadowIsTheBottomSixthDrawnUnderTheFigure) {
    auto sheet = MakeSheet(6, 60, true);
    // Frame 1 covers columns 60 to 119, so 61 to 118 stays inside its border. The bottom sixth of
    // 60 rows is rows 50 to 59.
    for (int x = 61; x < 119; ++x) sheet->Row(55)[x] = 50;  // a shadow row in frame 1's bottom sixth
    platform::Rect out{};
    DrawActorSprite(canvas_, 100, 150, *sheet, kStripFrameBase + 1, 0, 4, &out, 0, 0);
    const int x0 = 70, y1 = 145;
    // Shadow source rows 51..58 drawn from y1: row 55 lands at y1 + 4.
    EXPECT_EQ(Box(50), (platform::Rect{x0, y1 + 4, x0 + 58, y1 + 5}));
    // A sheet with a shadow does use the lift: 145 + 10 - 60 - 4 + 5 = 96. The shadow stays at y1
    // while the figure rises above it.
    const int top = y1 + 10 - 60 - 4 + 5;
    EXPECT_EQ(out.top, top);
    EXPECT_EQ(Box(kBody + 1).top, top);
    EXPECT_EQ(canvas_.Pixel(80, top + 47), kBody + 1);
    EXPECT_EQ(canvas_.Pixel(80, top + 48), kCanvasFill) << "the figure loses its bottom sixth";

    canvas_.Fill(kCanvasFill);
    // Refusing the shadow changes three things together: the lift is ignored, the bottom sixth is
    // drawn as part of the figure, and the top moves from 96 to 100. Source row 55 lands at 100 +
    // 54 because the border row is cut.
    DrawActorSprite(canvas_, 100, 150, *sheet, kStripFrameBase + 1, kShadowNone, 4, &out, 0, 0);
    const int whole = y1 + 10 - 60 + 5;  // no lift without a shadow
    EXPECT_EQ(out.top, whole);
    EXPECT_EQ(Box(50).top, whole + 54) << "the shadow rows belong to the figure";
}

TEST_F(ActorSpriteTest, GridCellsDrawWithAGroundEllipseUnlessTheMapForbidsShadows) {
    auto sheet = MakeSheet(7, 72, true);  // frame 0 is the 3 x 3 grid of 24-pixel cells
    // Cell (1, 1) spans pixels 24 to 47 both ways, and its border is left alone, giving a 22-pixel
    // square. Frames of the grid count from 1, row by row, which makes the centre cell number 5.
    for (int y = 25; y < 47; ++y)
        for (int x = 25; x < 47; ++x) sheet->Row(y)[x] = 60;  // cell (1, 1), frame 5
    DrawActorSprite(canvas_, 100, 150, *sheet, 5, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(Box(60), (platform::Rect{100 - 12, 150 - 24 + 4, 100 - 12 + 22, 150 - 24 + 4 + 22}));
    const int black = NearestPaletteIndex(platform::Rgb(0, 0, 0));
    EXPECT_GT(Count(black), 0);

    // The map is looked up through entry 0 of the hero table, so both that entry and the map's
    // flag must be set for the shadow to go.
    HeroTable()[0].map = 3;
    SmallTables().maps[3].flags = kMapFlagNoShadows;
    canvas_.Fill(kCanvasFill);
    DrawActorSprite(canvas_, 100, 150, *sheet, 5, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(Count(black), 0);
    EXPECT_GT(Count(60), 0);

    auto strip = MakeSheet(6, 60, true);
    for (int x = 61; x < 119; ++x) strip->Row(55)[x] = 50;
    canvas_.Fill(kCanvasFill);
    DrawActorSprite(canvas_, 100, 150, *strip, kStripFrameBase + 1, 0, 0, nullptr, 0, 0);
    // Under the map's flag the shadow rows are left out altogether, unlike kShadowNone, which
    // hands them to the figure.
    EXPECT_EQ(Count(50), 0);
    EXPECT_GT(Count(kBody + 1), 0);
}

TEST_F(ActorSpriteTest, AnEmptySheetDrawsNothing) {
    CDIB empty;
    platform::Rect out{1, 2, 3, 4};
    EXPECT_EQ(DrawActorSprite(canvas_, 100, 100, empty, kStripFrameBase, 0, 0, &out, 0, 0), 0);
    // The area passed in keeps its old values when nothing is drawn, so a caller must look at the
    // 0 returned before using it.
    EXPECT_EQ(out, (platform::Rect{1, 2, 3, 4}));
    EXPECT_EQ(Count(kCanvasFill), 200 * 200);
}

}  // namespace
