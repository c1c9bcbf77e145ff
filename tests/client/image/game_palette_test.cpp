// The game palette file, nearest-colour search, recolouring tables and RecolorDib.
#include "image/game_palette.h"

#include <gtest/gtest.h>

#include <string>

#include "image/cdib.h"
#include "test_support.h"

namespace {

class GamePaletteTest : public ::testing::Test {
protected:
    // The palette is shared by the whole process, so it is reset after each test, even a failed
    // one; otherwise the next test would start with this one's colours.
    void TearDown() override { ResetGamePalette(); }
};

TEST_F(GamePaletteTest, NearestIndexMatchesABruteForceSearch) {
    ASSERT_EQ(LoadGamePalette(test_support::GameDir()), 1);
    // The steps give 18 x 16 x 12 = 3456 colours, a spread over the cube that stays quick although
    // each is compared with all 256 entries.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 23) {
                platform::Colour c = platform::Rgb(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
                int best = 0;
                long bestD = -1;
                for (int i = 0; i < 256; ++i) {
                    platform::Colour e = PaletteColor(i);
                    long dr = r - platform::RedOf(e), dg = g - platform::GreenOf(e),
                         db = b - platform::BlueOf(e);
                    long d = dr * dr + dg * dg + db * db;
                    // Only a strictly smaller distance replaces the best, so ties go to the lowest
                    // index, as both searches must do.
                    if (bestD < 0 || d < bestD) bestD = d, best = i;
                }
                ASSERT_EQ(NearestPaletteIndex(c), best);
                ASSERT_EQ(GdiNearestPaletteIndex(c), best);
            }
    // A colour present twice answers with its first index (black is at 0 and in the cube).
    EXPECT_EQ(NearestPaletteIndex(PaletteColor(10)), 0);
}

TEST_F(GamePaletteTest, ShortPaletteFileLeavesTheSystemPalette) {
    test_support::TempDir dir;
    std::system(("mkdir -p " + dir / "art").c_str());
    test_support::WriteWholeFile(dir / "art/vessas.pal", std::string(1000, '\x40'));
    EXPECT_EQ(LoadGamePalette(dir.Path()), 0);
    // A failed load leaves the pointer null, which is how callers can tell that no game palette is
    // in place.
    EXPECT_EQ(GamePalettePointer(), nullptr);
    EXPECT_EQ(LoadGamePalette(dir / "missing"), 0);
}

TEST_F(GamePaletteTest, MissingTablesPictureIsBuiltAndMatchesTheShippedOne) {
    test_support::TempDir dir;
    std::system(("mkdir -p " + dir / "art").c_str());
    test_support::WriteWholeFile(dir / "art/vessas.pal",
                                 test_support::ReadWholeFile(test_support::GameDir() + "/art/vessas.pal"));
    // The directory holds the palette alone, so the tables have to be computed during this load.
    ASSERT_EQ(LoadGamePalette(dir.Path()), 1);
    CDIB shipped;
    ASSERT_EQ(shipped.Load(test_support::GameDir() + "/art/colorIndexTables.bmp", GamePalettePointer()), 1);
    // Row t of the shipped picture is table t, and column i is the colour being mapped.
    for (int t = 0; t < 256; ++t)
        for (int i = 0; i < 256; ++i) ASSERT_EQ(ColorIndexTable(t)[i], shipped.Pixel(i, t)) << t << "," << i;
    // Table 0 maps every index to itself.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(ColorIndexTable(0)[i], i);
    // Table 26 inverts the red: white becomes cyan.
    const int white = NearestPaletteIndex(platform::Rgb(255, 255, 255));
    EXPECT_EQ(PaletteColor(ColorIndexTable(26)[white]), platform::Rgb(0, 255, 255));
}

TEST_F(GamePaletteTest, RecolorGhostsEveryOtherPixelAndMapsTheRest) {
    ASSERT_EQ(LoadGamePalette(test_support::GameDir()), 1);
    const int white = NearestPaletteIndex(platform::Rgb(255, 255, 255));
    const int key = NearestPaletteIndex(platform::Rgb(0, 0, 255));
    CDIB dib;
    ASSERT_EQ(dib.Create(4, 2, white, GamePalettePointer()), 1);
    dib.Row(0)[0] = std::uint8_t(key);
    // The code 1026 is table 26 with 1000 added for ghosting: pixels where x + y is odd take the
    // key colour, the others go through the table. So (1, 0) becomes blue and (2, 0) cyan.
    RecolorDib(dib, 1026);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            if (x == 0 && y == 0) continue;
            if ((x + y) & 1)
                EXPECT_EQ(dib.Pixel(x, y), key);
            else
                EXPECT_EQ(PaletteColor(dib.Pixel(x, y)), platform::Rgb(0, 255, 255));
        }
    // Codes that name no table change nothing.
    CDIB copy;
    ASSERT_EQ(copy.Create(2, 1, white, GamePalettePointer()), 1);
    // 1256 fails as 256 does: less the 1000 it is one past the last table, 255.
    for (int code : {-1001, -5, 0, 256, 1256}) {
        RecolorDib(copy, code);
        EXPECT_EQ(copy.Pixel(1, 0), white) << code;
    }
}

}  // namespace
