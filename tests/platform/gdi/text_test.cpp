/*
 * Draws and measures text through a DeviceContext on in-memory surfaces, then compares the
 * extents, metrics, rectangles and pixels that come back. Many expected widths are themselves
 * measured with GetTextExtent on the same context, so they hold whatever the glyph widths of the
 * installed fonts are. The shared canvas pairs an indexed surface with a context that draws in one
 * known index, and finds the drawn area by scanning for non-zero pixels. Added fonts are
 * registered through free functions rather than on a context, so the test that adds one also
 * clears it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "gdi_fixtures.h"
#include "platform/device_context.h"
#include "platform/font.h"
#include "test_support.h"

using namespace platform;

namespace {

// Must not be 0, which Ink takes as blank, and differs from the 9 used below as an opaque
// background, so the three kinds of pixel can be told apart.
constexpr int kTextIndex = 200;

// An indexed surface with a context ready to draw on it. The member order matters: dc is built
// from surface, so surface has to be declared first and is destroyed last.
struct TextCanvas {
    Surface surface;
    DeviceContext dc;
    // A negative height gives the em size and a positive one the cell height, so the default font
    // has a 16-pixel em.
    TextCanvas(int w, int h, Font font = CreateFont(-16, kFontWeightNormal, false, false, "Arial"))
        : surface(gdi_test::Indexed(w, h)), dc(surface) {
        dc.SelectFont(font);
        dc.SetTextColour(PaletteIndex(kTextIndex));
        // Transparent mode leaves the background at 0, so Ink measures glyph pixels only. In
        // opaque mode it would measure the whole text cell.
        dc.SetBkMode(BkMode::kTransparent);
    }
    // The box around every pixel that is not 0.
    Rect Ink() const {
        // Starts inside out, so the first inked pixel sets all four sides. Right and bottom are
        // exclusive: a lone pixel at (3, 5) gives {3, 5, 4, 6}. With no ink the inside-out
        // rectangle is returned as it is.
        Rect r{surface.Width(), surface.Height(), 0, 0};
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.Row(y)[x])
                    r = Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                             std::max(r.bottom, y + 1)};
        return r;
    }
};

TEST(FontTable, FacesTheGameNamesMapToInstalledFamilies) {
    struct Case {
        const char* face;
        const char* family;
        bool known;
    };
    // An unknown face still resolves to DejaVu Sans, and so do some known ones, so the family
    // alone cannot tell whether a face is known. The lower-case entry shows that matching ignores
    // case.
    const Case cases[] = {
        {"Arial", "Liberation Sans", true},        {"arial bold", "Liberation Sans", true},
        {"Courier New", "Liberation Mono", true},  {"Times New Roman", "Liberation Serif", true},
        {"Verdana", "DejaVu Sans", true},          {"MS Sans Serif", "DejaVu Sans", true},
        {"System", "DejaVu Sans", true},           {"No Such Face At All", "DejaVu Sans", false},
        {"Tempus Sans ITC", "DejaVu Sans", false}, {"DejaVu Sans Mono", "DejaVu Sans Mono", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubstituteFamily(c.face), c.family) << c.face;
        EXPECT_EQ(IsFaceKnown(c.face), c.known) << c.face;
    }
}

TEST(FontTable, AddedFileIsKnownUnderItsAliasUntilCleared) {
    test_support::TempDir dir;
    std::string file = dir / "tempsitc.ttf";
    // The unregistered face falls back to DejaVu Sans, so a serif file under the alias changes the
    // measured width.
    std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", file);
    std::string notAFont = dir / "notes.ttf";
    test_support::WriteWholeFile(notAFont, "plain text, not a font");

    Font tempus = CreateFont(-20, kFontWeightNormal, false, false, "Tempus Sans ITC");
    TextCanvas before(10, 10, tempus);
    int widthBefore = before.dc.GetTextExtent("Welcome, traveller").cx;

    // A file that does not parse as a font is refused and must leave no alias behind.
    EXPECT_FALSE(AddFontFile(notAFont, "Broken Face"));
    EXPECT_FALSE(IsFaceKnown("Broken Face"));
    ASSERT_TRUE(AddFontFile(file, "Tempus Sans ITC"));
    EXPECT_TRUE(IsFaceKnown("Tempus Sans ITC"));
    // The family comes from inside the font file, not from the alias or the name the copy was
    // given.
    EXPECT_EQ(SubstituteFamily("Tempus Sans ITC"), "Liberation Serif");
    // A new canvas selects the font again after the table has changed, so the check does not
    // depend on when a context looks up the face.
    TextCanvas after(10, 10, tempus);
    EXPECT_NE(after.dc.GetTextExtent("Welcome, traveller").cx, widthBefore);  // drawn with the new file

    // Leaves the table clean for later tests too. The same Font value must then measure exactly as
    // it did before the file was added.
    ClearAddedFonts();
    EXPECT_FALSE(IsFaceKnown("Tempus Sans ITC"));
    EXPECT_EQ(TextCanvas(10, 10, tempus).dc.GetTextExtent("Welcome, traveller").cx, widthBefore);
}

TEST(Text, MetricsFollowTheHeightConvention) {
    TextCanvas em(10, 10, CreateFont(-20, kFontWeightNormal, false, false, "Arial"));
    TextMetrics m = em.dc.GetTextMetrics();
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GE(m.height, 20);
    // With a negative height the em is fixed at 20 and the leading is whatever the cell has beyond
    // it: a cell of 23 would have a leading of 3.
    EXPECT_EQ(m.internalLeading, m.height - 20);
    EXPECT_GT(m.averageCharWidth, 0);
    TextCanvas cell(10, 10, CreateFont(20, kFontWeightNormal, false, false, "Arial"));
    // Here 20 is the whole cell, and fitting a font to it may be off by a pixel through rounding.
    EXPECT_NEAR(cell.dc.GetTextMetrics().height, 20, 1);
    // Ten points at 96 pixels per inch.
    EXPECT_EQ(CreatePointFont(100, "Arial").height, -13);
}

TEST(Text, ExtentsOfPrefixesBoldEncodingAndTerminators) {
    TextCanvas c(10, 10);
    Size plain = c.dc.GetTextExtent("Quest");
    EXPECT_GT(plain.cx, 0);
    EXPECT_EQ(plain.cy, c.dc.GetTextMetrics().height);
    EXPECT_EQ(c.dc.GetTextExtent("").cx, 0);
    // The view spans five bytes with a NUL in the middle. Measuring stops at the NUL, so "cd" adds
    // no width.
    EXPECT_EQ(c.dc.GetTextExtent(std::string_view("ab\0cd", 5)).cx, c.dc.GetTextExtent("ab").cx);
    // A lone 0xE9 is not valid UTF-8 but is an accented e in Latin-1, so the extra width shows
    // that the byte gets a glyph of its own.
    EXPECT_GT(c.dc.GetTextExtent("caf\xE9").cx, c.dc.GetTextExtent("caf").cx);
    c.dc.SelectFont(CreateFont(-16, kFontWeightBold, false, false, "Arial"));
    int bold = c.dc.GetTextExtent("Quest").cx;
    EXPECT_GT(bold, plain.cx);
    // Bold named in the face must count as much as bold asked for by weight.
    c.dc.SelectFont(CreateFont(-16, kFontWeightNormal, false, false, "Arial Bold"));
    EXPECT_EQ(c.dc.GetTextExtent("Quest").cx, bold);

    // With kDtCalcRect, DrawText measures and writes the result into r, so the 1000 is only room
    // to start with.
    auto calcWidth = [&](const char* text, unsigned flags) {
        Rect r{0, 0, 1000, 0};
        c.dc.DrawText(text, r, flags | kDtCalcRect | kDtSingleLine);
        return r.Width();
    };
    // A single & marks the next character and takes no width, while && stands for one visible &.
    // Under kDtNoPrefix an & is ordinary text.
    EXPECT_EQ(calcWidth("&File", 0), calcWidth("File", 0));
    EXPECT_EQ(calcWidth("a&&b", 0), calcWidth("a&b", kDtNoPrefix));
    EXPECT_EQ(calcWidth("&File", kDtNoPrefix), c.dc.GetTextExtent("&File").cx);
}

TEST(Text, WordBreakLinesAndCalculatedRectangle) {
    TextCanvas c(10, 10);
    int lineHeight = c.dc.GetTextMetrics().height;
    int twoWords = c.dc.GetTextExtent("aaa bbb").cx;
    struct Case {
        const char* text;
        unsigned flags;
        int width;
        int lines;
        int right;  // -1: the widest line is not checked
    };
    // A line that fits exactly is kept, so "aaa bbb ccc" at the width of two words gives two
    // lines; one pixel less than two words gives one word per line. kDtSingleLine overrides both
    // word breaks and line ends. A \r\n is one break and an empty line counts, so the fifth case
    // has five lines. Spaces at a break add no width.
    const Case cases[] = {
        {"aaa bbb ccc", kDtWordBreak, twoWords, 2, twoWords},
        {"aaa aaa aaa", kDtWordBreak, c.dc.GetTextExtent("aaa aaa").cx - 1, 3, -1},
        {"aaa bbb ccc", kDtWordBreak | kDtSingleLine, twoWords, 1, -1},
        {"aaa bbb ccc", 0, twoWords, 1, -1},
        {"one\r\ntwo\nthree\r\n\r\nfive", 0, 1000, 5, -1},
        {"one\r\ntwo", kDtSingleLine, 1000, 1, -1},
        {"aaa    bbb", kDtWordBreak, c.dc.GetTextExtent("aaa").cx, 2, c.dc.GetTextExtent("aaa").cx},
    };
    for (const Case& k : cases) {
        // The origin is away from 0 to catch results that forget the offset, and the bottom of 8
        // must be replaced by the measured one.
        Rect r{5, 7, 5 + k.width, 8};
        int h = c.dc.DrawText(k.text, r, k.flags | kDtCalcRect);
        EXPECT_EQ(h, k.lines * lineHeight) << k.text << " " << k.flags;
        EXPECT_EQ(r.top, 7);
        EXPECT_EQ(r.bottom, 7 + k.lines * lineHeight) << k.text;
        if (k.right >= 0) {
            EXPECT_EQ(r.right, 5 + k.right) << k.text;
        }
    }
    // A word wider than the rectangle keeps its own line and widens the rectangle.
    int longWord = c.dc.GetTextExtent("Incomprehensibilities").cx;
    Rect r{0, 0, 20, 0};
    EXPECT_EQ(c.dc.DrawText("an Incomprehensibilities b", r, kDtWordBreak | kDtCalcRect), 3 * lineHeight);
    EXPECT_EQ(r.right, longWord);
    // Empty text has no lines at all: the height is 0 and the rectangle shrinks to its top left
    // corner.
    Rect none{3, 4, 50, 60};
    EXPECT_EQ(c.dc.DrawText("", none, kDtCalcRect), 0);
    EXPECT_EQ(none, (Rect{3, 4, 3, 4}));
}

TEST(Text, EightBitTargetsGetOnlyTheTextIndex) {
    TextCanvas c(120, 30);
    ASSERT_TRUE(c.dc.TextOut(2, 2, "Morning"));
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            std::uint8_t v = c.surface.Row(y)[x];
            if (v) {
                ++ink;
                ASSERT_EQ(int(v), kTextIndex);
            }
        }
    // Without this the loop above would also pass on a surface where nothing was drawn.
    EXPECT_GT(ink, 20);
    // Opaque background fills the text cell.
    TextCanvas o(120, 30);
    o.dc.SetBkMode(BkMode::kOpaque);
    o.dc.SetBkColour(PaletteIndex(9));
    o.dc.TextOut(0, 0, "Morning");
    EXPECT_EQ(int(o.surface.Row(0)[0]), 9);
    EXPECT_EQ(o.Ink(), (Rect{0, 0, o.dc.GetTextExtent("Morning").cx, o.dc.GetTextMetrics().height}));
}

TEST(Text, ThirtyTwoBitTargetsBlendTheEdges) {
    Surface s(120, 30, Surface::Format::kRgb32);
    DeviceContext dc(s);
    dc.SelectFont(CreateFont(-16, kFontWeightNormal, false, false, "Arial"));
    dc.SetBkMode(BkMode::kTransparent);
    dc.SetTextColour(Rgb(255, 255, 255));
    dc.TextOut(2, 2, "Morning");
    bool full = false, partial = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            std::uint32_t p = s.Row32(y)[x];
            // White on black gives 0xFFFFFF where a glyph covers the pixel fully, and a value in
            // between where it covers it partly.
            if (p == 0xFFFFFF)
                full = true;
            else if (p != 0)
                partial = true;
        }
    EXPECT_TRUE(full);
    EXPECT_TRUE(partial);

    // A palette index on the desktop means the selected palette's colour, edges included.
    Surface s2(120, 30, Surface::Format::kRgb32);
    DeviceContext dc2(s2);
    Palette red{};
    // The other entries stay black, so drawing with a wrong one would leave no ink.
    red[3] = PaletteEntry{255, 0, 0, 0};
    dc2.SelectPalette(LogicalPalette::FromPalette(red));
    dc2.SelectFont(CreateFont(-16, kFontWeightNormal, false, false, "Arial"));
    dc2.SetBkMode(BkMode::kTransparent);
    dc2.SetTextColour(PaletteIndex(3));
    dc2.TextOut(2, 2, "Morning");
    bool inked = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            std::uint32_t p = s2.Row32(y)[x];
            inked = inked || p != 0;
            // Red is the top of the three colour bytes, so this mask takes green and blue
            // together.
            ASSERT_EQ(p & 0x00FFFF, 0u) << "only red at " << x << "," << y;
        }
    EXPECT_TRUE(inked);
}

TEST(Text, AlignmentClippingAndEllipsis) {
    Rect box{10, 10, 110, 40};
    TextCanvas right(120, 50);
    Rect r = box;
    right.dc.DrawText("Go", r, kDtRight | kDtSingleLine | kDtBottom);
    Rect ink = right.Ink();
    EXPECT_LE(ink.right, 110);
    EXPECT_GT(ink.left, 80);
    EXPECT_GT(ink.top, 20);

    TextCanvas centre(120, 50);
    r = box;
    int offset = centre.dc.DrawText("Go", r, kDtCenter | kDtSingleLine | kDtVCenter);
    int lineHeight = centre.dc.GetTextMetrics().height;
    EXPECT_EQ(offset, (30 - lineHeight) / 2 + lineHeight);
    ink = centre.Ink();
    EXPECT_NEAR((ink.left + ink.right) / 2, 60, 3);

    const char* longText = "A long line of text that does not fit";
    TextCanvas clipped(300, 50), unclipped(300, 50), ellipsis(300, 50);
    Rect small{0, 0, 60, 30};
    r = small;
    clipped.dc.DrawText(longText, r, kDtSingleLine);
    EXPECT_LE(clipped.Ink().right, 60);
    r = small;
    unclipped.dc.DrawText(longText, r, kDtSingleLine | kDtNoClip);
    EXPECT_GT(unclipped.Ink().right, 100);
    r = small;
    // Clipping is off, so only shortening the text can keep it within 60. The lower bound of 30
    // shows that part of the text is still drawn.
    ellipsis.dc.DrawText(longText, r, kDtSingleLine | kDtNoClip | kDtEndEllipsis);
    EXPECT_LE(ellipsis.Ink().right, 60);
    EXPECT_GT(ellipsis.Ink().right, 30);
}

TEST(Text, PrefixUnderlinesOneCharacter) {
    TextCanvas plain(100, 30), prefixed(100, 30);
    Rect r{0, 0, 100, 30};
    plain.dc.DrawText("File", r, kDtSingleLine | kDtNoPrefix);
    // Set again because DrawText takes the rectangle by reference and can write to it.
    r = Rect{0, 0, 100, 30};
    prefixed.dc.DrawText("&File", r, kDtSingleLine);
    Rect a = plain.Ink(), b = prefixed.Ink();
    EXPECT_GT(b.bottom, a.bottom);  // the underline lies below the glyphs
    int fWidth = prefixed.dc.GetTextExtent("F").cx;
    // This row is below all the ink of the plain text, so what is found here belongs to the
    // underline. It must lie under the middle of the F and be gone four pixels past it.
    int y = b.bottom - 1;
    EXPECT_NE(int(prefixed.surface.Row(y)[fWidth / 2]), 0);
    EXPECT_EQ(int(prefixed.surface.Row(y)[fWidth + 4]), 0);
}

}  // namespace
