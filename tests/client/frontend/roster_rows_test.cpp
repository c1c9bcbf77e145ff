// The roster's owner-drawn rows: icons, the selected row and the columns' colours by relation,
// missing skin and language.
#include "frontend/roster_rows.h"

#include <gtest/gtest.h>

#include "frontend_fixture.h"
#include "golden_image.h"
#include "hero/hero.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/device_context.h"
#include "world/options.h"

namespace {

constexpr int kRowHeight = 18;
constexpr int kWidth = 620;

// Draws three rows into a bitmap and compares them with a stored picture. Two rows belong to
// heroes that differ in guild relation, and one carries a serial given to no hero here.
TEST_F(FrontendTest, RosterRows) {
    Hero* heroes = HeroTable();
    heroes[0].state = kHeroPresent;
    heroes[0].serial = 1;
    // Copying hero 0 carries over the present state; the serial must then be replaced, because a
    // row finds its hero by serial.
    heroes[1] = heroes[0];
    heroes[1].serial = 100;
    heroes[1].guildRelation = 2;
    heroes[1].skinMissing = 1;
    heroes[1].languageRating = 5;
    heroes[2] = heroes[0];
    heroes[2].serial = 200;
    heroes[2].guildRelation = 1;
    // Hero 1's language rating of 5 lies above this level of 4.
    Prefs().languageMuteLevel = 4;

    platform::ListView list;
    ASSERT_TRUE(
        list.Create("", platform::WS_VISIBLE | platform::LVS_REPORT, {0, 0, kWidth, 200}, &host, 1324));
    const char* headings[kRosterColumns] = {"Name", "Class", "Guild", "Level", "Skin",
                                            "Gold", "Map",   "Time",  "Talk"};
    const int widths[kRosterColumns] = {110, 70, 70, 40, 70, 50, 70, 60, 80};
    for (int c = 0; c < kRosterColumns; ++c)
        list.InsertColumn(c, headings[c], platform::LVCFMT_LEFT, widths[c]);
    const std::uint32_t serials[] = {100, 200, 999};
    const char* names[] = {"Brana", "Odo", "Stranger"};
    for (int r = 0; r < 3; ++r) {
        list.InsertItem(r, names[r], r);
        list.SetItemData(r, serials[r]);
        // The state image index is one-based and sits in bits 12 to 15: row 0 gets 0x1000, row 2
        // gets 0x3000.
        list.SetItemState(r, std::uint32_t(r + 1) << 12, platform::LVIS_STATEIMAGEMASK);
        for (int c = 1; c < kRosterColumns; ++c)
            list.SetItemText(r, c, std::string(headings[c]) + " " + names[r]);
    }
    list.SetItemState(1, platform::LVIS_SELECTED, platform::LVIS_SELECTED);

    // Each row is drawn by a direct call into its own 18-pixel band, so row 1 covers y 18 to 35
    // and the list's own painting plays no part.
    platform::MemoryDeviceContext dc(kWidth, 3 * kRowHeight, platform::Surface::Format::kRgb32);
    for (int r = 0; r < 3; ++r) {
        platform::DrawItemStruct item;
        item.ctlId = 1324;
        item.itemId = r;
        item.dc = &dc;
        item.rcItem = {0, r * kRowHeight, kWidth, (r + 1) * kRowHeight};
        DrawRosterRow(list, item);
    }
    // The column widths add up to 620, so x = 618 is still inside the last column, near its right
    // end, where the background shows. Row 1, the selected one, is probed at y = 19.
    EXPECT_EQ(dc.GetPixel({kWidth - 2, 1}), platform::Rgb(64, 64, 64));
    EXPECT_EQ(dc.GetPixel({kWidth - 2, kRowHeight + 1}), platform::Rgb(0, 0, 0)) << "selected row";
    EXPECT_EQ(
        test_support::CompareSurfaceWithGolden("client/frontend/golden/roster_rows.png", dc.OwnSurface()), 0);
    // The preferences are shared with other tests, so the level is set back.
    Prefs().languageMuteLevel = 0;
}

}  // namespace
