// Creating, copying with transparency and clipping, sprites with modes and mirroring, and palette
// mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "image/cdib.h"

namespace {

// A w x h picture whose pixel (x, y) is 10 * y + x + 1.
void Numbered(CDIB& dib, int w, int h) {
    // A failed ASSERT in a void helper only returns from the helper, so the calling test runs on.
    // The lowest value is 1, so while values stay below 256 (20 x 16 ends at 170) no pixel is 0,
    // and the tests can read 0 as "not drawn". Beyond ten columns values repeat: (10, 0) and (0,
    // 1) are both 11.
    ASSERT_EQ(dib.Create(w, h, 0, nullptr), 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dib.Row(y)[x] = std::uint8_t(10 * y + x + 1);
}

TEST(CdibDraw, CreateRefusesEmptySizesAndFillCoversThePadding) {
    CDIB dib;
    EXPECT_EQ(dib.Create(0, 10, 0, nullptr), 0);
    EXPECT_FALSE(dib.IsLoaded());
    // A refused Create leaves no picture behind, so Fill has nothing to write and answers 0.
    EXPECT_EQ(dib.Fill(1), 0);
    ASSERT_EQ(dib.Create(3, 2, 0, nullptr), 1);
    // Rows are padded to a multiple of four bytes, so three pixels take four.
    EXPECT_EQ(dib.Stride(), 4);
    ASSERT_EQ(dib.Fill(9), 1);
    // The loop runs to x = 3, one past the last pixel, to read the padding byte through Row.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dib.Row(y)[x], 9);
}

TEST(CdibDraw, CopyFromClipsAtNegativePositions) {
    CDIB src, dst;
    Numbered(src, 10, 2);
    ASSERT_EQ(dst.Create(12, 2, 0, nullptr), 1);
    dst.CopyFrom(src, -3, 0, nullptr, -1);
    // With the source placed at -3 its columns 3..9 land on 0..6. Column 7 lies past the source's
    // right edge and keeps the 0 it was created with.
    for (int x = 0; x < 7; ++x) EXPECT_EQ(dst.Pixel(x, 0), src.Pixel(x + 3, 0));
    EXPECT_EQ(dst.Pixel(7, 0), 0);
    // Past the right and bottom edges nothing is written out of bounds.
    dst.CopyFrom(src, 8, 1, nullptr, -1);
    // Four of the ten columns fit from x = 8, and only source row 0 fits, since row 1 would land
    // on row 2 of a picture two rows high.
    EXPECT_EQ(dst.Pixel(8, 1), src.Pixel(0, 0));
    EXPECT_EQ(dst.Pixel(11, 1), src.Pixel(3, 0));
}

TEST(CdibDraw, TransparentIndexIsSkipped) {
    CDIB src, dst;
    Numbered(src, 4, 1);
    src.Row(0)[1] = 0;
    // A fill of 99 tells a skipped pixel from a written one; with a fill of 0, copying the key
    // itself would look the same as skipping it.
    ASSERT_EQ(dst.Create(4, 1, 99, nullptr), 1);
    dst.CopyFrom(src, 0, 0, nullptr, 0);
    EXPECT_EQ(dst.Pixel(0, 0), 1);
    EXPECT_EQ(dst.Pixel(1, 0), 99);
    EXPECT_EQ(dst.Pixel(2, 0), 3);
}

TEST(CdibDraw, SpriteMirrorsAndClipsFromTheOppositeEnd) {
    CDIB src, dst;
    Numbered(src, 4, 1);
    ASSERT_EQ(dst.Create(6, 1, 0, nullptr), 1);
    // The key of 200 occurs nowhere in the source, so every pixel is opaque and 1, 2, 3, 4 must
    // arrive as 4, 3, 2, 1.
    dst.DrawSprite(src, 0, 0, nullptr, 200, 0, 1);
    EXPECT_EQ(dst.Pixel(3, 0), src.Pixel(0, 0));
    EXPECT_EQ(dst.Pixel(0, 0), src.Pixel(3, 0));
    // Two columns cut at the destination's left are the source's two rightmost ones.
    ASSERT_EQ(dst.Fill(0), 1);
    // Mirrored, the sprite covers -2..1 with 4, 3, 2, 1, so the visible columns 0 and 1 show 2 and
    // 1. Clipping before mirroring without swapping ends would give 4 and 3 here.
    dst.DrawSprite(src, -2, 0, nullptr, 200, 0, 1);
    EXPECT_EQ(dst.Pixel(0, 0), src.Pixel(1, 0));
    EXPECT_EQ(dst.Pixel(1, 0), src.Pixel(0, 0));
    EXPECT_EQ(dst.Pixel(2, 0), 0);
    // Cut at the right: the source's leftmost columns go.
    ASSERT_EQ(dst.Fill(0), 1);
    // The sprite covers 4..7 and the picture ends at 5, so only 4 and 3 remain visible.
    dst.DrawSprite(src, 4, 0, nullptr, 200, 0, 1);
    EXPECT_EQ(dst.Pixel(4, 0), src.Pixel(3, 0));
    EXPECT_EQ(dst.Pixel(5, 0), src.Pixel(2, 0));
}

TEST(CdibDraw, SpriteModesRecolourOpaquePixels) {
    struct Case {
        int mode;
        int expect;  // -1: the pixel itself, -2: untouched
    };
    // The modes that recolour name a fixed palette index. The negative markers stand for values
    // taken from the pictures inside the loop.
    const Case cases[] = {{0, -1}, {1, 1}, {2, 16}, {3, 255}, {5, 39}, {7, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CDIB src, dst;
        Numbered(src, 3, 1);
        src.Row(0)[1] = 50;
        ASSERT_EQ(dst.Create(3, 1, 77, nullptr), 1);
        dst.DrawSprite(src, 0, 0, nullptr, 50, c.mode, 0);
        // Pixel 1 holds the key of 50, and no mode may touch it: a recolouring that ignored the
        // key would paint a solid box.
        EXPECT_EQ(dst.Pixel(1, 0), 77);
        int want = c.expect == -1 ? src.Pixel(0, 0) : c.expect == -2 ? 77 : c.expect;
        EXPECT_EQ(dst.Pixel(0, 0), want);
    }
    // Mode 6 draws every other pixel, alternating by row.
    CDIB src, dst;
    Numbered(src, 4, 2);
    ASSERT_EQ(dst.Create(4, 2, 0, nullptr), 1);
    dst.DrawSprite(src, 0, 0, nullptr, 200, 6, 0);
    int drawn = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) drawn += dst.Pixel(x, y) != 0;
    EXPECT_EQ(drawn, 4);
    // The count alone would also accept vertical stripes; the first column differing between the
    // two rows shows that the pattern shifts by row.
    EXPECT_NE(dst.Pixel(0, 0) != 0, dst.Pixel(0, 1) != 0);
}

TEST(CdibDraw, MapToPaletteMatchesABruteForceSearch) {
    CDIB dib;
    ASSERT_EQ(dib.Create(256, 1, 0, nullptr), 1);
    // Each index appears once, so one row checks the mapping of the whole colour table.
    for (int x = 0; x < 256; ++x) dib.Row(0)[x] = std::uint8_t(x);
    platform::Palette target{};
    for (int i = 0; i < 256; ++i)
        target[std::size_t(i)] = {std::uint8_t((i * 37) % 256), std::uint8_t((i * 91) % 256),
                                  std::uint8_t((i * 13) % 256), 0};
    // The colours are copied first because MapToPalette replaces the picture's table, and the
    // search below needs the old ones.
    const platform::Palette before = dib.Colours();
    dib.MapToPalette(platform::LogicalPalette::FromPalette(target));
    for (int x = 0; x < 256; ++x) {
        const auto& c = before[std::size_t(x)];
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < 256; ++i) {
            long dr = c.red - target[std::size_t(i)].red, dg = c.green - target[std::size_t(i)].green,
                 db = c.blue - target[std::size_t(i)].blue;
            long d = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the lowest index when two entries are equally near, and
            // MapToPalette has to break ties the same way.
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        ASSERT_EQ(dib.Pixel(x, 0), best) << x;
    }
    EXPECT_EQ(dib.Colours()[5], target[5]);
    EXPECT_EQ(dib.UsedColours(), 256);
}

TEST(CdibDraw, StretchDrawAndTransparentDrawReachTheTarget) {
    CDIB src, big;
    Numbered(src, 2, 2);
    ASSERT_EQ(big.Create(4, 4, 0, nullptr), 1);
    // Null rectangles take both pictures whole, so each source pixel fills a 2 x 2 block: (1, 1)
    // comes from (0, 0), and (3, 2) from (1, 1).
    src.StretchDraw(big, nullptr, nullptr);
    EXPECT_EQ(big.Pixel(1, 1), src.Pixel(0, 0));
    EXPECT_EQ(big.Pixel(3, 2), src.Pixel(1, 1));

    CDIB target;
    ASSERT_EQ(target.Create(4, 4, 0, nullptr), 1);
    // The key is set after the stretch, so `big` still holds 1 at (1, 1). That differs from both
    // the target's 0 and the key's 200, so only a pixel fetched from the background passes.
    src.Row(0)[0] = 200;
    src.DrawTransparent(*target.Dc(), 1, 1, nullptr, 200, 0, &big, 0, 0);
    EXPECT_EQ(target.Pixel(1, 1), big.Pixel(1, 1));  // the background shows through
    EXPECT_EQ(target.Pixel(2, 2), src.Pixel(1, 1));
}

TEST(CdibDraw, DissolveWithAFullWidthBlockDrawsAtOffsetZero) {
    CDIB src, target;
    Numbered(src, 4, 8);
    ASSERT_EQ(target.Create(8, 8, 0, nullptr), 1);
    src.DissolveTo(*target.Dc(), 0, 0, nullptr, 4, 0, 1, nullptr);
    // A block as wide as the source leaves 0 as the sole column offset, so columns 4..7 stay
    // blank.
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) EXPECT_EQ(target.Pixel(x, y), 0);
    EXPECT_EQ(target.Pixel(0, 0), src.Pixel(0, 0));  // 100 blits of 4 rows from 0..3 always cover row 0
}

TEST(CdibDraw, TextAndRowEffectsDrawIntoThePicture) {
    CDIB dib;
    ASSERT_EQ(dib.Create(60, 20, 0, nullptr), 1);
    platform::Font font = platform::CreatePointFont(120, "Arial");
    platform::Rect r{0, 0, 60, 20};
    dib.DrawText("Hi", &r, platform::kDtLeft, &font, platform::Rgb(255, 255, 255));
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            // Pixels are compared by colour, as the index that white gets is the picture's own
            // affair.
            const auto& e = dib.Colours()[dib.Pixel(x, y)];
            lit += e.red == 255 && e.green == 255 && e.blue == 255;
        }
    EXPECT_GT(lit, 5);
    platform::Rect outside{100, 100, 120, 120};
    CDIB blank;
    ASSERT_EQ(blank.Create(8, 8, 0, nullptr), 1);
    // These two calls have no result to check: a rectangle wholly outside the picture and a null
    // one just have to return.
    blank.DrawText("Hi", &outside, 0, &font, platform::Rgb(255, 255, 255));
    blank.DrawText("Hi", nullptr, 0, &font, platform::Rgb(255, 255, 255));

    CDIB src, target;
    Numbered(src, 4, 6);
    ASSERT_EQ(target.Create(4, 6, 0, nullptr), 1);
    src.WaveEffect(target, 3, 0);
    // Every second row is drawn, counted from the bottom: rows 5, 3 and 1 are copied, rows 4, 2
    // and 0 stay 0.
    for (int y = 0; y < 6; ++y) EXPECT_EQ(target.Pixel(1, y), (5 - y) & 1 ? 0 : src.Pixel(1, y)) << y;
    src.WaveEffect(target, 4, 1);  // p of 1: a random offset of 0
    for (int y = 0; y < 6; ++y) EXPECT_EQ(target.Pixel(2, y), src.Pixel(2, y));
    CDIB larger;
    ASSERT_EQ(larger.Create(5, 6, 42, nullptr), 1);
    src.WaveEffect(larger, 1, 0);  // a source smaller than the target is left alone
    EXPECT_EQ(larger.Pixel(0, 0), 42);
}

// Pictures drawn over another write its pixels without a drawing call: each write adds its area to
// the target's drawn-areas log, so that whoever keeps a layer under them knows what to put back.
TEST(CdibDraw, DirectWritesLogWhatTheyChange) {
    constexpr int kW = 20, kH = 12;
    CDIB sprite, tall;
    Numbered(sprite, 6, 5);
    sprite.Row(0)[0] = 0;
    // The row effect ignores a source smaller than its target, so this one is as wide as the
    // target and has four rows to spare.
    Numbered(tall, kW, kH + 4);
    const platform::Rect part{1, 1, 5, 4};
    struct Case {
        const char* what;
        std::function<void(CDIB&)> draw;
    } cases[] = {
        {"copy", [&](CDIB& d) { d.CopyFrom(sprite, 3, 2, nullptr, -1); }},
        {"keyed copy cut at the edge", [&](CDIB& d) { d.CopyFrom(sprite, kW - 3, kH - 2, &part, 0); }},
        {"mirrored sprite cut at the left", [&](CDIB& d) { d.DrawSprite(sprite, -2, 4, nullptr, 0, 0, 1); }},
        {"silhouette sprite", [&](CDIB& d) { d.DrawSprite(sprite, 9, 6, nullptr, 0, 5, 0); }},
        {"fill", [](CDIB& d) { d.Fill(7); }},
        {"row effect", [&](CDIB& d) { tall.WaveEffect(d, 1, 50); }},
        {"stretch",
         [&](CDIB& d) {
             const platform::Rect to{4, 3, 16, 9};
             sprite.StretchDraw(d, &to, nullptr);
         }},
    };
    for (const Case& c : cases) {
        CDIB target;
        ASSERT_EQ(target.Create(kW, kH, 0, nullptr), 1);
        std::vector<platform::Rect> log;
        // The target keeps a pointer to this vector, which is destroyed before the target is, so
        // the log is detached again once the case has drawn.
        target.Dc()->SetDrawnLog(&log);
        c.draw(target);
        target.Dc()->SetDrawnLog(nullptr);
        int changed = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Each case starts from an all-zero target, so a nonzero pixel is a changed one.
                if (target.Pixel(x, y) == 0) continue;
                ++changed;
                // The check goes one way: the log may cover more than was changed, but a changed
                // pixel outside every logged rectangle fails.
                const bool logged = std::any_of(log.begin(), log.end(), [&](const platform::Rect& r) {
                    return r.Contains({x, y});
                });
                EXPECT_TRUE(logged) << c.what << ": (" << x << ", " << y << ") changed unlogged";
            }
        // Without this a case that drew nothing would pass with an empty log.
        EXPECT_GT(changed, 0) << c.what << ": the case draws";
    }
}

}  // namespace
