/*
 * Draws shapes on tiny surfaces and compares the pixels, mostly as text dumps of the whole canvas.
 * The canvas gives pen and brush different indexes on a ground of 0, so outline, filling and
 * untouched pixels can be told apart. Rectangles leave out their right and bottom edges and lines
 * leave out their end point, and many of the expected pictures rest on these two rules. Wide lines
 * are compared with a reference that is itself drawn by the context, dot by dot.
 */
#include <gtest/gtest.h>

#include "gdi_fixtures.h"
#include "platform/device_context.h"

using namespace platform;
using gdi_test::Dump;
using gdi_test::Indexed;
using gdi_test::Shape;

namespace {

constexpr Colour kInk = PaletteIndex(1);

// An 8-bit canvas with a 1-index pen and a 2-index brush.
struct Canvas {
    // Declared before the context, which is built from it.
    Surface surface;
    DeviceContext dc;
    Canvas(int w, int h) : surface(Indexed(w, h)), dc(surface) {
        dc.SelectPen(Pen{PenStyle::kSolid, 1, kInk});
        dc.SelectBrush(Brush::Solid(PaletteIndex(2)));
    }
};

TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Canvas c(5, 4);
    c.dc.Rectangle(Rect{0, 0, 4, 4});
    // The right and bottom of 4 are exclusive: the outline runs along rows and columns 0 and 3,
    // and column 4 stays empty.
    EXPECT_EQ(Dump(c.surface), "01 01 01 01 00|01 02 02 01 00|01 02 02 01 00|01 01 01 01 00");
    // Without a pen the fill leaves the last row and column out.
    Canvas n(5, 4);
    n.dc.SelectPen(Pen{PenStyle::kNull, 1, 0});
    n.dc.Rectangle(Rect{0, 0, 4, 4});
    EXPECT_EQ(Dump(n.surface), "02 02 02 00 00|02 02 02 00 00|02 02 02 00 00|00 00 00 00 00");
}

TEST(Shapes, ClippedRectangleShowsNoFalseBorderAtTheCut) {
    Canvas c(4, 3);
    // Only the right edge, at column 2, falls on the canvas. The other three sides lie outside it,
    // so the brush must run right up to the canvas border there.
    c.dc.Rectangle(Rect{-5, -5, 3, 10});
    EXPECT_EQ(Dump(c.surface), "02 02 01 00|02 02 01 00|02 02 01 00");
}

TEST(Shapes, FillFrameAndInvert) {
    Canvas c(4, 4);
    c.dc.FillRect(Rect{1, 1, 3, 3}, Brush::Solid(PaletteIndex(5)));
    c.dc.FrameRect(Rect{0, 0, 4, 4}, Brush::Solid(PaletteIndex(7)));
    EXPECT_EQ(Dump(c.surface), "07 07 07 07|07 05 05 07|07 05 05 07|07 07 07 07");
    // Only pixel (3, 3) of this rectangle is on the surface. Its index 7 has all its bits flipped,
    // giving 0xF8.
    c.dc.InvertRect(Rect{3, 3, 9, 9});
    EXPECT_EQ(int(c.surface.Row(3)[3]), 0xF8);
    c.dc.FillRect(Rect{3, 3, 1, 1}, Brush::Solid(PaletteIndex(9)));  // inverted: nothing
    // If the reversed corners were swapped into order, the fill would cover (2, 2) and leave 9
    // there.
    EXPECT_EQ(int(c.surface.Row(2)[2]), 5);
}

TEST(Shapes, LinesLeaveTheEndPointAndMoveThePosition) {
    Canvas c(5, 3);
    c.dc.MoveTo(Point{0, 1});
    c.dc.LineTo(Point{4, 1});
    // The position moves to the end point although that pixel is not drawn, so a following line
    // starts there and draws it.
    EXPECT_EQ(c.dc.CurrentPosition(), (Point{4, 1}));
    EXPECT_EQ(Shape(c.surface), ".....|####.|.....");
    Canvas d(4, 4);
    d.dc.MoveTo(Point{0, 0});
    d.dc.LineTo(Point{4, 4});
    EXPECT_EQ(Shape(d.surface), "#...|.#..|..#.|...#");
    const Point zigzag[] = {{0, 0}, {0, 3}, {3, 3}};
    Canvas p(4, 4);
    p.dc.Polyline(zigzag);
    // The corner (0, 3) is drawn as the start of the second segment. Only the last point, (3, 3),
    // stays empty.
    EXPECT_EQ(Shape(p.surface), "#...|#...|#...|###.");
}

TEST(Shapes, WidePenIsCentredOnTheLine) {
    Canvas c(7, 5);
    c.dc.SelectPen(Pen{PenStyle::kSolid, 3, kInk});
    c.dc.MoveTo(Point{2, 2});
    c.dc.LineTo(Point{5, 2});
    // The thin line covers columns 2 to 4 of row 2. A dot of 3 adds one pixel on each side, giving
    // columns 1 to 5 and rows 1 to 3.
    EXPECT_EQ(Shape(c.surface), ".......|.#####.|.#####.|.#####.|.......");
}

// A wide line is its pen's dot at every pixel of the thin line, clipped like any drawing: drawn
// by one LineTo and by one-pixel segments at the thin line's pixels, within a clip that lines far
// longer than the surface cross, and near the diagonal, where a row holds one or two pixels.
TEST(Shapes, AWideLineIsThePensDotAtEveryPixelOfTheThinLine) {
    constexpr int kSize = 40;
    constexpr int kMargin = 8;  // wider than any pen's reach, so the reference sees every dot
    // Columns and rows 8 to 31 may be drawn. Both wide drawings use this same clip, so the
    // comparison covers how dots are cut at its edges as well.
    const Rect clip{kMargin, kMargin, kSize - kMargin, kSize - kMargin};
    struct Case {
        Point from, to;
        int width;
    };
    // The cases mix even and odd widths, both directions, steep and flat slopes, a line of no
    // length, and ends tens of thousands of pixels away.
    const Case cases[] = {
        {{10, 20}, {30, 20}, 4},
        {{20, 8}, {20, 33}, 4},
        {{9, 9}, {31, 31}, 2},
        {{31, 10}, {10, 17}, 5},
        {{12, 30}, {17, 9}, 3},
        {{25, 25}, {26, 25}, 6},
        {{-9000, -4000}, {9000, 5000}, 4},
        {{20, -30000}, {23, 30000}, 4},
        {{30000, 21}, {-30000, 19}, 7},
        {{-3, -20}, {30, 45}, 4},
        {{-20, 3}, {45, 30}, 5},
        {{45, -7}, {2, 44}, 4},
        {{20, 20}, {20, 20}, 4},
        {{8, 9}, {33, 31}, 4},
        {{33, 9}, {8, 31}, 4},
        {{9, 8}, {30, 33}, 4},
        {{30, 33}, {9, 8}, 6},
        {{36, 12}, {3, 29}, 5},
    };
    for (const Case& c : cases) {
        Surface wide = Indexed(kSize, kSize);
        DeviceContext wideDc(wide, Point{0, 0}, clip);
        wideDc.SelectPen(Pen{PenStyle::kSolid, c.width, kInk});
        wideDc.MoveTo(c.from);
        wideDc.LineTo(c.to);

        Surface thin = Indexed(kSize, kSize);
        // Has no inner clip: a thin pixel outside the clip can still have a dot that reaches into
        // it. The starting pen will do, as only whether a pixel is nonzero matters.
        DeviceContext thinDc(thin);
        thinDc.MoveTo(c.from);
        thinDc.LineTo(c.to);
        Surface dots = Indexed(kSize, kSize);
        DeviceContext dotsDc(dots, Point{0, 0}, clip);
        dotsDc.SelectPen(Pen{PenStyle::kSolid, c.width, kInk});
        // Replays the thin line one dot at a time. If the thin line has no pixels, no dots are
        // drawn, and the wide line must be empty too.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (thin.Row(y)[x]) {
                    dotsDc.MoveTo(Point{x, y});
                    // The end point is left out, so this segment is the single pixel (x, y) and
                    // stamps one dot.
                    dotsDc.LineTo(Point{x + 1, y});
                }
        EXPECT_EQ(Shape(wide), Shape(dots))
            << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y << " width " << c.width;
    }
}

TEST(Shapes, DashedPenAndOpaqueGaps) {
    Canvas c(30, 1);
    c.dc.SelectPen(Pen{PenStyle::kDot, 1, kInk});
    // The transparent pass has to come first: the gaps are then still 0, while the opaque pass
    // below paints them.
    c.dc.SetBkMode(BkMode::kTransparent);
    c.dc.MoveTo(Point{0, 0});
    c.dc.LineTo(Point{12, 0});
    // The pen draws three pixels and skips three. The line covers columns 0 to 11, and the
    // thirteenth character is the undrawn end point.
    EXPECT_EQ(Shape(c.surface).substr(0, 13), "###...###....");
    c.dc.SetBkMode(BkMode::kOpaque);
    c.dc.SetBkColour(PaletteIndex(4));
    c.dc.MoveTo(Point{0, 0});
    c.dc.LineTo(Point{6, 0});
    // Six pixels of two digits with five spaces between them make the 17 characters compared. The
    // gaps now hold the background index 4.
    EXPECT_EQ(Dump(c.surface).substr(0, 17), "01 01 01 04 04 04");
}

TEST(Shapes, PolygonFillsPixelCentresInside) {
    Canvas c(6, 5);
    c.dc.SelectPen(Pen{PenStyle::kNull, 1, 0});
    const Point square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    c.dc.Polygon(square);
    // A pixel belongs to the polygon when its centre is inside: centres 1.5 to 4.5 across and 1.5
    // to 3.5 down give columns 1 to 4 and rows 1 to 3.
    EXPECT_EQ(Shape(c.surface), "......|.####.|.####.|.####.|......");
    // A star drawn in one stroke: alternate leaves the middle open, winding fills it.
    const Point star[] = {{0, 0}, {8, 0}, {8, 8}, {2, 2}, {6, 2}, {0, 8}};
    Canvas alt(9, 9), wind(9, 9);
    for (Canvas* k : {&alt, &wind}) k->dc.SelectPen(Pen{PenStyle::kNull, 1, 0});
    wind.dc.SetPolyFillMode(PolyFillMode::kWinding);
    alt.dc.Polygon(star);
    wind.dc.Polygon(star);
    EXPECT_EQ(alt.surface.Row(1)[4], 2);
    // On row 2, at the centre height 2.5, the edges cross at x = 0, 2.5, 5.5 and 8. Alternate
    // filling leaves the stretch between the middle two open, while the outline winds around it
    // twice, so winding filling covers it.
    EXPECT_NE(Shape(alt.surface), Shape(wind.surface));
}

TEST(Shapes, EllipseIsSymmetricAndInsideItsBox) {
    Canvas c(9, 7);
    c.dc.Ellipse(Rect{1, 1, 8, 6});
    std::string s = Shape(c.surface);
    EXPECT_EQ(s.substr(0, 9), ".........");  // row 0 untouched
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            // The box covers columns 1 to 7 and rows 1 to 5, so column x mirrors to 8 - x and row
            // y to 6 - y.
            EXPECT_EQ(c.surface.Row(y)[x], c.surface.Row(y)[8 - x]) << x << "," << y;
            EXPECT_EQ(c.surface.Row(y)[x], c.surface.Row(6 - y)[x]) << x << "," << y;
        }
    EXPECT_EQ(int(c.surface.Row(3)[4]), 2);  // filled centre
    EXPECT_EQ(int(c.surface.Row(3)[1]), 1);  // outline at the left extreme
    EXPECT_EQ(int(c.surface.Row(1)[1]), 0);  // corner outside
}

TEST(Shapes, PieAndChordKeepTheirSide) {
    // Quarter from the right radial to the top radial: the upper right part only.
    Canvas pie(10, 10);
    // The arc runs counterclockwise on the screen from the first radial to the second. The checks
    // below take one pixel in each quarter, and only the upper right one may be drawn.
    pie.dc.Pie(Rect{0, 0, 10, 10}, Point{10, 5}, Point{5, 0});
    EXPECT_NE(int(pie.surface.Row(2)[7]), 0);
    EXPECT_EQ(int(pie.surface.Row(7)[2]), 0);
    EXPECT_EQ(int(pie.surface.Row(7)[7]), 0);
    EXPECT_EQ(int(pie.surface.Row(2)[2]), 0);
    // The chord of the same arc keeps the corner side of the line only.
    Canvas chord(10, 10);
    chord.dc.Chord(Rect{0, 0, 10, 10}, Point{10, 5}, Point{5, 0});
    // Pixel (8, 1) lies between the arc and the line from (10, 5) to (5, 0). Pixel (4, 5), next to
    // the centre, is on the other side and must stay empty.
    EXPECT_NE(int(chord.surface.Row(1)[8]), 0);
    EXPECT_EQ(int(chord.surface.Row(5)[4]), 0);
}

TEST(Shapes, RoundRectCutsOnlyTheCorners) {
    Canvas c(8, 6);
    c.dc.RoundRect(Rect{0, 0, 8, 6}, 4, 4);
    EXPECT_EQ(int(c.surface.Row(0)[0]), 0);
    // The middles of the top and left sides keep the pen's index, so rounding takes away the
    // corners and leaves the straight parts of the outline.
    EXPECT_EQ(int(c.surface.Row(0)[4]), 1);
    EXPECT_EQ(int(c.surface.Row(3)[0]), 1);
    EXPECT_EQ(int(c.surface.Row(3)[4]), 2);
}

TEST(Shapes, HatchBrushesFollowTheOriginAndTheBackgroundMode) {
    Canvas c(8, 8);
    c.dc.SetBkMode(BkMode::kTransparent);
    c.dc.FillRect(Rect{0, 0, 8, 8}, Brush::Hatched(HatchStyle::kForwardDiagonal, PaletteIndex(3)));
    // The forward diagonal runs down to the right, through the pixels where row and column are
    // equal. The gap beside it stays 0 in transparent mode.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(int(c.surface.Row(i)[i]), 3);
    EXPECT_EQ(int(c.surface.Row(0)[1]), 0);
    c.dc.SetBkMode(BkMode::kOpaque);
    c.dc.SetBkColour(PaletteIndex(6));
    c.dc.FillRect(Rect{0, 0, 8, 8}, Brush::Hatched(HatchStyle::kCross, PaletteIndex(3)));
    EXPECT_EQ(int(c.surface.Row(0)[5]), 3);
    EXPECT_EQ(int(c.surface.Row(5)[0]), 3);
    // Pixels (5, 0) and (0, 5) lie on the cross's lines and (5, 5) in a gap, which opaque mode
    // fills with the background index.
    EXPECT_EQ(int(c.surface.Row(5)[5]), 6);
}

TEST(Shapes, RaisedAndSunkenEdgesUseTheClassicColours) {
    Surface s(4, 4, Surface::Format::kRgb32);
    DeviceContext dc(s);
    Rect r{0, 0, 4, 4};
    dc.DrawEdge(r, kEdgeRaised, kBfRect | kBfMiddle | kBfAdjust);
    // The edge is two pixels thick on each side, and the adjust flag shrinks the rectangle by that
    // much, so 4 by 4 leaves an empty one at (2, 2).
    EXPECT_EQ(r, (Rect{2, 2, 2, 2}));
    EXPECT_EQ(dc.GetPixel(Point{0, 0}), SystemColour(kColor3dLight));
    EXPECT_EQ(dc.GetPixel(Point{3, 3}), SystemColour(kColor3dDkShadow));
    EXPECT_EQ(dc.GetPixel(Point{1, 1}), SystemColour(kColor3dHilight));
    // The inner ring covers only pixels 1 and 2 in each direction, so (2, 2) is its lower right
    // corner and not the middle.
    EXPECT_EQ(dc.GetPixel(Point{2, 2}), SystemColour(kColor3dShadow));
    Rect sunk{0, 0, 4, 4};
    dc.DrawEdge(sunk, kEdgeSunken, kBfRect);
    // Without the adjust flag the caller's rectangle comes back unchanged.
    EXPECT_EQ(sunk, (Rect{0, 0, 4, 4}));
    EXPECT_EQ(dc.GetPixel(Point{0, 0}), SystemColour(kColor3dShadow));
    EXPECT_EQ(dc.GetPixel(Point{1, 1}), SystemColour(kColor3dDkShadow));

    EXPECT_EQ(SystemColour(kColorBtnFace), Rgb(192, 192, 192));
    EXPECT_EQ(SystemColour(kColorBtnShadow), Rgb(128, 128, 128));
    EXPECT_EQ(SystemColour(kColorWindow), Rgb(255, 255, 255));
    // Indexes below or beyond the colour table give 0 instead of reading outside it.
    EXPECT_EQ(SystemColour(-1), 0u);
    EXPECT_EQ(SystemColour(99), 0u);
}

TEST(Shapes, PixelsOutsideTheClipAreNeitherSetNorRead) {
    Surface s = Indexed(3, 3);
    // The origin moves logical points by (1, 1), while the clip is given in surface pixels.
    // Logical (-1, 0) is therefore pixel (0, 1), on the surface but outside the clip.
    DeviceContext dc(s, Point{1, 1}, Rect{1, 1, 3, 3});
    EXPECT_EQ(dc.SetPixel(Point{-1, 0}, PaletteIndex(4)), kInvalidColour);
    EXPECT_EQ(dc.GetPixel(Point{-1, -1}), kInvalidColour);
    EXPECT_NE(dc.SetPixel(Point{0, 0}, PaletteIndex(4)), kInvalidColour);
    EXPECT_EQ(Dump(s), "00 00 00|00 04 00|00 00 00");
    // Reading gives the colour from the surface's table, not the index: ramp entry 4 is (4, 255 -
    // 4, 4 / 2).
    EXPECT_EQ(dc.GetPixel(Point{0, 0}), Rgb(4, 251, 2));
}

}  // namespace
