// The tab control.
#include <algorithm>

#include "platform/controls_bars.h"
#include "platform/window_dc.h"

namespace platform {

namespace {
// Paint starts the page edge at this y and AdjustRect adds the same amount above the page, so both
// follow when it changes.
constexpr int kTabHeight = 20;
constexpr int kTabPadding = 12;
constexpr int kPageInset = 4;
}  // namespace

// An index outside 0 to the count appends instead of failing; the return value is the position
// really used. The same tab stays selected: with sel_ 1, an insertion at 0 makes sel_ 2. The first
// tab added becomes the selected one, and no notification goes out.
int TabControl::InsertItem(int index, std::string_view text, std::uintptr_t data) {
    if (index < 0 || index > GetItemCount()) index = GetItemCount();
    tabs_.insert(tabs_.begin() + index, Tab{std::string(text), data});
    if (sel_ < 0)
        sel_ = 0;
    else if (sel_ >= index && GetItemCount() > 1)
        ++sel_;
    Invalidate();
    return index;
}

bool TabControl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return false;
    tabs_.erase(tabs_.begin() + index);
    // Pulls back a selection that fell off the end: with three tabs and sel_ 2, a deletion leaves
    // sel_ 1, and deleting the only tab leaves -1.
    if (sel_ >= GetItemCount()) sel_ = GetItemCount() - 1;
    Invalidate();
    return true;
}

bool TabControl::DeleteAllItems() {
    tabs_.clear();
    sel_ = -1;
    Invalidate();
    return true;
}

std::string TabControl::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? tabs_[std::size_t(index)].text : std::string();
}

std::uintptr_t TabControl::GetItemData(int index) const {
    return index >= 0 && index < GetItemCount() ? tabs_[std::size_t(index)].data : 0;
}

// Returns the previous selection, or -1 for an index it rejects. Unlike SelectByUser it asks and
// tells the parent nothing.
int TabControl::SetCurSel(int index) {
    const int old = sel_;
    if (index < 0 || index >= GetItemCount()) return -1;
    sel_ = index;
    Invalidate();
    return old;
}

// The two directions undo each other: {0, 0, 200, 100} shrinks to the page {4, 24, 196, 96}, and
// with larger set that page grows back to the first rectangle.
Rect TabControl::AdjustRect(bool larger, Rect r) const {
    if (larger)
        return Rect{r.left - kPageInset, r.top - kTabHeight - kPageInset, r.right + kPageInset,
                    r.bottom + kPageInset};
    return Rect{r.left + kPageInset, r.top + kTabHeight + kPageInset, r.right - kPageInset,
                r.bottom - kPageInset};
}

// Measures with a memory context, so it also works outside painting. Widths add up from x = 2: a
// first text 30 pixels wide gives {2, 2, 44, 20}, and the next tab starts at 44. An index not
// found gives an empty rectangle.
Rect TabControl::TabRect(int index) const {
    MemoryDeviceContext dc;
    dc.SelectFont(GetFont());
    int x = 2;
    for (int i = 0; i < GetItemCount(); ++i) {
        int w = dc.GetTextExtent(tabs_[std::size_t(i)].text).cx + kTabPadding;
        if (i == index) return Rect{x, 2, x + w, kTabHeight};
        x += w;
    }
    return {};
}

int TabControl::HitTest(Point client) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (TabRect(i).Contains(client)) return i;
    return -1;
}

// Takes HitTest's -1 and arrow steps past either end as no change. A nonzero answer to
// TCN_SELCHANGING vetoes the move while sel_ still names the old tab; TCN_SELCHANGE follows once
// sel_ names the new one.
void TabControl::SelectByUser(int index) {
    if (index < 0 || index >= GetItemCount() || index == sel_) return;
    NotifyHeader h;
    if (SendNotify(h, TCN_SELCHANGING)) return;
    sel_ = index;
    Invalidate();
    NotifyHeader h2;
    SendNotify(h2, TCN_SELCHANGE);
}

std::intptr_t TabControl::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (auto answer = PaintMessage(message, true)) return *answer;
    switch (message) {
        case WM_LBUTTONDOWN:
            Control::WindowProc(message, wParam, lParam);
            SelectByUser(HitTest(Point{LowSigned(lParam), HighSigned(lParam)}));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_LEFT)
                SelectByUser(sel_ - 1);
            else if (wParam == VK_RIGHT)
                SelectByUser(sel_ + 1);
            else
                break;
            return 0;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void TabControl::Paint() {
    PaintDc dc(*this);
    Rect c = GetClientRect();
    dc.FillSolidRect(c, SystemColour(kColorBtnFace));
    Rect page{c.left, kTabHeight, c.right, c.bottom};
    dc.DrawEdge(page, kEdgeRaised, kBfRect);
    dc.SelectFont(GetFont());
    dc.SetBkMode(BkMode::kTransparent);
    dc.SetTextColour(SystemColour(kColorBtnText));
    for (int i = 0; i < GetItemCount(); ++i) {
        Rect t = TabRect(i);
        // The selected tab is drawn larger, and its bottom passes kTabHeight by one so that its
        // fill covers the start of the page's edge and the two look joined. HitTest still uses the
        // plain rectangle.
        if (i == sel_) t = Rect{t.left - 2, t.top - 2, t.right + 2, t.bottom + 1};
        Rect edge = t;
        dc.DrawEdge(edge, kEdgeRaised, kBfLeft | kBfTop | kBfRight);
        dc.FillSolidRect(Rect{t.left + 2, t.top + 2, t.right - 2, t.bottom}, SystemColour(kColorBtnFace));
        Rect text = t;
        dc.DrawText(tabs_[std::size_t(i)].text, text, kDtCenter | kDtVCenter | kDtSingleLine);
        if (i == sel_ && GetFocus() == this)
            DrawFocusRect(dc, Rect{t.left + 3, t.top + 3, t.right - 3, t.bottom - 2});
    }
}

}  // namespace platform
