// The drawn-area log: whatever a drawing call changes lies inside the areas it logs, and nothing
// it logs lies outside the clip.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gdi_fixtures.h"
#include "platform/device_context.h"
#include "platform/font.h"
#include "platform/oem_font.h"

using namespace platform;

namespace {

// Every size and coordinate below is measured against this 48 by 40 target. Some cases run past it
// on purpose, such as the large ellipse, which spans 110 logical columns.
constexpr int kW = 48, kH = 40;

// Takes target pixels, not logical points, because the log holds target areas. An empty log gives
// false, so a call that draws without logging fails at its first changed pixel.
bool InAny(const std::vector<Rect>& rects, int x, int y) {
    for (const Rect& r : rects)
        if (r.Contains(Point{x, y})) return true;
    return false;
}

// Each call runs on a fresh surface twice, with and without an extra clip. The check goes one way
// only: a changed pixel must be logged, but a logged area may also cover pixels that stayed as
// they were.
TEST(DrawnLog, EveryChangedPixelLiesInALoggedArea) {
    // Pixels hold 10 * y + x + 1, so 1 to 102 and never 0, the value that counts as untouched
    // below. The value 1 occurs only at (0, 0), so the keyed blit leaves out just that source
    // pixel.
    Surface source = gdi_test::Numbered(12, 10);
    DeviceContext from(source);
    // At width 5 the pen reaches past the points of the line, so an area built from the end points
    // alone would miss pixels.
    const Pen wide{PenStyle::kSolid, 5, PaletteIndex(1)};
    const Pen dashed{PenStyle::kDash, 1, PaletteIndex(1)};
    const Font font = CreateFont(-16, kFontWeightNormal, true, true, "Arial");
    const Point star[] = {{10, 4}, {30, 30}, {2, 20}, {40, 12}, {6, 36}};
    struct Case {
        const char* what;
        std::function<void(DeviceContext&)> draw;
    } cases[] = {
        {"pixel",
         [](DeviceContext& dc) {
             dc.SetPixel({7, 9}, PaletteIndex(3));
         }},
        {"wide line",
         [&](DeviceContext& dc) {
             dc.SelectPen(wide);
             dc.MoveTo({4, 30});
             dc.LineTo({36, 8});
         }},
        {"dashed polyline",
         [&](DeviceContext& dc) {
             dc.SelectPen(dashed);
             dc.Polyline(star);
         }},
        {"fill",
         [](DeviceContext& dc) {
             dc.FillSolidRect({5, 6, 20, 12}, PaletteIndex(4));
         }},
        {"frame",
         [](DeviceContext& dc) {
             dc.FrameRect({3, 3, 30, 25}, Brush::Solid(PaletteIndex(4)));
         }},
        {"invert",
         [](DeviceContext& dc) {
             dc.InvertRect({8, 8, 16, 30});
         }},
        {"edge",
         [](DeviceContext& dc) {
             Rect r{2, 2, 40, 30};
             dc.DrawEdge(r, kEdgeRaised, kBfRect | kBfMiddle);
         }},
        {"wide ellipse",
         [&](DeviceContext& dc) {
             dc.SelectPen(wide);
             dc.Ellipse({6, 6, 30, 20});
         }},
        {"large ellipse",
         [](DeviceContext& dc) {
             dc.Ellipse({-20, 4, 90, 38});
         }},
        {"round rectangle",
         [&](DeviceContext& dc) {
             dc.RoundRect({1, 1, 40, 33}, 9, 9);
         }},
        {"pie",
         [](DeviceContext& dc) {
             dc.Pie({4, 4, 36, 36}, {36, 20}, {20, 4});
         }},
        {"polygon", [&](DeviceContext& dc) { dc.Polygon(star); }},
        {"blit", [&](DeviceContext& dc) { dc.BitBlt(18, 20, 12, 10, &from, 0, 0); }},
        {"mirrored stretch", [&](DeviceContext& dc) { dc.StretchBlt(40, 2, -30, 20, &from, 0, 0, 12, 10); }},
        {"keyed blit",
         [&](DeviceContext& dc) {
             dc.TransparentBlt(-3, 20, 24, 20, from, 0, 0, 12, 10, ColourKey::Index(1));
         }},
        {"italic underlined text",
         [&](DeviceContext& dc) {
             dc.SelectFont(font);
             dc.SetTextColour(PaletteIndex(9));
             dc.TextOut(2, 3, "Wyvern fjord");
         }},
        {"text running past its rectangle",
         [&](DeviceContext& dc) {
             dc.SelectFont(font);
             Rect r{10, 12, 20, 30};
             dc.DrawText("Far too long a name", r, kDtCenter | kDtNoClip | kDtSingleLine);
         }},
        {"fixed font text",
         [](DeviceContext& dc) {
             dc.SelectFont(OemFixedFont());
             dc.TextOut(1, 25, "abc");
         }},
    };
    for (const Case& c : cases)
        for (const bool clipped : {false, true}) {
            Surface s = gdi_test::Indexed(kW, kH);
            // Logical (0, 0) lands on target pixel (2, 1). With this offset, an area logged in
            // logical units would miss pixels and fail the check.
            DeviceContext dc(s, Point{2, 1}, Rect{0, 0, kW, kH});
            dc.SelectBrush(Brush::Solid(PaletteIndex(2)));
            // With an opaque background, dash gaps and text cells are painted too. Index 6 is not
            // 0, so those pixels count as changed and must be logged like the ink.
            dc.SetBkMode(BkMode::kOpaque);
            dc.SetBkColour(PaletteIndex(6));
            const Rect clip{4, 5, 26, 33};  // logical
            // The clip is cut before the log is set, and it stays in force for the whole drawing
            // call.
            if (clipped) dc.IntersectClipRect(clip);
            std::vector<Rect> log;
            dc.SetDrawnLog(&log);
            c.draw(dc);
            int changed = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    // The surface starts as all 0, so any other value was written by the call.
                    // This is why the brush, pens and colours above use nonzero indexes.
                    if (s.Row(y)[x] == 0) continue;
                    ++changed;
                    EXPECT_TRUE(InAny(log, x, y)) << c.what << (clipped ? ", clipped" : "") << ": (" << x
                                                  << ", " << y << ") changed unlogged";
                }
            // Without this, a case that drew nothing would pass the pixel check with nothing
            // tested.
            EXPECT_GT(changed, 0) << c.what << ": the case draws";
            // The clip moved by the origin into target pixels: {4, 5, 26, 33} becomes {6, 6, 28,
            // 34}, the units the log uses.
            const Rect targetClip{clip.left + 2, clip.top + 1, clip.right + 2, clip.bottom + 1};
            for (const Rect& r : log) {
                EXPECT_FALSE(r.IsEmpty()) << c.what;
                if (clipped) {
                    // Right and bottom are exclusive in both rectangles, so an area may share the
                    // clip's edge values without crossing it.
                    EXPECT_TRUE(r.left >= targetClip.left && r.top >= targetClip.top &&
                                r.right <= targetClip.right && r.bottom <= targetClip.bottom)
                        << c.what << ": a logged area beyond the clip";
                }
            }
        }
}

TEST(DrawnLog, OthersWritingPixelsNoteTheirAreaWithinTheTarget) {
    Surface s = gdi_test::Indexed(kW, kH);
    DeviceContext dc(s);
    std::vector<Rect> log;
    // The same area is noted before and after the log is set. Only the second note may appear, so
    // earlier notes are not held back and added later.
    dc.NoteDrawn({-5, 30, 10, 60});
    EXPECT_TRUE(log.empty()) << "no log set: nothing kept";
    dc.SetDrawnLog(&log);
    dc.NoteDrawn({-5, 30, 10, 60});
    // Starts at column 60, beyond the width of 48, so cutting it to the target leaves nothing. It
    // must add no entry, not even an empty one.
    dc.NoteDrawn({60, 0, 70, 5});
    ASSERT_EQ(log.size(), 1u) << "an area off the target is left out";
    // Columns -5 to 10 are cut to 0 to 10, and rows 30 to 60 to 30 to 40.
    EXPECT_EQ(log[0], (Rect{0, 30, 10, kH}));
    // A null log ends the logging. The fill after it still draws, but the vector keeps its single
    // entry.
    dc.SetDrawnLog(nullptr);
    dc.FillSolidRect({0, 0, 4, 4}, PaletteIndex(1));
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
