// The list view in report mode.
#include <algorithm>
#include <numeric>

#include "controls/control_paint.h"
#include "controls/list_navigation.h"
#include "controls/mouse_wheel.h"
#include "controls/scroll_strip.h"
#include "platform/controls_list_view.h"
#include "platform/input.h"
#include "platform/window_dc.h"
#include "system/ascii_case.h"

namespace platform {

namespace {
// Runs a report-mode list: columns_ describes the layout, rows_ holds texts, image, data and state
// bits, and top_ is the first row shown. WindowProc turns mouse, key and wheel messages into
// selection changes, scrolling and drag starts. Selection and focus changes pass through
// ChangeState, which asks by notification, applies the change and then reports it. Painting and
// hit testing derive their geometry from the same header height, row height and scroll position,
// so a change to one of these affects both.
constexpr int kDefaultColumnWidth = 60;
constexpr int kCellMargin = 4;
constexpr int kImageGap = 2;
// The pointer has to move more than this on one axis to start a drag: 4 pixels still count as a
// click, 5 do not.
constexpr int kDragThreshold = 4;
}  // namespace

// A negative width asks for the default, while zero is kept and makes a column that is not
// painted. An index out of range appends.
int ListView::InsertColumn(int index, std::string_view heading, int format, int width) {
    if (index < 0 || index > GetColumnCount()) index = GetColumnCount();
    columns_.insert(columns_.begin() + index,
                    Column{std::string(heading), format, width < 0 ? kDefaultColumnWidth : width});
    // Cells shift along with the columns. A row may hold fewer texts than there are columns, and
    // one that ends before index is left short because its absent cells already read as empty.
    for (auto& row : rows_)
        if (std::size_t(index) <= row.texts.size())
            row.texts.insert(row.texts.begin() + index, std::string());
    Invalidate();
    return index;
}

bool ListView::DeleteColumn(int index) {
    if (index < 0 || index >= GetColumnCount()) return false;
    columns_.erase(columns_.begin() + index);
    // Erasing the matching cell keeps later texts under their own headings. A row can end up with
    // no texts at all, which is why other methods check the size before reading a cell.
    for (auto& row : rows_)
        if (std::size_t(index) < row.texts.size()) row.texts.erase(row.texts.begin() + index);
    Invalidate();
    return true;
}

int ListView::GetColumnWidth(int index) const {
    return index >= 0 && index < GetColumnCount() ? columns_[std::size_t(index)].width : 0;
}

bool ListView::SetColumnWidth(int index, int width) {
    if (index < 0 || index >= GetColumnCount()) return false;
    columns_[std::size_t(index)].width = std::max(0, width);
    Invalidate();
    return true;
}

int ListView::InsertItem(int index, std::string_view text, int image) {
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    // A sorted list places the item by its text, after its equals, whatever index was asked.
    if (const std::uint32_t order = GetStyle() & (LVS_SORTASCENDING | LVS_SORTDESCENDING); order != 0) {
        // Negating the comparison lets one binary search serve both directions. Placing "b" in the
        // descending list "c", "a" gives index 1. The search relies on the rows already being in
        // that order.
        const int sign = order == LVS_SORTDESCENDING ? -1 : 1;
        auto at = std::upper_bound(rows_.begin(), rows_.end(), text, [sign](std::string_view t, const Row& r) {
            return sign * ascii::CompareNoCase(t, r.texts.empty() ? std::string_view() : r.texts[0]) < 0;
        });
        index = int(at - rows_.begin());
    }
    Row row;
    // At least one cell is made even when there are no columns yet, so the item text has a place
    // to go.
    row.texts.assign(std::max<std::size_t>(1, columns_.size()), std::string());
    row.texts[0] = std::string(text);
    row.image = image;
    rows_.insert(rows_.begin() + index, std::move(row));
    // The mark follows its row when the new one lands at or before it. A mark of -1 stays put,
    // since index is never negative here.
    if (mark_ >= index) ++mark_;
    NmListView nm = Record(index, 0, {});
    SendNotify(nm.hdr, LVN_INSERTITEM);
    Invalidate();
    return index;
}

bool ListView::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return false;
    // The notification goes out before the erase, so the record can still carry the row's data and
    // the handler can still read the row.
    NmListView nm = Record(index, 0, {});
    SendNotify(nm.hdr, LVN_DELETEITEM);
    rows_.erase(rows_.begin() + index);
    mark_ = controls::SelectionAfterDelete(mark_, index);
    // Keeps the first visible row within the shortened list, or at 0 when the list is now empty.
    top_ = std::clamp(top_, 0, std::max(0, GetItemCount() - 1));
    Invalidate();
    return true;
}

bool ListView::DeleteAllItems() {
    // One notification with item -1 stands for the whole list; no LVN_DELETEITEM is sent per row.
    // The rows are still present while it is handled.
    NmListView nm = Record(-1, 0, {});
    SendNotify(nm.hdr, LVN_DELETEALLITEMS);
    rows_.clear();
    mark_ = -1;
    top_ = 0;
    Invalidate();
    return true;
}

bool ListView::SetItemText(int item, int subItem, std::string_view text) {
    if (item < 0 || item >= GetItemCount() || subItem < 0) return false;
    auto& texts = rows_[std::size_t(item)].texts;
    if (std::size_t(subItem) >= texts.size()) {
        // A short row grows on demand, but not beyond the existing columns. Column 0 is accepted
        // even when there are none, matching the cell that InsertItem makes.
        if (subItem >= std::max(1, GetColumnCount())) return false;
        texts.resize(std::size_t(subItem) + 1);
    }
    texts[std::size_t(subItem)] = std::string(text);
    Invalidate();
    return true;
}

std::string ListView::GetItemText(int item, int subItem) const {
    if (item < 0 || item >= GetItemCount() || subItem < 0) return {};
    const auto& texts = rows_[std::size_t(item)].texts;
    return std::size_t(subItem) < texts.size() ? texts[std::size_t(subItem)] : std::string();
}

bool ListView::SetItemData(int item, std::uintptr_t data) {
    if (item < 0 || item >= GetItemCount()) return false;
    rows_[std::size_t(item)].data = data;
    return true;
}

// An invalid index gives 0, which a valid row may also hold, so the answer alone does not tell
// them apart.
std::uintptr_t ListView::GetItemData(int item) const {
    return item >= 0 && item < GetItemCount() ? rows_[std::size_t(item)].data : 0;
}

bool ListView::SetItemImage(int item, int image) {
    if (item < 0 || item >= GetItemCount()) return false;
    rows_[std::size_t(item)].image = image;
    Invalidate();
    return true;
}

int ListView::GetItemImage(int item) const {
    return item >= 0 && item < GetItemCount() ? rows_[std::size_t(item)].image : -1;
}

// Fills the fields that the notifications share. An item of -1 is allowed and gives lParam 0
// through GetItemData, while the state fields are left for the caller to set.
NmListView ListView::Record(int item, int sub, Point at) const {
    NmListView nm;
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.ptAction = at;
    nm.lParam = GetItemData(item);
    return nm;
}

// The item must be a valid index, as callers check it first. Bits outside mask keep their value:
// old 01 with state 10 and mask 10 becomes 11.
void ListView::ChangeState(int item, std::uint32_t state, std::uint32_t mask) {
    Row& row = rows_[std::size_t(item)];
    const std::uint32_t old = row.state;
    const std::uint32_t now = (old & ~mask) | (state & mask);
    // Setting bits that are already set sends no notification and causes no repaint.
    if (now == old) return;
    NmListView nm = Record(item, 0, {});
    nm.uOldState = old;
    nm.uNewState = now;
    nm.uChanged = LVIF_STATE;
    // A nonzero answer vetoes the change, so this comes before the row or any other row is
    // touched.
    if (SendNotify(nm.hdr, LVN_ITEMCHANGING)) return;
    // Single selection keeps one selected and one focused item.
    if ((GetStyle() & LVS_SINGLESEL) && (now & LVIS_SELECTED) && !(old & LVIS_SELECTED))
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != item && (rows_[std::size_t(i)].state & LVIS_SELECTED)) ChangeState(i, 0, LVIS_SELECTED);
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != item && (rows_[std::size_t(i)].state & LVIS_FOCUSED)) ChangeState(i, 0, LVIS_FOCUSED);
    row.state = now;
    // The mark moves to a row that is selected after the change, even if only its focus bit
    // changed. Deselecting a row leaves the mark where it was.
    if (now & LVIS_SELECTED) mark_ = item;
    nm = Record(item, 0, {});
    nm.uOldState = old;
    nm.uNewState = now;
    nm.uChanged = LVIF_STATE;
    SendNotify(nm.hdr, LVN_ITEMCHANGED);
    Invalidate();
}

bool ListView::SetItemState(int item, std::uint32_t state, std::uint32_t mask) {
    // Item -1 addresses every row in turn. In a single-selection list, selecting them all leaves
    // the last one selected unless a handler refuses a change.
    if (item == -1) {
        for (int i = 0; i < GetItemCount(); ++i) ChangeState(i, state, mask);
        return true;
    }
    if (item < 0 || item >= GetItemCount()) return false;
    ChangeState(item, state, mask);
    return true;
}

std::uint32_t ListView::GetItemState(int item, std::uint32_t mask) const {
    return item >= 0 && item < GetItemCount() ? rows_[std::size_t(item)].state & mask : 0;
}

// The row at start is skipped, so passing the previous answer back continues the walk and -1
// begins at row 0. Given flags must all match; with none, the next row is returned.
int ListView::GetNextItem(int start, int flags) const {
    for (int i = std::max(0, start + 1); i < GetItemCount(); ++i) {
        const std::uint32_t st = rows_[std::size_t(i)].state;
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

int ListView::GetSelectedCount() const {
    return int(std::count_if(rows_.begin(), rows_.end(),
                             [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

// Data values need not be unique. Passing the last match as start finds the next one.
int ListView::FindItemByData(std::uintptr_t data, int start) const {
    for (int i = std::max(0, start + 1); i < GetItemCount(); ++i)
        if (rows_[std::size_t(i)].data == data) return i;
    return -1;
}

int ListView::HeaderHeight() const {
    return (GetStyle() & LVS_NOCOLUMNHEADER) ? 0 : kListViewHeaderHeight;
}

int ListView::RowHeight() const {
    // Measuring on a memory context gives the height outside painting too, as hit testing and
    // paging need it.
    MemoryDeviceContext dc;
    dc.SelectFont(GetFont());
    int h = dc.GetTextMetrics().height + 2;
    // The tallest content decides: text 16 high gives 18, and images 16 high ask for 17, so the
    // row stays 18. Images 24 high would make it 25.
    if (small_) h = std::max(h, small_->ImageSize().cy + 1);
    if (state_) h = std::max(h, state_->ImageSize().cy + 1);
    return h;
}

int ListView::GetCountPerPage() const {
    // Counts whole rows only, so a partly visible last row is left out. The minimum of 1 keeps
    // page keys moving in a very low window.
    return std::max(1, (GetClientRect().Height() - HeaderHeight()) / RowHeight());
}

bool ListView::EnsureVisible(int item) {
    if (item < 0 || item >= GetItemCount()) return false;
    if (item < top_) top_ = item;
    // Scrolls just far enough to make the item the last full row: with top_ 3 and 5 rows a page,
    // item 9 gives 9 - 5 + 1 = 5, showing 5 to 9.
    if (item >= top_ + GetCountPerPage()) top_ = item - GetCountPerPage() + 1;
    Invalidate();
    return true;
}

bool ListView::GetItemRect(int item, Rect& out) const {
    if (item < 0 || item >= GetItemCount()) return false;
    const int h = RowHeight();
    int width = 0;
    for (const auto& c : columns_) width += c.width;
    // The rectangle follows scrolling, so an item above top_ lies above the first row and one far
    // down lies below the client area. Its width is the sum of the columns, even where the painted
    // row reaches further.
    out = Rect{-scrollX_, HeaderHeight() + (item - top_) * h, width - scrollX_,
               HeaderHeight() + (item - top_ + 1) * h};
    return true;
}

int ListView::ColumnAt(int x) const {
    int left = -scrollX_;
    for (int i = 0; i < GetColumnCount(); ++i) {
        int right = left + columns_[std::size_t(i)].width;
        // The right edge belongs to the next column, so neighbours never both match and a column
        // of zero width cannot be hit.
        if (x >= left && x < right) return i;
        left = right;
    }
    return -1;
}

int ListView::HitTest(Point client, int* subItem) const {
    // Points on the headings or outside the client area leave subItem unwritten, so a caller
    // should give it a value first.
    if (client.y < HeaderHeight() || !GetClientRect().Contains(client)) return -1;
    int item = top_ + (client.y - HeaderHeight()) / RowHeight();
    if (item >= GetItemCount()) return -1;
    int column = ColumnAt(client.x);
    // The column is stored before the remaining checks, so it can be known, or be -1, even when
    // the answer is that no item was hit.
    if (subItem) *subItem = column;
    if (column < 0) return -1;
    // Without full-row selection only the first column's cell counts.
    if (!(exStyle_ & LVS_EX_FULLROWSELECT) && column != 0) return -1;
    return item;
}

bool ListView::SortItems(const CompareFunc& compare, std::uintptr_t sortData) {
    if (!compare) return false;
    // The callback gets the two rows' data values, not their texts or indexes. Rows that compare
    // equal keep their order, so sorting by one key and then another keeps the first as a
    // tiebreak.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [&](const Row& a, const Row& b) { return compare(a.data, b.data, sortData) < 0; });
    // State bits travel with their rows but mark_ is an index, so it is set again from the first
    // selected row, or to -1 if there is none.
    mark_ = GetNextItem(-1, LVNI_SELECTED);
    Invalidate();
    return true;
}

// Keeps just the pointer, so the image list has to outlive its use here. A null small or state
// list turns off that image and its share of the row height.
void ListView::SetImageList(const ImageList* list, int which) {
    if (which == LVSIL_SMALL)
        small_ = list;
    else if (which == LVSIL_STATE)
        state_ = list;
    else
        normal_ = list;
    Invalidate();
}

const ImageList* ListView::GetImageList(int which) const {
    return which == LVSIL_SMALL ? small_ : which == LVSIL_STATE ? state_ : normal_;
}

// Clears the other selected rows before selecting item. With -1 it only clears the selection and
// leaves the focus where it is.
void ListView::SelectOnly(int item) {
    for (int i = 0; i < GetItemCount(); ++i)
        if (i != item && (rows_[std::size_t(i)].state & LVIS_SELECTED)) ChangeState(i, 0, LVIS_SELECTED);
    if (item >= 0) {
        ChangeState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(item);
    }
}

void ListView::OnButtonDown(Point p, bool right, bool dbl) {
    if (p.y < HeaderHeight()) {
        // A second quick click on a heading sorts again, as every click on it does.
        if (right || (GetStyle() & LVS_NOSORTHEADER)) return;
        int column = ColumnAt(p.x);
        if (column < 0) return;
        // A heading click has no row, so the item is -1 and the column goes in the sub-item field.
        NmListView nm = Record(-1, column, p);
        SendNotify(nm.hdr, LVN_COLUMNCLICK);
        return;
    }
    int sub = 0;
    int item = HitTest(p, &sub);
    if (item >= 0) {
        if (!right && (GetKeyState(VK_CONTROL) < 0) && !(GetStyle() & LVS_SINGLESEL))
            ChangeState(item, (rows_[std::size_t(item)].state ^ LVIS_SELECTED) | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
        else
            SelectOnly(item);
    } else if (!right) {
        // A left click on empty space drops the selection; a right click there leaves it alone.
        SelectOnly(-1);
    }
    // A press only arms the drag; WindowProc starts it once the pointer has moved far enough.
    // Capture keeps the moves and the release coming when the pointer leaves the window.
    if (!right && !dbl && item >= 0) {
        dragPending_ = true;
        dragStart_ = p;
        dragItem_ = item;
        SetCapture();
    }
    // The right click is reported on release, so the row and column under the press are remembered
    // for it.
    if (right) {
        rightPending_ = true;
        rightItem_ = item;
        rightSub_ = std::max(sub, 0);
        return;
    }
    // The click is sent after the selection has changed, so a handler that reads the state sees
    // the new one.
    NmListView nm = Record(item, std::max(sub, 0), p);
    SendNotify(nm.hdr, dbl ? NM_DBLCLK : NM_CLICK);
}

void ListView::OnKey(std::uint32_t vk) {
    NmLvKeyDown kd;
    kd.wVKey = vk;
    SendNotify(kd.hdr, LVN_KEYDOWN);
    // The key handler may have destroyed the window or emptied the list, so both are checked again
    // before any row is used.
    if (!IsWindow() || GetItemCount() == 0) return;
    // With no focused row this is -1, from which Down and Up both lead to row 0.
    int focus = GetNextItem(-1, LVNI_FOCUSED);
    int to = focus;
    if (!controls::ListNavigationTarget(vk, focus, GetItemCount(), GetCountPerPage(), to)) {
        if (vk == VK_RETURN) {
            NotifyHeader h;
            SendNotify(h, NM_RETURN);
        }
        return;
    }
    if (to < 0) to = 0;
    SelectOnly(to);
}

std::intptr_t ListView::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Decoded for every message, but a client position only for the mouse button and move messages
    // that use it.
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    if (auto answer = PaintMessage(message, true)) return *answer;
    switch (message) {
        case WM_CREATE:
            textColour_ = SystemColour(kColorWindowText);
            // Equal text and window backgrounds let PaintRow skip filling each cell behind its
            // text.
            textBk_ = bk_ = SystemColour(kColorWindow);
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            Control::WindowProc(message, wParam, lParam);
            // The scroll strip lies over the rows, so it is tested first; otherwise a press on it
            // would select the row beneath.
            if (HasStrip() && StripArea().Contains(p)) {
                if (message == WM_LBUTTONDOWN) {
                    ScrollStrip::Press(*this, StripArea(), p, top_, GetCountPerPage(), GetItemCount(),
                                       stripDrag_);
                    Invalidate();
                }
                return 0;
            }
            OnButtonDown(p, message == WM_RBUTTONDOWN, false);
            return 0;
        case WM_LBUTTONDBLCLK:
            OnButtonDown(p, false, true);
            return 0;
        case WM_RBUTTONUP:
            // Without a remembered press the message goes on to the base class.
            if (rightPending_) {
                rightPending_ = false;
                NmListView nm = Record(rightItem_, rightSub_, p);
                SendNotify(nm.hdr, NM_RCLICK);
                return 0;
            }
            break;
        case WM_MOUSEMOVE:
            // A stripDrag_ of zero or more marks a strip drag and is the offset taken from the
            // pointer's y. It takes precedence over a pending row drag.
            if (stripDrag_ >= 0) {
                top_ = ScrollStrip::Drag(StripArea(), p.y - stripDrag_, GetCountPerPage(), GetItemCount());
                Invalidate();
                return 0;
            }
            if (dragPending_ && (std::abs(p.x - dragStart_.x) > kDragThreshold ||
                                 std::abs(p.y - dragStart_.y) > kDragThreshold)) {
                // Disarmed before the notification so one press starts at most one drag, and the
                // capture is given up first so the handler can take it.
                dragPending_ = false;
                ReleaseCapture();
                NmListView nm = Record(dragItem_, 0, p);
                SendNotify(nm.hdr, LVN_BEGINDRAG);
            }
            return 0;
        case WM_LBUTTONUP:
            ScrollStrip::Release(stripDrag_);
            // A release before the threshold simply disarms the drag; the click was already
            // reported on the press.
            if (dragPending_) {
                dragPending_ = false;
                ReleaseCapture();
            }
            return 0;
        case WM_KEYDOWN:
            OnKey(std::uint32_t(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            top_ =
                controls::ScrolledTop(top_, controls::WheelRows(wParam), GetItemCount(), GetCountPerPage());
            Invalidate();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NotifyHeader h;
            SendNotify(h, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        }
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void ListView::PaintRow(DeviceContext& dc, int item, const Rect& rect) {
    const Row& row = rows_[std::size_t(item)];
    const bool selected = (row.state & LVIS_SELECTED) != 0;
    // Without the focus the selection is hidden unless the style asks for it to stay, though the
    // row keeps its selected bit.
    const bool showSelection = selected && (GetFocus() == this || (GetStyle() & LVS_SHOWSELALWAYS));
    if (GetStyle() & LVS_OWNERDRAWFIXED) {
        DrawItemStruct dis;
        dis.ctlType = ODT_LISTVIEW;
        dis.itemId = item;
        dis.itemState = (selected ? ODS_SELECTED : 0) |
                        ((row.state & LVIS_FOCUSED) && GetFocus() == this ? ODS_FOCUS : 0);
        dis.dc = &dc;
        dis.rcItem = rect;
        dis.itemData = row.data;
        // The parent draws the whole row here, so cells, grid lines and the focus frame below are
        // skipped.
        controls::DrawItemByParent(*this, dis);
        return;
    }
    int left = rect.left;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const Column& col = columns_[std::size_t(c)];
        Rect cell{left, rect.top, left + col.width, rect.bottom};
        // Moved on before the width check, so a hidden column does not disturb the position of the
        // ones after it.
        left = cell.right;
        if (col.width <= 0) continue;
        int x = cell.left + kCellMargin / 2;
        if (c == 0) {
            // The state image number is kept from bit 12 up and counts from one: 0x2000 gives 2,
            // which draws image 1. Zero means no state image.
            const int stateImage = int((row.state & LVIS_STATEIMAGEMASK) >> 12);
            if (state_ && stateImage > 0) {
                state_->Draw(dc, stateImage - 1,
                             Point{x, cell.top + (cell.Height() - state_->ImageSize().cy) / 2});
                x += state_->ImageSize().cx + kImageGap;
            }
            if (small_) {
                small_->Draw(dc, row.image,
                             Point{x, cell.top + (cell.Height() - small_->ImageSize().cy) / 2});
                // The text starts after the images. In a first column at 0 with one image 16 wide,
                // x goes from 2 to 2 + 16 + 2 = 20.
                x += small_->ImageSize().cx + kImageGap;
            }
        }
        const bool highlight = showSelection && (c == 0 || (exStyle_ & LVS_EX_FULLROWSELECT));
        Rect text{x, cell.top, cell.right - kCellMargin / 2, cell.bottom};
        if (highlight)
            dc.FillSolidRect(Rect{x - 1, cell.top, cell.right, cell.bottom}, SystemColour(kColorHighlight));
        else if (textBk_ != bk_)
            dc.FillSolidRect(Rect{x - 1, cell.top, cell.right, cell.bottom}, textBk_);
        dc.SetTextColour(highlight ? SystemColour(kColorHighlightText) : textColour_);
        unsigned flags = kDtSingleLine | kDtVCenter | kDtNoPrefix | kDtEndEllipsis;
        if (col.format == LVCFMT_RIGHT) flags |= kDtRight;
        if (col.format == LVCFMT_CENTER) flags |= kDtCenter;
        if (std::size_t(c) < row.texts.size()) dc.DrawText(row.texts[std::size_t(c)], text, flags);
        // Drawn after the fill and the text so that neither hides the line.
        if (exStyle_ & LVS_EX_GRIDLINES)
            dc.FillSolidRect(Rect{cell.right - 1, cell.top, cell.right, cell.bottom},
                             SystemColour(kColorBtnFace));
    }
    if (exStyle_ & LVS_EX_GRIDLINES)
        dc.FillSolidRect(Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom},
                         SystemColour(kColorBtnFace));
    if ((row.state & LVIS_FOCUSED) && GetFocus() == this) DrawFocusRect(dc, rect);
}

void ListView::Paint() {
    PaintDc dc(*this);
    Rect client = GetClientRect();
    dc.FillSolidRect(client, bk_);
    dc.SelectFont(GetFont());
    dc.SetBkMode(BkMode::kTransparent);
    const int header = HeaderHeight();
    if (header > 0) {
        int left = -scrollX_;
        for (const Column& col : columns_) {
            Rect cell{left, 0, left + col.width, header};
            left = cell.right;
            if (col.width <= 0) continue;
            Rect inner = DrawButtonFace(dc, cell, false, false);
            Rect text{inner.left + kCellMargin, inner.top, inner.right - kCellMargin, inner.bottom};
            dc.SetTextColour(SystemColour(kColorBtnText));
            unsigned flags = kDtSingleLine | kDtVCenter | kDtNoPrefix | kDtEndEllipsis;
            if (col.format == LVCFMT_RIGHT) flags |= kDtRight;
            if (col.format == LVCFMT_CENTER) flags |= kDtCenter;
            dc.DrawText(col.heading, text, flags);
        }
        // Fills the heading band beyond the last column. The 2 extra pixels push the right edge of
        // the button face out of view.
        if (left < client.right) DrawButtonFace(dc, Rect{left, 0, client.right + 2, header}, false, false);
    }
    // Row drawing is confined to the area below the headings.
    dc.IntersectClipRect(Rect{0, header, client.right, client.bottom});
    const int h = RowHeight();
    // Rows reach at least to the window's right edge, so grid lines and the focus frame span it
    // even with narrow columns.
    int width = std::max(client.right, std::accumulate(columns_.begin(), columns_.end(), 0,
                                                       [](int s, const Column& c) { return s + c.width; }));
    // Stops at the first row starting below the window, so a partly visible last row is still
    // painted.
    for (int i = top_, y = header; i < GetItemCount() && y < client.bottom; ++i, y += h)
        PaintRow(dc, i, Rect{-scrollX_, y, width - scrollX_, y + h});
    if (HasStrip()) {
        // The strip comes last, over the finished rows, and without their clip.
        dc.ResetClip();
        ScrollStrip::Paint(dc, StripArea(), top_, GetCountPerPage(), GetItemCount());
    }
}

// The strip appears only when the rows do not all fit on one page; with 10 a page, the 11th row
// brings it in.
bool ListView::HasStrip() const {
    return GetItemCount() > GetCountPerPage();
}

Rect ListView::StripArea() const {
    Rect area = ScrollStrip::Area(GetClientRect());
    // Starts below the headings, so the strip does not cover them. Painting and mouse handling
    // both use this area and so agree on where it is.
    area.top = HeaderHeight();
    return area;
}

}  // namespace platform
