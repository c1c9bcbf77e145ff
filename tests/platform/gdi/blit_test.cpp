/*
 * Blits between small surfaces are checked pixel by pixel, mostly by dumping the target as hex and
 * comparing it with a picture worked out by hand. A DeviceContext wraps a surface and adds origin,
 * clip and brush, and a blit reads through one context and writes through another, or through the
 * same one. The cases go from plain copies and clipping through raster operations, stretching and
 * colour keys to conversion between 8-bit and 32-bit pixels. Source pixels are given distinct
 * values so that a shift by one shows up in the dump.
 */
#include <gtest/gtest.h>

#include "gdi_fixtures.h"
#include "platform/device_context.h"

using namespace platform;
using gdi_test::Dump;
using gdi_test::Indexed;
using gdi_test::Numbered;

namespace {

TEST(Blit, CopiesIndexesExactlyAndClipsAtEveryEdge) {
    // Pixel (x, y) holds 1 + x + 10y, so the rows start at 01, 0b and 15, and a dump shows where
    // each pixel came from.
    Surface src = Numbered(4, 3);
    DeviceContext from(src);
    struct Case {
        int x, y;
        const char* expected;
    };
    // At (-2, 0) the first two source columns fall off the left, leaving 03 04. At (3, -1) the top
    // row and the last two columns are lost. The last two cases miss the target wholly, yet the
    // call still succeeds.
    const Case cases[] = {
        {1, 1, "00 00 00 00 00|00 01 02 03 04|00 0b 0c 0d 0e"},
        {-2, 0, "03 04 00 00 00|0d 0e 00 00 00|17 18 00 00 00"},
        {3, -1, "00 00 00 0b 0c|00 00 00 15 16|00 00 00 00 00"},
        {-4, 0, "00 00 00 00 00|00 00 00 00 00|00 00 00 00 00"},
        {5, 0, "00 00 00 00 00|00 00 00 00 00|00 00 00 00 00"},
    };
    for (const Case& c : cases) {
        Surface dst = Indexed(5, 3);
        DeviceContext to(dst);
        EXPECT_TRUE(to.BitBlt(c.x, c.y, 4, 3, &from, 0, 0));
        EXPECT_EQ(Dump(dst), c.expected) << "at " << c.x << "," << c.y;
    }
}

TEST(Blit, SourceRectangleOutsideTheSourceCopiesOnlyWhatExists) {
    Surface src = Numbered(3, 2);
    Surface dst = Indexed(4, 2);
    DeviceContext from(src), to(dst);
    // Source column -1 and row 2 do not exist, so the target pixels they would fill keep their 00.
    to.BitBlt(0, 0, 4, 2, &from, -1, 1);
    EXPECT_EQ(Dump(dst), "00 0b 0c 0d|00 00 00 00");
}

TEST(Blit, OriginAndClipOfTheTargetContext) {
    Surface src = Numbered(3, 3);
    Surface dst = Indexed(6, 4);
    DeviceContext from(src);
    // The origin and the clip are given in surface pixels, while drawing calls and ClipBox count
    // from the origin.
    DeviceContext to(dst, Point{2, 1}, Rect{2, 1, 4, 3});
    to.BitBlt(-1, -1, 3, 3, &from, 0, 0);  // lands at (1, 0) in the target, clipped to (2..4, 1..3)
    EXPECT_EQ(Dump(dst), "00 00 00 00 00 00|00 00 0c 0d 00 00|00 00 16 17 00 00|00 00 00 00 00 00");
    to.IntersectClipRect(Rect{0, 0, 1, 1});
    EXPECT_EQ(to.ClipBox(), (Rect{0, 0, 1, 1}));
}

TEST(Blit, RasterOperationsOnIndexes) {
    struct Case {
        RasterOp rop;
        std::uint8_t expected;
    };
    // source 0x5A, destination 0x0F, brush index 0x33
    const Case cases[] = {
        {kSrcCopy, 0x5A},   {kSrcPaint, 0x5F}, {kSrcAnd, 0x0A},   {kSrcInvert, 0x55},  {kNotSrcCopy, 0xA5},
        {kBlackness, 0x00}, {kWhiteness, 0xFF}, {kPatCopy, 0x33}, {kDstInvert, 0xF0},  {kSrcErase, 0x50},
        {kMergePaint, 0xAF}, {kPatInvert, 0x3C},
    };
    // Worked examples: kSrcErase is the source and the inverted target, 5A & F0 = 50; kMergePaint
    // is the inverted source or the target, A5 | 0F = AF; kPatInvert is the brush xor the target,
    // 33 ^ 0F = 3C.
    for (const Case& c : cases) {
        Surface src = Indexed(2, 2, 0x5A);
        Surface dst = Indexed(2, 2, 0x0F);
        DeviceContext from(src), to(dst);
        to.SelectBrush(Brush::Solid(PaletteIndex(0x33)));
        EXPECT_TRUE(to.BitBlt(0, 0, 2, 2, &from, 0, 0, c.rop));
        EXPECT_EQ(int(dst.Row(1)[1]), int(c.expected)) << std::hex << c.rop;
    }
}

TEST(Blit, OperationsThatNeedASourceRefuseNone) {
    Surface dst = Indexed(2, 1, 7);
    DeviceContext to(dst);
    EXPECT_FALSE(to.BitBlt(0, 0, 2, 1, nullptr, 0, 0, kSrcCopy));
    EXPECT_TRUE(to.BitBlt(0, 0, 1, 1, nullptr, 0, 0, kDstInvert));
    // The first pixel is 07 inverted. The second is still 07, so the refused copy wrote nothing.
    EXPECT_EQ(Dump(dst), "f8 07");
}

TEST(Blit, StretchIsNearestPixelAndMirrorsOnNegativeWidth) {
    Surface src = Numbered(2, 2);
    DeviceContext from(src);
    Surface up = Indexed(4, 4);
    DeviceContext toUp(up);
    toUp.StretchBlt(0, 0, 4, 4, &from, 0, 0, 2, 2);
    EXPECT_EQ(Dump(up), "01 01 02 02|01 01 02 02|0b 0b 0c 0c|0b 0b 0c 0c");

    Surface wide = Numbered(4, 1);
    DeviceContext fromWide(wide);
    Surface down = Indexed(2, 1);
    DeviceContext toDown(down);
    // At half size, target columns 0 and 1 take source columns 0 and 2; nothing is averaged, which
    // would make no sense for indexes.
    toDown.StretchBlt(0, 0, 2, 1, &fromWide, 0, 0, 4, 1);
    EXPECT_EQ(Dump(down), "01 03");

    Surface mirrored = Indexed(4, 1);
    DeviceContext toMirror(mirrored);
    // A negative width runs leftwards from x = 3, so the four columns 3 to 0 are filled in
    // reverse.
    toMirror.StretchBlt(3, 0, -4, 1, &fromWide, 0, 0, 4, 1);
    EXPECT_EQ(Dump(mirrored), "04 03 02 01");
}

TEST(Blit, StretchClipsAgainstTheTargetWithoutShiftingTheSampling) {
    Surface src = Numbered(2, 1);
    DeviceContext from(src);
    Surface dst = Indexed(3, 1);
    DeviceContext to(dst);
    to.StretchBlt(-2, 0, 6, 1, &from, 0, 0, 2, 1);  // 01 01 01 02 02 02, first two cut off
    EXPECT_EQ(Dump(dst), "01 02 02");
}

TEST(Blit, TransparentIndexAndColourKey) {
    Surface src = Indexed(3, 1);
    src.Row(0)[0] = 9;
    src.Row(0)[1] = 4;
    src.Row(0)[2] = 9;
    Surface dst = Indexed(3, 1, 1);
    DeviceContext from(src), to(dst);
    EXPECT_TRUE(to.TransparentBlt(0, 0, 3, 1, from, 0, 0, 3, 1, ColourKey::Index(9)));
    EXPECT_EQ(Dump(dst), "01 04 01");

    // An 8-bit source keyed by colour: index 4 of the ramp is (4, 251, 2).
    Surface dst2 = Indexed(3, 1, 1);
    DeviceContext to2(dst2);
    // This time the 4 is skipped and the 9s are copied, the reverse of the index key above.
    to2.TransparentBlt(0, 0, 3, 1, from, 0, 0, 3, 1, ColourKey::Rgb(Rgb(4, 251, 2)));
    EXPECT_EQ(Dump(dst2), "09 01 09");

    // 32-bit source with a colour key onto 32-bit, stretched twice as wide.
    Surface rgb(2, 1, Surface::Format::kRgb32);
    rgb.Row32(0)[0] = ToPixel32(255, 0, 255);
    rgb.Row32(0)[1] = ToPixel32(1, 2, 3);
    Surface out(4, 1, Surface::Format::kRgb32);
    DeviceContext fromRgb(rgb), toRgb(out);
    // The key is tested on source pixels, so both target columns of the keyed one keep their 0.
    toRgb.TransparentBlt(0, 0, 4, 1, fromRgb, 0, 0, 2, 1, ColourKey::Rgb(Rgb(255, 0, 255)));
    EXPECT_EQ(out.Row32(0)[0], 0u);
    EXPECT_EQ(out.Row32(0)[1], 0u);
    EXPECT_EQ(out.Row32(0)[2], ToPixel32(1, 2, 3));
    EXPECT_EQ(out.Row32(0)[3], ToPixel32(1, 2, 3));
}

TEST(Blit, EightBitToThirtyTwoGoesThroughTheSourcePalette) {
    Surface src = Numbered(3, 2);
    Surface dst(3, 2, Surface::Format::kRgb32);
    DeviceContext from(src), to(dst);
    to.BitBlt(0, 0, 3, 2, &from, 0, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const PaletteEntry& e = src.Colours()[src.Row(y)[x]];
            EXPECT_EQ(dst.Row32(y)[x], ToPixel32(e.red, e.green, e.blue));
        }
}

TEST(Blit, ThirtyTwoToEightTakesTheNearestIndex) {
    // The ramp's colour for index i is (i, 255 - i, i / 2), halves rounded down: 10 gives (10,
    // 245, 5).
    Surface src(3, 1, Surface::Format::kRgb32);
    src.Row32(0)[0] = ToPixel32(10, 245, 5);   // exactly index 10
    src.Row32(0)[1] = ToPixel32(101, 154, 50);  // next to index 101
    src.Row32(0)[2] = ToPixel32(255, 0, 127);   // exactly index 255
    Surface dst = Indexed(3, 1);
    DeviceContext from(src), to(dst);
    to.BitBlt(0, 0, 3, 1, &from, 0, 0);
    EXPECT_EQ(Dump(dst), "0a 65 ff");
}

TEST(Blit, EightToEightWithAnotherPaletteMatchesColours) {
    Surface src = Indexed(1, 1, 3);
    Surface dst = Indexed(1, 1);
    // The destination's table is the ramp reversed: colour of ramp index 3 sits at 252.
    Palette ramp = dst.Colours();
    // With the table reversed, a plain copy of the index would leave 3; the expected 252 proves
    // that colours are matched when the tables differ.
    for (int i = 0; i < 256; ++i) dst.Colours()[std::size_t(i)] = ramp[std::size_t(255 - i)];
    DeviceContext from(src), to(dst);
    to.BitBlt(0, 0, 1, 1, &from, 0, 0);
    EXPECT_EQ(int(dst.Row(0)[0]), 252);
}

TEST(Blit, OverlappingCopyWithinOneSurface) {
    Surface s = Numbered(5, 1);
    DeviceContext dc(s);
    // Source and target overlap. Copying left to right in place would smear 01 along the row, and
    // the second copy has the same trouble in the other direction, so the result must be as if the
    // source were read first.
    dc.BitBlt(1, 0, 4, 1, &dc, 0, 0);
    EXPECT_EQ(Dump(s), "01 01 02 03 04");
    dc.BitBlt(0, 0, 4, 1, &dc, 1, 0);
    EXPECT_EQ(Dump(s), "01 02 03 04 04");
}

TEST(Blit, MemoryContextSelectsAndReturnsSurfaces) {
    MemoryDeviceContext mem;
    Surface a = Numbered(2, 1);
    // The call returns the surface selected before, or null when that was the context's own. The
    // context refers to the caller's surface and does not copy it, so the surface must outlive its
    // selection.
    EXPECT_EQ(mem.SelectSurface(&a), nullptr);
    EXPECT_EQ(&mem.Target(), &a);
    EXPECT_EQ(mem.ClipBox(), (Rect{0, 0, 2, 1}));
    Surface b = Indexed(2, 1);
    DeviceContext to(b);
    to.BitBlt(0, 0, 2, 1, &mem, 0, 0);
    EXPECT_EQ(Dump(b), "01 02");
    EXPECT_EQ(mem.SelectSurface(nullptr), &a);
    EXPECT_EQ(&mem.Target(), &mem.OwnSurface());

    MemoryDeviceContext owned(3, 2, Surface::Format::kIndexed8);
    EXPECT_EQ(owned.Target().Width(), 3);
    EXPECT_TRUE(owned.Target().IsIndexed());
}

}  // namespace
