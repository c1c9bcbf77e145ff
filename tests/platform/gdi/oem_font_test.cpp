// The stock fixed font: 8 by 16 cells for every byte, code page 437 characters, line characters
// that join across cells, and solid pixels only.
#include "platform/oem_font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gdi_fixtures.h"
#include "platform/device_context.h"

using namespace platform;

namespace {

// Differs from the 0 that the surface is filled with, so ink can be told from untouched pixels.
constexpr std::uint8_t kInk = 9;

// One row of character cells with its own context. The surface is declared before the context
// because members are built in that order and the context is made from the surface.
struct Cells {
    Surface surface;
    DeviceContext dc;
    explicit Cells(int columns)
        : surface(gdi_test::Indexed(columns * kOemFixedCellWidth, kOemFixedCellHeight)), dc(surface) {
        dc.SelectFont(OemFixedFont());
        dc.SetTextColour(PaletteIndex(kInk));
        // Leaves the pixels around the glyphs at 0 instead of painting the cell background.
        dc.SetBkMode(BkMode::kTransparent);
    }
    bool On(int x, int y) const { return surface.Row(y)[x] == kInk; }
    // One cell's pixels as 16 rows of 8 bits.
    std::string Cell(int column) const {
        // Each row is closed by '|', the last one included, so a cell gives 16 * 9 = 144
        // characters. Shape in the fixtures puts the bar only between rows.
        std::string rows;
        for (int y = 0; y < kOemFixedCellHeight; ++y) {
            for (int x = 0; x < kOemFixedCellWidth; ++x)
                rows += On(column * kOemFixedCellWidth + x, y) ? '#' : '.';
            rows += '|';
        }
        return rows;
    }
};

TEST(OemFont, EveryByteIsOneCell) {
    Cells c(1);
    EXPECT_EQ(c.dc.GetTextExtent("abc").cx, 3 * kOemFixedCellWidth);
    EXPECT_EQ(c.dc.GetTextExtent(std::string("\xDB\x01\x80", 3)).cy, kOemFixedCellHeight);
    TextMetrics m = c.dc.GetTextMetrics();
    EXPECT_EQ(m.height, kOemFixedCellHeight);
    EXPECT_EQ(m.averageCharWidth, kOemFixedCellWidth);
    EXPECT_EQ(m.maxCharWidth, kOemFixedCellWidth);
    Rect r{0, 0, 1000, 100};
    // With the calculate flag the call sets the rectangle to the text's size: nine characters of 8
    // pixels shrink the width from 1000 to 72.
    c.dc.DrawText("wide line", r, kDtCalcRect | kDtSingleLine);
    EXPECT_EQ(r.Width(), 9 * kOemFixedCellWidth);
}

TEST(OemFont, AllBytesButTheBlanksHaveInkInTheirOwnCellAndNoShades) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    // A 32-bit target keeps blended shades as they are. On an 8-bit one they would be matched to a
    // palette index and could pass for ink.
    Surface target(256 * kOemFixedCellWidth, kOemFixedCellHeight, Surface::Format::kRgb32);
    DeviceContext dc(target);
    dc.SelectFont(OemFixedFont());
    dc.SetTextColour(Rgb(255, 255, 85));
    dc.SetBkColour(Rgb(0, 0, 170));
    // Starting at byte 1 puts byte b in column b - 1, which is the offset used when the pixels are
    // read back.
    dc.TextOut(0, 0, std::string_view(all.data() + 1, 255));  // a C string would end at byte 0
    std::set<std::uint32_t> colours;
    for (int b = 1; b < 256; ++b) {
        int ink = 0;
        for (int y = 0; y < kOemFixedCellHeight; ++y)
            for (int x = 0; x < kOemFixedCellWidth; ++x) {
                // Drops the top byte, leaving red, green and blue from high to low: the ink (255,
                // 255, 85) reads as 0xFFFF55.
                std::uint32_t p = target.Row32(y)[(b - 1) * kOemFixedCellWidth + x] & 0xFFFFFF;
                colours.insert(p);
                if (p == 0xFFFF55) ++ink;
            }
        // In code page 437 the space and 0xFF, the no-break space, have no ink. The comparison
        // works both ways, so stray ink in these two fails as well.
        const bool blank = b == ' ' || b == 0xFF;
        EXPECT_EQ(ink == 0, blank) << "byte " << b;
    }
    EXPECT_EQ(colours, (std::set<std::uint32_t>{0xFFFF55, 0x0000AA})) << "only ink and background";
}

TEST(OemFont, CodePage437CharactersAndLinesThatJoin) {
    Cells c(8);
    c.dc.TextOut(0, 0, "C\x80\xE1s\xC4\xC5\xC4\xB3");
    // Bytes above 0x7F must not fall back to a similar plain letter: these two checks compare each
    // with the letter it resembles.
    EXPECT_NE(c.Cell(1), c.Cell(0)) << "0x80 is C with a cedilla";
    EXPECT_NE(c.Cell(2), c.Cell(3)) << "0xE1 is sharp s";
    // Row 7 across cells 4 to 6, columns 32 to 55, must be unbroken, so the lines meet at the cell
    // borders.
    for (int x = 4 * kOemFixedCellWidth; x < 7 * kOemFixedCellWidth; ++x) EXPECT_TRUE(c.On(x, 7)) << x;
    // Ink in all 16 rows lets uprights in cells stacked above each other join without a gap.
    for (int y = 0; y < kOemFixedCellHeight; ++y) {
        EXPECT_TRUE(c.On(5 * kOemFixedCellWidth + 3, y)) << "the cross's upright, row " << y;
        EXPECT_TRUE(c.On(7 * kOemFixedCellWidth + 3, y)) << "the upright, row " << y;
    }

    Cells frame(3);
    frame.dc.TextOut(0, 0, "\xC9\xCD\xBB");  // the top of a double frame
    const std::string corner =
        "........|........|........|........|........|........|..######|..#.....|..#.####|"
        "..#.#...|..#.#...|..#.#...|..#.#...|..#.#...|..#.#...|..#.#...|";
    EXPECT_EQ(frame.Cell(0), corner);
    // Columns 2 to 20 cross the cell borders at 8 and 16, from the left corner's outer upright to
    // the right one's.
    for (int x = 2; x < 3 * kOemFixedCellWidth - 3; ++x) EXPECT_TRUE(frame.On(x, 6)) << "outer line, " << x;
    // Rows 6 and 8 span the full width, the same rows in which the corner's two lines reach its
    // right edge.
    EXPECT_EQ(frame.Cell(1),
              "........|........|........|........|........|........|########|........|"
              "########|........|........|........|........|........|........|........|");
}

}  // namespace
