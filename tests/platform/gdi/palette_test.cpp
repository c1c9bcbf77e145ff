/*
 * Checks colour matching against an exhaustive search, then the palette objects built on it. The
 * rule throughout is the least squared distance over red, green and blue, with the lowest index
 * winning a tie. Copies of a logical palette share their entries, so a change through one must
 * also undo remembered answers in the other. In a device context a palette is first selected and
 * then realised, which writes it into an 8-bit target's colour table; a 32-bit target has its
 * palette indexes resolved as pixels are set.
 */
#include <gtest/gtest.h>

#include <random>

#include "gdi_fixtures.h"
#include "platform/device_context.h"

using namespace platform;

namespace {

// The reference answer. The strict comparison keeps the first of equally near entries, and the
// starting bound of 1 << 30 lies far above the largest distance, 3 * 255 * 255 = 195075.
std::uint8_t BruteForceNearest(const Palette& p, int count, Colour c) {
    int best = 0, bestD = 1 << 30;
    for (int i = 0; i < count; ++i) {
        int dr = p[std::size_t(i)].red - RedOf(c), dg = p[std::size_t(i)].green - GreenOf(c),
            db = p[std::size_t(i)].blue - BlueOf(c);
        int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return std::uint8_t(best);
}

TEST(Palette, NearestIndexMatchesBruteForceWithTheCacheWarmAndCold) {
    // A fixed seed gives the same colours on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    Palette palette{};
    // Coarse values so that ties happen often.
    for (auto& e : palette) e = PaletteEntry{std::uint8_t(random() % 8 * 32), std::uint8_t(random() % 8 * 32),
                                             std::uint8_t(random() % 8 * 32), 0};
    ColourMatcher matcher(palette);
    std::vector<Colour> colours;
    for (int i = 0; i < 3000; ++i) colours.push_back(Colour(random() & 0xFFFFFF));
    // The second pass puts the same colours to the same matcher, so answers it may have kept from
    // the first are checked too.
    for (int pass = 0; pass < 2; ++pass)
        for (Colour c : colours) {
            ASSERT_EQ(matcher.Nearest(c), BruteForceNearest(palette, 256, c)) << std::hex << c;
            ASSERT_EQ(NearestPaletteIndex(palette, 256, c), BruteForceNearest(palette, 256, c));
        }
}

TEST(Palette, ExactColourGivesItsFirstIndexAndCountLimitsTheSearch) {
    Palette palette{};
    palette[3] = PaletteEntry{10, 20, 30, 0};
    palette[7] = PaletteEntry{10, 20, 30, 0};
    palette[200] = PaletteEntry{200, 200, 200, 0};
    EXPECT_EQ(NearestPaletteIndex(palette, 256, Rgb(10, 20, 30)), 3);
    EXPECT_EQ(NearestPaletteIndex(palette, 256, Rgb(199, 201, 200)), 200);
    // With only 100 entries searched, index 200 is out of reach. Entries 3 and 7 lie at 97382 and
    // the black ones at 120002, so the first of the equal pair wins.
    EXPECT_EQ(NearestPaletteIndex(palette, 100, Rgb(199, 201, 200)), 3);
}

TEST(Palette, LogicalPaletteSharesEntriesAndForgetsStaleAnswers) {
    std::vector<PaletteEntry> entries(16);
    entries[5] = PaletteEntry{255, 0, 0, 0};
    LogicalPalette pal(entries);
    LogicalPalette copy = pal;
    EXPECT_EQ(pal.EntryCount(), 16);
    // Asked before the change below, so that an answer kept from the old entries would show up as
    // wrong later.
    EXPECT_EQ(pal.NearestIndex(Rgb(250, 0, 0)), 5);
    PaletteEntry green{0, 255, 0, 0};
    // The write goes through the copy, yet the original must find the new green at index 9.
    copy.SetEntries(9, std::span(&green, 1));
    EXPECT_EQ(pal.NearestIndex(Rgb(0, 250, 0)), 9);
    // A palette without entries answers -1, which callers must tell apart from a real index.
    EXPECT_EQ(LogicalPalette().NearestIndex(0), -1);
    pal.SetEntries(15, std::vector<PaletteEntry>(4, green));  // runs past the end: only entry 15
    EXPECT_EQ(pal.Entries()[15], green);
}

TEST(Palette, SelectRealiseAndPaletteColours) {
    Surface target = gdi_test::Indexed(2, 1);
    DeviceContext dc(target);
    Palette grey{};
    for (int i = 0; i < 256; ++i) grey[std::size_t(i)] = PaletteEntry{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
    LogicalPalette pal = LogicalPalette::FromPalette(grey);
    // Selecting returns the palette that was selected before, here the null one of a new context.
    EXPECT_TRUE(dc.SelectPalette(pal).IsNull());
    EXPECT_EQ(dc.RealizePalette(), 256);
    EXPECT_EQ(target.Colours()[77], grey[77]);
    // Colours on an 8-bit target are matched in its table; palette indexes are taken as they are.
    dc.SetPixel(Point{0, 0}, Rgb(90, 91, 92));
    // Grey 91 is at distance 1 + 0 + 1 = 2 from (90, 91, 92), while 90 and 92 are both at 5.
    EXPECT_EQ(int(target.Row(0)[0]), 91);
    dc.SetPixel(Point{1, 0}, PaletteIndex(12));
    EXPECT_EQ(int(target.Row(0)[1]), 12);
    EXPECT_EQ(dc.GetPixel(Point{1, 0}), Rgb(12, 12, 12));

    Surface desktop(1, 1, Surface::Format::kRgb32);
    DeviceContext screen(desktop);
    screen.SelectPalette(pal);
    screen.SetPixel(Point{0, 0}, PaletteIndex(40));
    // This context never realises its palette: selecting it is enough for index 40 to become a
    // direct colour.
    EXPECT_EQ(desktop.Row32(0)[0], ToPixel32(40, 40, 40));
    EXPECT_EQ(screen.SelectPalette(LogicalPalette()), pal);
}

}  // namespace
