// The splitter: rows of panes with bars the user drags.
#include "platform/splitter.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/window_dc.h"

namespace platform {

// Stacks panes in rows separated by bars and lets the user drag a bar to resize the row above it.
// The heights in rows_ drive everything: RecalcLayout fits them to the client area and places the
// panes, and BarRect adds them up to locate a bar for painting, hit testing and dragging. Create
// comes first, because it makes the rows that AttachPane and SetRowInfo index.
bool Splitter::Create(Window* parent, int rows, const Rect& rect, int id) {
    if (rows < 1) return false;
    rows_.assign(std::size_t(rows), RowInfo{});
    // The bars come off before the division, two of them for three rows. Any remainder goes to the
    // last row in RecalcLayout.
    const int each = (rect.Height() - (rows - 1) * kSplitterBarSize) / rows;
    for (auto& r : rows_) r.height = each;
    SetClassCursor(LoadStandardCursor(StandardCursor::kSizeNS));
    return Control::Create("", WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

bool Splitter::AttachPane(int row, Window& pane) {
    // The pane must already be a child of this splitter, since RecalcLayout places it in the
    // splitter's client coordinates.
    if (row < 0 || row >= GetRowCount() || !pane.IsWindow() || pane.GetParent() != this) return false;
    rows_[std::size_t(row)].pane = pane.Handle();
    RecalcLayout();
    return true;
}

Window* Splitter::GetPane(int row) const {
    return row >= 0 && row < GetRowCount() ? FromHandle(rows_[std::size_t(row)].pane) : nullptr;
}

// Only stores the values, with negatives raised to 0; they show after the next RecalcLayout.
void Splitter::SetRowInfo(int row, int height, int minimum) {
    if (row < 0 || row >= GetRowCount()) return;
    rows_[std::size_t(row)].height = std::max(0, height);
    rows_[std::size_t(row)].minimum = std::max(0, minimum);
}

void Splitter::GetRowInfo(int row, int& height, int& minimum) const {
    height = minimum = 0;
    if (row < 0 || row >= GetRowCount()) return;
    height = rows_[std::size_t(row)].height;
    minimum = rows_[std::size_t(row)].minimum;
}

void Splitter::RecalcLayout() {
    const Rect c = GetClientRect();
    int y = 0;
    for (int i = 0; i < GetRowCount(); ++i) {
        RowInfo& r = rows_[std::size_t(i)];
        const bool last = i == GetRowCount() - 1;
        // The last row takes whatever is left, and the others are capped so that their bar still
        // fits. With a client height of 100 and a bar size of 4, a first row of 120 becomes 96 and
        // a second and last row gets 0, which hides its pane.
        int h = last ? std::max(0, c.bottom - y)
                     : std::min(r.height, std::max(0, c.bottom - y - kSplitterBarSize));
        // Written back because BarRect sums the stored heights; the last row has no bar, so its
        // height is not needed there.
        if (!last) r.height = h;
        if (Window* pane = FromHandle(r.pane)) {
            // A row below its minimum is hidden rather than squeezed.
            const bool show = h >= r.minimum && h > 0;
            pane->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
            if (show) pane->MoveWindow(Rect{0, y, c.right, y + h});
        }
        y += h + kSplitterBarSize;
    }
    Invalidate();
}

Rect Splitter::BarRect(int bar) const {
    int y = 0;
    // Bar 1 starts after row 0, bar 0 and row 1: the heights run up to and including the bar's own
    // row, the bar sizes only up to the one before.
    for (int i = 0; i <= bar && i < GetRowCount(); ++i)
        y += rows_[std::size_t(i)].height + (i < bar ? kSplitterBarSize : 0);
    return Rect{0, y, GetClientRect().right, y + kSplitterBarSize};
}

int Splitter::BarAt(Point p) const {
    for (int i = 0; i + 1 < GetRowCount(); ++i)
        if (BarRect(i).Contains(p)) return i;
    return -1;
}

void Splitter::OnDrawSplitter(DeviceContext& dc, const Rect& bar) {
    Rect r = bar;
    dc.FillSolidRect(r, SystemColour(kColorBtnFace));
    dc.DrawEdge(r, kEdgeRaised, kBfTop | kBfBottom);
}

std::intptr_t Splitter::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    switch (message) {
        case WM_SIZE:
            RecalcLayout();
            break;
        case WM_PAINT: {
            PaintDc dc(*this);
            for (int i = 0; i + 1 < GetRowCount(); ++i) OnDrawSplitter(dc, BarRect(i));
            return 0;
        }
        case WM_LBUTTONDOWN:
            dragging_ = BarAt(p);
            if (dragging_ >= 0) {
                // Remembers where in the bar the press landed, so the bar does not jump to the
                // pointer on the first move.
                dragOffset_ = p.y - BarRect(dragging_).top;
                SetCapture();
            }
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_ >= 0) {
                RowInfo& above = rows_[std::size_t(dragging_)];
                const int top = BarRect(dragging_).top - above.height;
                int wanted = p.y - dragOffset_ - top;
                // The rows below keep at least their minimum unless this row is pushed past its own.
                int room = GetClientRect().bottom - top - kSplitterBarSize;
                // Rows between this one and the last keep their heights, so the last row gives
                // way. With bottom 300, bar size 4 and bar 0 dragged above a middle row of 80,
                // room is 300 - 4 - 84 = 212.
                for (int i = dragging_ + 1; i + 1 < GetRowCount(); ++i)
                    room -= rows_[std::size_t(i)].height + kSplitterBarSize;
                above.height = std::clamp(wanted, 0, std::max(0, room));
                RecalcLayout();
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragging_ >= 0) {
                dragging_ = -1;
                ReleaseCapture();
            }
            return 0;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

}  // namespace platform
