// The list box.
#include <algorithm>

#include "controls/control_paint.h"
#include "controls/list_navigation.h"
#include "controls/mouse_wheel.h"
#include "controls/scroll_strip.h"
#include "platform/controls_lists.h"
#include "platform/window_dc.h"

namespace platform {

namespace {
// Shows a scrolling list of strings with at most one selected item, standing alone or serving a
// combo box through combo_. The strings live in items_, while sel_ holds the selection, -1 for
// none, and top_ the first row shown; changes to the items must keep both in step. SetCurSel
// changes the selection silently, whereas mouse and keyboard go through SelectByUser, which
// reports the choice to the combo or the parent. Either may destroy the list in answer, so code
// after such a report first checks that it still exists.
constexpr int kTextIndent = 2;
}  // namespace

int ListBox::AddString(std::string_view text) {
    // The style is read at each add, so a changed LBS_SORT applies from the next string on.
    items_.SetSorted((GetStyle() & LBS_SORT) != 0);
    int i = items_.Add(text);
    // Keeps the same string selected: with item 3 selected, an insertion at 1 makes it 4. No
    // selection, -1, is never moved.
    if (sel_ >= i) ++sel_;
    Invalidate();
    return i;
}

int ListBox::InsertString(int index, std::string_view text) {
    if (index > GetCount()) return LB_ERR;
    int i = items_.Insert(index, text);
    if (sel_ >= i) ++sel_;
    Invalidate();
    return i;
}

int ListBox::DeleteString(int index) {
    if (!items_.Delete(index)) return LB_ERR;
    sel_ = controls::SelectionAfterDelete(sel_, index);
    // Deleting near the end could leave top_ past the last item; an empty list goes back to 0.
    top_ = std::clamp(top_, 0, std::max(0, GetCount() - 1));
    Invalidate();
    return GetCount();
}

void ListBox::ResetContent() {
    items_.Clear();
    sel_ = -1;
    top_ = 0;
    Invalidate();
}

int ListBox::SetCurSel(int index) {
    // Passing -1 clears the selection on purpose. An invalid index clears it as well, but reports
    // an error.
    if (index != -1 && !items_.Valid(index)) {
        sel_ = -1;
        Invalidate();
        return LB_ERR;
    }
    sel_ = index;
    if (index >= 0) EnsureVisible(index);
    Invalidate();
    return index;
}

int ListBox::SelectString(int start, std::string_view prefix) {
    int i = items_.FindPrefix(start, prefix);
    // Without a match the present selection stays.
    if (i >= 0) SetCurSel(i);
    return i;
}

int ListBox::SetTopIndex(int index) {
    if (!items_.Valid(index)) return LB_ERR;
    top_ = index;
    Invalidate();
    return 0;
}

// A set or measured height wins. Otherwise the height follows the current font, with one pixel
// added, and is measured anew at each call.
int ListBox::GetItemHeight() const {
    if (itemHeight_ > 0) return itemHeight_;
    MemoryDeviceContext dc;
    dc.SelectFont(GetFont());
    return dc.GetTextMetrics().height + 1;
}

void ListBox::SetItemHeight(int height) {
    itemHeight_ = std::max(1, height);
    // Marks the height as settled, so WM_CREATE does not ask the parent and overwrite it.
    measured_ = true;
    Invalidate();
}

void ListBox::SetHorizontalExtent(int pixels) {
    extent_ = std::max(0, pixels);
    // A smaller extent pulls the offset back: extent 300 in a client 200 wide allows at most 100.
    scrollX_ = std::min(scrollX_, std::max(0, extent_ - GetClientRect().Width()));
    Invalidate();
}

// Counts whole rows only, so a height of 100 with rows of 17 gives 5. At least 1 is returned, even
// in a very low window.
int ListBox::VisibleRows() const {
    return std::max(1, GetClientRect().Height() / GetItemHeight());
}

void ListBox::EnsureVisible(int index) {
    if (index < top_) top_ = index;
    // Brings the item to the last full row: index 7 with 5 rows gives top 3.
    if (index >= top_ + VisibleRows()) top_ = index - VisibleRows() + 1;
}

bool ListBox::HasStrip() const {
    return (GetStyle() & WS_VSCROLL) && GetCount() > VisibleRows();
}

int ListBox::ItemFromPoint(Point client) const {
    if (!GetClientRect().Contains(client)) return -1;
    // The strip covers the right part of the rows, so a point on it belongs to no item.
    if (HasStrip() && ScrollStrip::Area(GetClientRect()).Contains(client)) return -1;
    int i = top_ + client.y / GetItemHeight();
    return items_.Valid(i) ? i : -1;
}

// Returns false only if the list was destroyed during the report, and callers must then return. An
// invalid or already selected index reports nothing and gives true.
bool ListBox::SelectByUser(int index) {
    if (!items_.Valid(index) || index == sel_) return true;
    SetCurSel(index);
    if (combo_) {
        const WindowHandle self = Handle();
        combo_->ListChose(index, false);
        // Looks the window up by its saved handle, since the combo may have removed this list
        // while handling the choice.
        return FromHandle(self) == this;
    }
    if (GetStyle() & LBS_NOTIFY) return NotifyParent(LBN_SELCHANGE);
    return true;
}

std::intptr_t ListBox::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // The focus notice goes first and redraws itself: the parent may destroy the list on it.
    if (auto answer = PaintMessage(message, false)) return *answer;
    switch (message) {
        case WM_CREATE:
            if ((GetStyle() & LBS_OWNERDRAWFIXED) && !measured_) {
                // The default height is filled in beforehand, so it stays in force if the parent
                // does not answer.
                MeasureItemStruct mis{
                    ODT_LISTBOX, GetDlgCtrlID(), 0, GetClientRect().Width(), GetItemHeight(), 0};
                if (Window* parent = GetParent())
                    parent->SendMessage(WM_MEASUREITEM, std::uintptr_t(GetDlgCtrlID()),
                                        reinterpret_cast<std::intptr_t>(&mis));
                itemHeight_ = std::max(1, mis.itemHeight);
                measured_ = true;
            }
            break;
        case WM_LBUTTONDOWN: {
            const WindowHandle self = Handle();
            Control::WindowProc(message, wParam, lParam);
            // Taking the focus sends notices, and the parent may have destroyed the list on one of
            // them.
            if (FromHandle(self) != this) return 0;
            const Point p{LowSigned(lParam), HighSigned(lParam)};
            if (HasStrip() && ScrollStrip::Area(GetClientRect()).Contains(p)) {
                ScrollStrip::Press(*this, ScrollStrip::Area(GetClientRect()), p, top_, VisibleRows(),
                                   GetCount(), stripDrag_);
                Invalidate();
                return 0;
            }
            int i = ItemFromPoint(p);
            if (i < 0 || !SelectByUser(i)) return 0;
            // Runs even when the clicked item was already selected. It comes last because the list
            // may not outlive it.
            if (combo_) combo_->ListChose(i, true);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (stripDrag_ >= 0) {
                // A stripDrag_ of 0 or more marks a drag in progress and is also taken off the
                // mouse position before the new top is worked out.
                top_ = ScrollStrip::Drag(ScrollStrip::Area(GetClientRect()), HighSigned(lParam) - stripDrag_,
                                         VisibleRows(), GetCount());
                Invalidate();
            }
            return 0;
        case WM_LBUTTONUP:
            ScrollStrip::Release(stripDrag_);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (ItemFromPoint(Point{LowSigned(lParam), HighSigned(lParam)}) >= 0 && (GetStyle() & LBS_NOTIFY))
                NotifyParent(LBN_DBLCLK);
            return 0;
        case WM_MOUSEWHEEL:
            top_ = controls::ScrolledTop(top_, controls::WheelRows(wParam), GetCount(), VisibleRows());
            Invalidate();
            return 0;
        case WM_KEYDOWN: {
            int i = sel_;
            if (controls::ListNavigationTarget(std::uint32_t(wParam), sel_, GetCount(), VisibleRows(), i)) {
                // The target may be negative, so it is raised to the first item. In an empty list
                // the key is used up without effect.
                if (GetCount() > 0) SelectByUser(std::max(i, 0));
                return 0;
            }
            switch (wParam) {
                case VK_LEFT:
                case VK_RIGHT:
                    // Moves 8 pixels per key press, from 0 up to the part of the extent that does
                    // not fit the window.
                    scrollX_ = std::clamp(scrollX_ + (wParam == VK_LEFT ? -8 : 8), 0,
                                          std::max(0, extent_ - GetClientRect().Width()));
                    Invalidate();
                    return 0;
                case VK_RETURN:
                    if (combo_ && sel_ >= 0) combo_->ListChose(sel_, true);
                    return 0;
                default:
                    return 0;
            }
        }
        case WM_CHAR: {
            char c[1] = {char(wParam)};
            if (static_cast<unsigned char>(wParam) < 32) return 0;
            // The search is given the current selection as its start, and a match is reported like
            // any other user choice.
            int i = items_.FindPrefix(sel_, std::string_view(c, 1));
            if (i >= 0) SelectByUser(i);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // A false answer means the list is gone, so neither the redraw nor the base call may
            // follow.
            if ((GetStyle() & LBS_NOTIFY) &&
                !NotifyParent(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS))
                return 0;
            Invalidate();
            break;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void ListBox::Paint() {
    PaintDc dc(*this);
    Rect client = GetClientRect();
    ControlColours colours =
        QueryColours(dc, WM_CTLCOLORLISTBOX, SystemColour(kColorWindowText), SystemColour(kColorWindow));
    if (!colours.transparent) dc.FillSolidRect(client, colours.background);
    dc.SelectFont(GetFont());
    dc.SetBkMode(BkMode::kTransparent);
    const int h = GetItemHeight();
    const bool owner = (GetStyle() & LBS_OWNERDRAWFIXED) != 0;
    if (HasStrip()) {
        const Rect area = ScrollStrip::Area(client);
        ScrollStrip::Paint(dc, area, top_, VisibleRows(), GetCount());
        // Narrowing the rows and clipping to them keeps long text, and items drawn by the parent,
        // off the strip.
        client.right = area.left;
        dc.IntersectClipRect(client);
    }
    // Runs until a row starts below the client area, so a partly visible last row is drawn
    // although VisibleRows does not count it.
    for (int i = top_, y = 0; i < GetCount() && y < client.bottom; ++i, y += h) {
        Rect row{0, y, client.right, y + h};
        const bool selected = i == sel_;
        if (owner) {
            DrawItemStruct dis;
            dis.ctlType = ODT_LISTBOX;
            dis.itemId = i;
            dis.itemState = (selected ? ODS_SELECTED : 0) | (GetFocus() == this && selected ? ODS_FOCUS : 0);
            dis.dc = &dc;
            dis.rcItem = row;
            dis.itemData = items_.At(i).data;
            controls::DrawItemByParent(*this, dis);
            // The parent draws the whole item, including highlight and focus mark, from the state
            // flags.
            continue;
        }
        if (selected) dc.FillSolidRect(row, SystemColour(kColorHighlight));
        dc.SetTextColour(selected ? SystemColour(kColorHighlightText) : colours.text);
        // Centres the text in the row: a row of 20 with text 16 high starts it 2 pixels down.
        dc.TextOut(kTextIndent - scrollX_, y + (h - dc.GetTextMetrics().height) / 2, items_.At(i).text);
        if (selected && GetFocus() == this) DrawFocusRect(dc, row);
    }
}

}  // namespace platform
