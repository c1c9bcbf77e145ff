// The key bar under the scene picture: where it fits, which key a point hits, and its picture.
#include "play/items/hot_key_bar.h"

#include <gtest/gtest.h>

#include "golden_image.h"
#include "image/game_palette.h"
#include "items_fixture.h"
#include "platform/device_context.h"
#include "play/items/hot_keys.h"
#include "play/items/possessions.h"
#include "play/items/spell_book.h"
#include "world/fixed_text.h"

namespace items_test {
namespace {

class HotKeyBar : public ItemsTest {};

TEST_F(HotKeyBar, FitsOnlyAWideAndTallClient) {
    struct Case {
        int width, height;
        // The pairs sit on both sides of the limits: the bar needs a width of at least 625 and a
        // height of at least 257.
        bool fits;
    } cases[] = {{624, 400, false}, {625, 400, true}, {800, 256, false}, {800, 257, true}};
    for (const Case& c : cases) EXPECT_EQ(HotKeyBarFits({0, 0, c.width, c.height}), c.fits) << c.width;
}

TEST_F(HotKeyBar, PointsFindTheirKeysAndUnboundKeysKeepTheirLowerPart) {
    GoOnline(true);
    // hotKeys counts from 0, so index 6 is F7.
    Me().hotKeys[6] = {kHotKeyItem, kPotion};  // F7
    struct Case {
        // Points are relative to the bar, and 0 means no key. Key 2 ends at x 50 and 51 is a gap.
        // Unbound key 5 misses at y 20 but answers at y 45, while bound key 7 answers at y 10.
        int x, y, key;
    } cases[] = {{3, 3, 2},   {50, 20, 2},  {51, 20, 0},  {110, 50, 4}, {180, 20, 0},
                 {180, 45, 5}, {290, 10, 7}, {560, 40, 12}, {603, 53, 0}};
    for (const Case& c : cases) EXPECT_EQ(HotKeyAt({c.x, c.y}), c.key) << c.x << "," << c.y;
}

TEST_F(HotKeyBar, GoldenBarWithAUsedUpItemDimmed) {
    CopyArt();
    GoOnline(true);
    // The spell table outlives the test, so the record is emptied before use and again at the end.
    SpellRecord& spell = SpellTable()[3];
    spell = {};
    spell.inUse = 1;
    spell.element = 2;
    CopyFixedText(spell.name, "Spark");
    Me().hotKeys[4] = {kHotKeySpell, 3};        // F5
    Me().hotKeys[6] = {kHotKeyItem, kPotion};   // F7, none held: dimmed, count 0
    Me().hotKeys[7] = {kHotKeyItem, kSword};    // F8
    SetItemCount(&Me(), kSword, 2);
    Me().equipped[2] = kSword;
    SelectedSpell() = 3;
    CDIB canvas;
    ASSERT_TRUE(canvas.Create(640, 300, 0, GamePalettePointer()));
    canvas.Fill(40);
    // The pointer is given in canvas coordinates: 70 and 20 within the bar become (88, 266) on
    // this 640 by 300 canvas.
    PaintHotKeyBar(canvas, {0, 0, 640, 300}, 2, {18 + 70, 300 - 54 + 20});  // casting, F3 hovered
    // The bar is painted without a window, so the canvas is drawn onto a 32-bit surface that the
    // picture comparison can take.
    platform::Surface out{canvas.GetWidth(), canvas.GetHeight(), platform::Surface::Format::kRgb32};
    platform::DeviceContext dc{out};
    const platform::Rect all{0, 0, canvas.GetWidth(), canvas.GetHeight()};
    canvas.Draw(dc, &all, &all);
    EXPECT_EQ(test_support::CompareSurfaceWithGolden("data/items/hot_key_bar.png", out), 0);
    SpellTable()[3] = {};
}

}  // namespace
}  // namespace items_test
