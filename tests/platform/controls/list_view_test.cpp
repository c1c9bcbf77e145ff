// The report list: columns, items, states, sorting by a callback, clicks, keys and image lists.
#include <algorithm>
#include <string>

#include "controls_fixture.h"

namespace controls_test {
namespace {

// Four unsorted rows in three columns that span 0 to 120, 120 to 180 and 180 to 240, which is what
// the click positions below rely on. Each row's data is its first index, so a row can still be
// recognised after it moves.
class ListViewTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        Make(list, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, Rect{0, 0, 300, 200});
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Pop.", LVCFMT_RIGHT, 60);
        list.InsertColumn(2, "Ping", LVCFMT_RIGHT, 60);
        const struct {
            const char* name;
            const char* pop;
        } rows[] = {{"delta", "5"}, {"Alpha", "12"}, {"charlie", "5"}, {"bravo", "40"}};
        for (int i = 0; i < 4; ++i) {
            int at = list.InsertItem(i, rows[i].name);
            list.SetItemText(at, 1, rows[i].pop);
            list.SetItemData(at, std::uintptr_t(i));
        }
        // Filling the list may send notices too. Dropping them lets the tests count from zero.
        host.notices.clear();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemText(i, 0));
        return out;
    }
    ListView list;
};

TEST_F(ListViewTest, SortsByCallbackStablyAndBothWays) {
    // Population, larger first, ties in their old order (the row data is the row's first index).
    const int population[] = {5, 12, 5, 40};  // by row data, as callers keep their own table
    // The callback gets the two rows' data, not their current indexes, and the second argument of
    // SortItems as its third. With descending set, 5 against 12 gives 1, so 12 goes first; without
    // it the same pair gives -1. Ties must return 0, or rows with equal population would lose
    // their order.
    auto byPopulation = [&](std::uintptr_t a, std::uintptr_t b, std::uintptr_t descending) {
        const int pa = population[a], pb = population[b];
        if (pa == pb) return 0;
        return (pa < pb) == (descending != 0) ? 1 : -1;
    };
    // This is charlie, which the first sort moves from index 2 to index 3.
    list.SetItemState(list.FindItemByData(2), LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(list.SortItems(byPopulation, 1));
    EXPECT_EQ(Names(), (std::vector<std::string>{"bravo", "Alpha", "delta", "charlie"}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3) << "the selection moves with its row";
    ASSERT_TRUE(list.SortItems(byPopulation, 0));
    // This sort starts from the descending order, and delta still precedes charlie. Merely
    // reversing the rows would have swapped them.
    EXPECT_EQ(Names(), (std::vector<std::string>{"delta", "charlie", "Alpha", "bravo"}));
    EXPECT_FALSE(list.SortItems(nullptr));
}

// A sorted list keeps its rows in name order whatever index the caller asks, the selection with them.
TEST_F(ListViewTest, SortedStylesPlaceInsertedRowsByTheirText) {
    // Case is ignored in the comparison, so bryn and Bryn are equal, and the one inserted later
    // goes after the earlier one in both directions.
    const struct {
        std::uint32_t style;
        std::vector<std::string> names;
    } cases[] = {
        {LVS_SORTASCENDING, {"Alder", "bryn", "Bryn", "Cade"}},
        {LVS_SORTDESCENDING, {"Cade", "bryn", "Bryn", "Alder"}},
    };
    for (const auto& c : cases) {
        ListView sorted;
        Make(sorted, LVS_REPORT | LVS_SINGLESEL | c.style, Rect{0, 0, 300, 200});
        sorted.InsertColumn(0, "Vessa", LVCFMT_LEFT, 120);
        sorted.InsertItem(0, "bryn");
        // The state is set through the returned index, because the row may not be at the index
        // asked for: ascending, Cade lands at 1 and not 0.
        sorted.SetItemState(sorted.InsertItem(0, "Cade"), LVIS_SELECTED, LVIS_SELECTED);
        // Asked for index 2, Alder goes to 0 before bryn and Cade when ascending, and to 2 after
        // Cade and bryn when descending.
        EXPECT_EQ(sorted.InsertItem(sorted.GetItemCount(), "Alder"), c.style == LVS_SORTASCENDING ? 0 : 2);
        sorted.InsertItem(0, "Bryn");
        std::vector<std::string> names;
        for (int i = 0; i < sorted.GetItemCount(); ++i) names.push_back(sorted.GetItemText(i, 0));
        EXPECT_EQ(names, c.names);
        // Looked up by text because the row's index differs: Cade ends at 3 when ascending and at
        // 0 when descending.
        EXPECT_EQ(sorted.GetItemText(sorted.GetNextItem(-1, LVNI_SELECTED), 0), "Cade");
    }
}

TEST_F(ListViewTest, HeaderClicksReportTheColumn) {
    Click(list, {130, 5});
    Pump();
    ASSERT_EQ(host.Count(LVN_COLUMNCLICK), 1);
    std::vector<int> columns;
    host.onNotify = [&](NotifyHeader* h) -> std::intptr_t {
        // The cast is good only for notices that are sent as the larger structure, so the code is
        // checked before the field is read. For a heading click the column is in iSubItem.
        if (h->code == LVN_COLUMNCLICK) columns.push_back(reinterpret_cast<NmListView*>(h)->iSubItem);
        return 0;
    };
    Click(list, {10, 5});
    Click(list, {200, 5});
    Click(list, {280, 5});  // beyond the last column: nothing
    Pump();
    EXPECT_EQ(columns, (std::vector<int>{0, 2}));
}

TEST_F(ListViewTest, ClicksSelectRowsAndNotify) {
    std::vector<std::pair<std::uint32_t, int>> seen;
    host.onNotify = [&](NotifyHeader* h) -> std::intptr_t {
        auto* nm = reinterpret_cast<NmListView*>(h);
        if (h->code == NM_CLICK || h->code == NM_RCLICK || h->code == NM_DBLCLK)
            seen.emplace_back(h->code, nm->iItem);
        return 0;
    };
    const int row = list.RowHeight();
    // Rows start below the header, so row 2 begins two row heights under it; the extra 2 pixels
    // land inside the row.
    Click(list, {200, kListViewHeaderHeight + row * 2 + 2});  // full-row select: any column counts
    Pump();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetSelectionMark(), 2);
    // The last argument makes this a right click, which selects like a left one but is reported as
    // NM_RCLICK.
    Click(list, {20, kListViewHeaderHeight + row + 2}, true);
    Pump();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    Click(list, {20, 190});  // below the rows: nothing selected, the click still reported with item -1
    Pump();
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::uint32_t, int>>{{NM_CLICK, 2}, {NM_RCLICK, 1}, {NM_CLICK, -1}}));
    // A lower bound, since moving the selection may be told as one row losing it and another
    // gaining it.
    EXPECT_GE(host.Count(LVN_ITEMCHANGED), 3);
}

// Two quick clicks on a row are one double-click: the first a click, the second NM_DBLCLK.
TEST_F(ListViewTest, TwoQuickClicksOnARowAreADoubleClick) {
    std::vector<std::pair<std::uint32_t, int>> seen;
    host.onNotify = [&](NotifyHeader* h) -> std::intptr_t {
        auto* nm = reinterpret_cast<NmListView*>(h);
        if (h->code == NM_CLICK || h->code == NM_DBLCLK) seen.emplace_back(h->code, nm->iItem);
        return 0;
    };
    const Point row{20, kListViewHeaderHeight + list.RowHeight() * 3 + 2};
    Click(list, row);
    Click(list, row);
    Pump();
    // The second click must not be reported as NM_CLICK as well, or an owner would act on it
    // twice.
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, int>>{{NM_CLICK, 3}, {NM_DBLCLK, 3}}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    // On a heading, each of the two sorts.
    const int before = host.Count(LVN_COLUMNCLICK);
    Click(list, {130, 5});
    Click(list, {130, 5});
    Pump();
    EXPECT_EQ(host.Count(LVN_COLUMNCLICK), before + 2);
}

// A menu opened on the right click must not take that click's release as its choice.
TEST_F(ListViewTest, ARightPressSelectsAndIsToldOnlyOnItsRelease) {
    int told = 0;
    host.onNotify = [&](NotifyHeader* h) -> std::intptr_t {
        if (h->code == NM_RCLICK) ++told;
        return 0;
    };
    const Point p = list.ClientToScreen(Point{20, kListViewHeaderHeight + list.RowHeight() + 2});
    // Press and release are injected apart, with a Pump between them, so that the state while the
    // button is held can be checked. Click would give no such moment.
    null_backend::InjectMouse(null_backend::MouseAction::kMove, p);
    null_backend::InjectMouse(null_backend::MouseAction::kRightDown, p);
    Pump();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(told, 0);
    null_backend::InjectMouse(null_backend::MouseAction::kRightUp, p);
    Pump();
    EXPECT_EQ(told, 1);
}

TEST_F(ListViewTest, ArrowKeysMoveTheSelectionAndReportKeys) {
    list.SetFocus();
    // Gives the keys a known start at row 0. From there they go to 1, 2, the last row 3, and back
    // to 2.
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_END);
    Key(VK_UP);
    Pump();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    EXPECT_EQ(host.Count(LVN_KEYDOWN), 4);
}

TEST_F(ListViewTest, ItemAndColumnEditsKeepTheRowsConsistent) {
    // Indexes past the end are refused without adding rows or columns, and reading a missing
    // column gives an empty text.
    EXPECT_FALSE(list.SetItemText(9, 0, "x"));
    EXPECT_FALSE(list.SetItemText(0, 5, "x"));
    EXPECT_EQ(list.GetItemText(0, 7), "");
    list.InsertColumn(1, "Rules", LVCFMT_LEFT, 50);
    EXPECT_EQ(list.GetItemText(1, 2), "12") << "a new column shifts the texts after it";
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Alpha moves up from 1 to 0, and its selection mark and data must move with it.
    ASSERT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetSelectionMark(), 0);
    EXPECT_EQ(list.FindItemByData(1), 0);
    // Index -1 applies the change to every row. The mask limits it to the state image bits, so
    // other states such as the selection are not part of the change.
    list.SetItemState(-1, IndexToStateImageMask(2), LVIS_STATEIMAGEMASK);
    EXPECT_EQ(list.GetItemState(2, LVIS_STATEIMAGEMASK), IndexToStateImageMask(2));
    ASSERT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_ALL), -1);
}

TEST_F(ListViewTest, RowsThatDoNotFitGetAScrollBar) {
    for (int i = 0; i < 40; ++i) list.InsertItem(-1, "row " + std::to_string(i));
    const int page = list.GetCountPerPage();
    // The largest top index: with this row at the top, the last page is exactly filled.
    const int last = list.GetItemCount() - page;
    ASSERT_GT(last, 0);
    const int x = 300 - kScrollBarSize / 2;
    Click(list, {x, 200 - kScrollBarSize / 2});  // the down arrow
    Pump();
    EXPECT_EQ(list.GetTopIndex(), 1);
    // Just above the down arrow, so it hits the track as long as the thumb is not at the bottom.
    Click(list, {x, 200 - kScrollBarSize - 2});  // the track below the thumb: a page
    Pump();
    EXPECT_EQ(list.GetTopIndex(), 1 + page);
    EXPECT_EQ(list.GetSelectedCount(), 0) << "clicks on the bar select nothing";
    // The thumb dragged to the bottom shows the last page.
    Rect area{300 - kScrollBarSize, kListViewHeaderHeight, 300, 200};
    // Follows the bar's own arithmetic and must change with it. The track is the bar less its two
    // arrows, the thumb takes the page's share but at least 8 pixels, and its offset is the free
    // travel times top over last. For example, a track of 140 with pages of 10 out of 44 rows
    // gives a thumb of 31, and at top 11 of 34 an offset of 109 * 11 / 34 = 35.
    const int thumbTop = area.top + kScrollBarSize +
                         (area.Height() - 2 * kScrollBarSize -
                          std::max(8, (area.Height() - 2 * kScrollBarSize) * page / list.GetItemCount())) *
                             (1 + page) / last;
    Point grab = list.ClientToScreen(Point{x, thumbTop + 2});
    null_backend::InjectMouse(null_backend::MouseAction::kMove, grab);
    null_backend::InjectMouse(null_backend::MouseAction::kLeftDown, grab);
    Pump();
    // The pointer goes far below the window, so the position has to be held at the last page and
    // the drag must go on outside the list.
    null_backend::InjectMouse(null_backend::MouseAction::kMove, Point{grab.x, grab.y + 400});
    null_backend::InjectMouse(null_backend::MouseAction::kLeftUp, Point{grab.x, grab.y + 400});
    Pump();
    EXPECT_EQ(list.GetTopIndex(), last);
}

TEST(ImageListTest, StripsAreCutAndDrawnWithTheMaskClear) {
    Surface strip(32, 16, Surface::Format::kRgb32);
    const std::uint32_t mask = ColourToPixel32(Rgb(0, 128, 128));
    // The strip holds two 16-pixel images: the first all red, the second blue in its first four
    // columns and mask colour in the rest.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            strip.Row32(y)[x] = x < 16 ? ToPixel32(255, 0, 0) : (x < 20 ? ToPixel32(0, 0, 255) : mask);
    ImageList images(16, 16, Rgb(0, 128, 128));
    // Add returns the index of the first image cut from the strip, not how many there were. A
    // surface too small for one image gives -1.
    EXPECT_EQ(images.Add(strip), 0);
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_EQ(images.Add(Surface(8, 8, Surface::Format::kRgb32)), -1);
    Surface target(20, 20, Surface::Format::kRgb32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) target.Row32(y)[x] = ToPixel32(1, 2, 3);
    DeviceContext dc(target);
    EXPECT_TRUE(images.Draw(dc, 1, Point{2, 2}));
    EXPECT_FALSE(images.Draw(dc, 5, Point{2, 2}));
    // Drawn at (2, 2), target column 3 shows image column 1, which is blue, and column 10 shows
    // image column 8, which is mask.
    EXPECT_EQ(target.Row32(5)[3], ToPixel32(0, 0, 255));
    EXPECT_EQ(target.Row32(5)[10], ToPixel32(1, 2, 3)) << "mask pixels leave the target alone";
}

}  // namespace
}  // namespace controls_test
