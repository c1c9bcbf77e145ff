// Track bar, progress bar, scroll bar and spin buttons.
#include <algorithm>
#include <cstdio>

#include "platform/controls_bars.h"
#include "platform/window_dc.h"

namespace platform {

namespace {
// Keeps a number within limits for four kinds of control, draws it, and turns mouse and key input
// into messages for the parent. The track bar and progress bar share the clamping in RangeValue,
// while the scroll bar and spin buttons clamp against limits of their own. The track bar and spin
// buttons store a new position before they report it; the scroll bar reports a request and leaves
// its position for the parent to set. Thumb rectangles are worked out afresh from the client area
// and the position, so drawing and hit testing agree without a cached layout to refresh.
constexpr int kThumbLength = 11;
constexpr int kTrackThickness = 4;
constexpr int kTickLength = 3;
constexpr int kMinThumb = 8;
constexpr int kPageDivisor = 5;

// Builds a small triangle from four strips, each one pixel thick, around the centre of the
// rectangle. Pointing up, the strips are 1, 3, 5 and 7 pixels wide from top to bottom; pointing
// down, the same widths run in reverse.
void Arrow(DeviceContext& dc, const Rect& r, int direction, Colour ink) {
    // direction: 0 up, 1 down, 2 left, 3 right
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        switch (direction) {
            case 0:
                dc.FillSolidRect(Rect{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, ink);
                break;
            case 1:
                dc.FillSolidRect(Rect{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}, ink);
                break;
            case 2:
                dc.FillSolidRect(Rect{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}, ink);
                break;
            default:
                dc.FillSolidRect(Rect{cx - 1 + i, cy - 3 + i, cx + i, cy + 4 - i}, ink);
                break;
        }
    }
}
}  // namespace

// An upper limit below the lower one is raised to it, so SetRange(10, 5) leaves the range 10 to
// 10. That keeps the limits in the order std::clamp requires, and the last call pulls the old
// position into the new range.
void RangeValue::SetRange(int lo, int hi) {
    minimum = lo;
    maximum = std::max(lo, hi);
    Set(position);
}

// Returns the value actually stored, which differs from the argument when that lay outside the
// range.
int RangeValue::Set(int pos) {
    position = std::clamp(pos, minimum, maximum);
    return position;
}

// ---- track bar ----

void TrackBar::SetRange(int minimum, int maximum, bool redraw) {
    range_.SetRange(minimum, maximum);
    if (redraw) Invalidate();
}

// Does not call Report, so a parent that sets the position while handling a scroll message gets no
// further message in return.
void TrackBar::SetPos(int pos) {
    range_.Set(pos);
    Invalidate();
}

// The orientation picks the message, and the handle in lParam lets a parent with several bars tell
// which one moved.
void TrackBar::Report(std::uint32_t code) {
    if (Window* parent = GetParent())
        parent->SendMessage(Vertical() ? WM_VSCROLL : WM_HSCROLL, MakeWParam(int(code), range_.position),
                            std::intptr_t(Handle()));
}

// Reports even when clamping left the position where it was, for instance on a further step at the
// end of the range. The repaint is limited to real changes. TB_ENDTRACK follows at once because a
// key press or a click on the track is a complete move, unlike a drag.
void TrackBar::MoveBy(int delta, std::uint32_t code) {
    int old = range_.position;
    range_.Set(old + delta);
    if (range_.position != old) Invalidate();
    Report(code);
    Report(TB_ENDTRACK);
}

Rect TrackBar::ThumbRect() const {
    Rect c = GetClientRect();
    // A range with equal limits would divide by zero below, so the span is at least 1.
    const int span = std::max(1, range_.maximum - range_.minimum);
    if (Vertical()) {
        int travel = c.Height() - kThumbLength;
        int y = travel * (range_.position - range_.minimum) / span;
        return Rect{c.left + 2, y, c.right - 2, y + kThumbLength};
    }
    // The thumb's leading edge covers the client length less the thumb itself. With a width of 111
    // and a range of 0 to 100, travel is 100 and position 50 puts the left edge at 50.
    int travel = c.Width() - kThumbLength;
    int x = travel * (range_.position - range_.minimum) / span;
    return Rect{x, c.top + 2, x + kThumbLength, c.bottom - 2 - kTickLength};
}

// The inverse of ThumbRect: it takes the pointer as the thumb's centre and adds half the travel
// before dividing, which rounds to the nearest position. With a width of 111 and a range of 0 to
// 10, travel is 100; a pointer at 42 gives offset 37 and (370 + 50) / 100 = 4.
int TrackBar::PosFromPoint(Point p) const {
    Rect c = GetClientRect();
    const int span = range_.maximum - range_.minimum;
    int travel = std::max(1, (Vertical() ? c.Height() : c.Width()) - kThumbLength);
    int offset = (Vertical() ? p.y : p.x) - kThumbLength / 2;
    return range_.minimum + (std::clamp(offset, 0, travel) * span + travel / 2) / travel;
}

std::intptr_t TrackBar::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    // Without a page size set, a page is a fifth of the range: 20 for 0 to 100. For 0 to 3 the
    // division gives 0, which is raised to 1 so that paging still moves.
    const int page = page_ > 0 ? page_ : std::max(1, (range_.maximum - range_.minimum) / kPageDivisor);
    if (auto answer = PaintMessage(message, true)) return *answer;
    switch (message) {
        case WM_LBUTTONDOWN:
            Control::WindowProc(message, wParam, lParam);
            if (ThumbRect().Contains(p)) {
                dragging_ = true;
                // Capture keeps the moves and the button release coming here after the pointer
                // leaves the control.
                SetCapture();
            } else {
                const bool before = Vertical() ? p.y < ThumbRect().top : p.x < ThumbRect().left;
                MoveBy(before ? -page : page, before ? TB_PAGEUP : TB_PAGEDOWN);
            }
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) {
                int pos = PosFromPoint(p);
                // Several pixels can map to one position, so the parent hears about a drag when
                // the value changes and not on each mouse move.
                if (pos != range_.position) {
                    range_.Set(pos);
                    Invalidate();
                    Report(TB_THUMBTRACK);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) {
                dragging_ = false;
                ReleaseCapture();
                Report(TB_ENDTRACK);
            }
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_LEFT:
                case VK_UP:
                    MoveBy(-line_, TB_LINEUP);
                    return 0;
                case VK_RIGHT:
                case VK_DOWN:
                    MoveBy(line_, TB_LINEDOWN);
                    return 0;
                case VK_PRIOR:
                    MoveBy(-page, TB_PAGEUP);
                    return 0;
                case VK_NEXT:
                    MoveBy(page, TB_PAGEDOWN);
                    return 0;
                case VK_HOME:
                    // Expressed as a distance so that MoveBy does the reporting here too: at
                    // position 30 in a range from 10, the delta is -20.
                    MoveBy(range_.minimum - range_.position, TB_TOP);
                    return 0;
                case VK_END:
                    MoveBy(range_.maximum - range_.position, TB_BOTTOM);
                    return 0;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void TrackBar::Paint() {
    PaintDc dc(*this);
    Rect c = GetClientRect();
    ControlColours colours =
        QueryColours(dc, WM_CTLCOLORSTATIC, SystemColour(kColorBtnText), SystemColour(kColorBtnFace));
    if (!colours.transparent) dc.FillSolidRect(c, colours.background);
    Rect thumb = ThumbRect();
    Rect track;
    if (Vertical()) {
        int x = (c.left + c.right) / 2 - kTrackThickness / 2;
        // The track is inset by half a thumb at both ends, so the thumb's centre meets the track's
        // ends at the limits of the range.
        track = Rect{x, kThumbLength / 2, x + kTrackThickness, c.bottom - kThumbLength / 2};
    } else {
        int y = (thumb.top + thumb.bottom) / 2 - kTrackThickness / 2;
        track = Rect{kThumbLength / 2, y, c.right - kThumbLength / 2, y + kTrackThickness};
    }
    DrawSunkenField(dc, track, SystemColour(kColorWindow));
    if (!(GetStyle() & TBS_NOTICKS) && !Vertical()) {
        const int span = std::max(1, range_.maximum - range_.minimum);
        const int travel = c.Width() - kThumbLength;
        for (int v = range_.minimum; v <= range_.maximum; v += ticFreq_) {
            // Uses the same scaling as ThumbRect, shifted by half a thumb, so a tick lies under
            // the thumb's centre when the position equals v.
            int x = kThumbLength / 2 + travel * (v - range_.minimum) / span;
            dc.FillSolidRect(Rect{x, c.bottom - kTickLength, x + 1, c.bottom}, colours.text);
            // A frequency of zero or less would never carry v past the maximum, so the loop ends
            // after the tick at the minimum.
            if (ticFreq_ <= 0) break;
        }
    }
    DrawButtonFace(dc, thumb, false, false);
    if (GetFocus() == this) DrawFocusRect(dc, c);
}

// ---- progress bar ----

void ProgressBar::SetRange(int minimum, int maximum) {
    range_.SetRange(minimum, maximum);
    Invalidate();
}

// Returns the position before the change, not the clamped new one.
int ProgressBar::SetPos(int pos) {
    int old = range_.position;
    range_.Set(pos);
    Invalidate();
    return old;
}

// Stops at the ends of the range through SetPos, whereas StepIt wraps past the maximum.
int ProgressBar::OffsetPos(int delta) {
    return SetPos(range_.position + delta);
}

// The overshoot carries over: at 90 in a range of 0 to 100, a step of 30 reaches 120 and becomes
// 20. Landing exactly on 100 stays there until the next step. Set clamps what is still outside,
// such as a step longer than the range or a negative one below the minimum.
int ProgressBar::StepIt() {
    int old = range_.position;
    int next = old + step_;
    // Stepping past the end starts over, as the classic bar does.
    if (next > range_.maximum) next = range_.minimum + (next - range_.maximum);
    range_.Set(next);
    Invalidate();
    return old;
}

std::intptr_t ProgressBar::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Claims the background as erased, since painting covers the client area itself; a separate
    // erase would show as flicker.
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return Control::WindowProc(message, wParam, lParam);
    PaintDc dc(*this);
    Rect c = GetClientRect();
    Rect inner = DrawSunkenField(dc, c, SystemColour(kColorBtnFace));
    const int span = std::max(1, range_.maximum - range_.minimum);
    const Colour bar = barSet_ ? bar_ : SystemColour(kColorHighlight);
    if (GetStyle() & PBS_VERTICAL) {
        // The vertical bar grows upwards, so the filled height is taken off the bottom edge.
        int h = inner.Height() * (range_.position - range_.minimum) / span;
        dc.FillSolidRect(Rect{inner.left, inner.bottom - h, inner.right, inner.bottom}, bar);
    } else {
        int w = inner.Width() * (range_.position - range_.minimum) / span;
        dc.FillSolidRect(Rect{inner.left, inner.top, inner.left + w, inner.bottom}, bar);
    }
    return 0;
}

// ---- scroll bar ----

int ScrollBar::MaxPosition() const {
    // The last position is the one where the final page ends at the maximum: a range of 0 to 99
    // with a page of 10 stops at 90. A page larger than the range would give a value below the
    // minimum, which the outer max prevents.
    return std::max(info_.minimum, info_.maximum - std::max(0, info_.page - 1));
}

void ScrollBar::SetScrollRange(int minimum, int maximum, bool redraw) {
    info_.minimum = minimum;
    info_.maximum = std::max(minimum, maximum);
    info_.position = std::clamp(info_.position, info_.minimum, MaxPosition());
    if (redraw) Invalidate();
}

int ScrollBar::SetScrollPos(int pos, bool redraw) {
    int old = info_.position;
    info_.position = std::clamp(pos, info_.minimum, MaxPosition());
    if (redraw) Invalidate();
    return old;
}

void ScrollBar::SetScrollInfo(const ScrollInfo& info, bool redraw) {
    // Each limit depends on the one before, so the order matters: first the maximum, then the
    // page, at most the number of values in the range, then the position, whose upper bound uses
    // both.
    info_ = info;
    info_.maximum = std::max(info_.minimum, info_.maximum);
    info_.page = std::clamp(info_.page, 0, info_.maximum - info_.minimum + 1);
    info_.position = std::clamp(info_.position, info_.minimum, MaxPosition());
    if (redraw) Invalidate();
}

// Leaves info_.position alone. The parent decides how far a line or page goes and calls back with
// the new position.
void ScrollBar::Report(std::uint32_t code, int pos) {
    if (Window* parent = GetParent())
        parent->SendMessage(Vertical() ? WM_VSCROLL : WM_HSCROLL, MakeWParam(int(code), pos),
                            std::intptr_t(Handle()));
}

Rect ScrollBar::ThumbRect() const {
    Rect c = GetClientRect();
    const int length = Vertical() ? c.Height() : c.Width();
    const int button = Vertical() ? c.Width() : c.Height();
    const int track = std::max(0, length - 2 * button);
    const int range = info_.maximum - info_.minimum + 1;
    // The thumb's share of the track is the page's share of the range. In a vertical bar 16 wide
    // and 232 high, with range 0 to 99 and page 10, the track is 200 and the thumb 20; position 45
    // of 90 then starts at 16 + 180 * 45 / 90 = 106. Without a page the thumb is as long as an
    // arrow button.
    int thumb = info_.page > 0 ? std::max(kMinThumb, track * info_.page / std::max(1, range)) : button;
    thumb = std::min(thumb, track);
    const int travel = std::max(0, track - thumb);
    const int span = std::max(1, MaxPosition() - info_.minimum);
    const int at = button + travel * (info_.position - info_.minimum) / span;
    return Vertical() ? Rect{0, at, c.right, at + thumb} : Rect{at, 0, at + thumb, c.bottom};
}

std::intptr_t ScrollBar::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    if (auto answer = PaintMessage(message, false)) return *answer;
    switch (message) {
        case WM_LBUTTONDOWN: {
            Control::WindowProc(message, wParam, lParam);
            Rect c = GetClientRect();
            const int along = Vertical() ? p.y : p.x;
            const int length = Vertical() ? c.Height() : c.Width();
            const int button = Vertical() ? c.Width() : c.Height();
            Rect thumb = ThumbRect();
            const int thumbStart = Vertical() ? thumb.top : thumb.left;
            const int thumbEnd = Vertical() ? thumb.bottom : thumb.right;
            if (along < button)
                Report(SB_LINEUP, info_.position);
            else if (along >= length - button)
                Report(SB_LINEDOWN, info_.position);
            else if (along < thumbStart)
                Report(SB_PAGEUP, info_.position);
            else if (along >= thumbEnd)
                Report(SB_PAGEDOWN, info_.position);
            else {
                dragging_ = true;
                // Remembers where within the thumb it was gripped, so that the first move does not
                // make it jump to the pointer.
                dragOffset_ = along - thumbStart;
                SetCapture();
                return 0;
            }
            Report(SB_ENDSCROLL, info_.position);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (dragging_) {
                Rect c = GetClientRect();
                const int length = Vertical() ? c.Height() : c.Width();
                const int button = Vertical() ? c.Width() : c.Height();
                Rect thumb = ThumbRect();
                const int thumbLength = Vertical() ? thumb.Height() : thumb.Width();
                const int travel = std::max(1, length - 2 * button - thumbLength);
                const int at = std::clamp((Vertical() ? p.y : p.x) - dragOffset_ - button, 0, travel);
                // Only the tracking value follows the drag. With travel 180 and a last position of
                // 90, a thumb 90 pixels along gives 45.
                info_.trackPosition = info_.minimum + at * (MaxPosition() - info_.minimum) / travel;
                Report(SB_THUMBTRACK, info_.trackPosition);
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) {
                dragging_ = false;
                ReleaseCapture();
                // The final drag value goes out first, so the parent has had its chance to set the
                // position before SB_ENDSCROLL reads it.
                Report(SB_THUMBPOSITION, info_.trackPosition);
                Report(SB_ENDSCROLL, info_.position);
            }
            return 0;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void ScrollBar::Paint() {
    PaintDc dc(*this);
    Rect c = GetClientRect();
    dc.FillSolidRect(c, SystemColour(kColorScrollbar));
    const int button = Vertical() ? c.Width() : c.Height();
    Rect first = Vertical() ? Rect{0, 0, c.right, button} : Rect{0, 0, button, c.bottom};
    Rect last = Vertical() ? Rect{0, c.bottom - button, c.right, c.bottom}
                           : Rect{c.right - button, 0, c.right, c.bottom};
    const Colour ink = SystemColour(IsWindowEnabled() ? kColorBtnText : kColorGrayText);
    Arrow(dc, DrawButtonFace(dc, first, false, false), Vertical() ? 0 : 2, ink);
    Arrow(dc, DrawButtonFace(dc, last, false, false), Vertical() ? 1 : 3, ink);
    // With equal limits there is nothing to scroll, and the thumb is left out.
    if (info_.maximum > info_.minimum) DrawButtonFace(dc, ThumbRect(), false, false);
}

// ---- spin buttons ----

void SpinButton::SetRange(int minimum, int maximum) {
    // The limits are kept as given, even when the first is larger. Step uses their order to decide
    // which way is up, so other uses take min and max of the pair.
    lo_ = minimum;
    hi_ = maximum;
    SetPos(pos_);
}

int SpinButton::SetPos(int pos) {
    const int old = pos_;
    pos_ = std::clamp(pos, std::min(lo_, hi_), std::max(lo_, hi_));
    if (Window* buddy = GetBuddy(); buddy && (GetStyle() & UDS_SETBUDDYINT))
        buddy->SetWindowText(std::to_string(pos_));
    Invalidate();
    return old;
}

void SpinButton::Step(int direction) {
    // A number typed into the buddy counts as the starting point. If strtol finds no digits, end
    // stays at the start of the text and the old position holds. The value is clamped as a long
    // before it is narrowed to int.
    if (Window* buddy = GetBuddy(); buddy && (GetStyle() & UDS_SETBUDDYINT)) {
        const std::string& t = buddy->GetWindowText();
        char* end = nullptr;
        long v = std::strtol(t.c_str(), &end, 10);
        if (end && end != t.c_str()) pos_ = int(std::clamp<long>(v, std::min(lo_, hi_), std::max(lo_, hi_)));
    }
    // Up means towards the range's maximum, whichever way the range runs.
    const int delta = (hi_ >= lo_ ? 1 : -1) * direction;
    // The handler is asked before anything moves: a nonzero answer cancels the step, and iDelta is
    // read back afterwards, so a changed value alters its size.
    NmUpDown nm;
    nm.iPos = pos_;
    nm.iDelta = delta;
    if (SendNotify(nm.hdr, UDN_DELTAPOS)) return;
    int next = pos_ + nm.iDelta;
    const int low = std::min(lo_, hi_), high = std::max(lo_, hi_);
    // Wrapping jumps to the opposite limit without carrying the excess: in 0 to 10, both 11 and 13
    // become 0.
    if (next < low || next > high) {
        if (!(GetStyle() & UDS_WRAP))
            next = std::clamp(next, low, high);
        else
            next = next < low ? high : low;
    }
    // Position and buddy text are updated before the parent is told, so its handler sees the new
    // value.
    SetPos(next);
    if (Window* parent = GetParent())
        parent->SendMessage((GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                            MakeWParam(int(SB_THUMBPOSITION), pos_), std::intptr_t(Handle()));
}

std::intptr_t SpinButton::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    if (auto answer = PaintMessage(message, false)) return *answer;
    switch (message) {
        case WM_LBUTTONDOWN: {
            Rect c = GetClientRect();
            const bool horizontal = (GetStyle() & UDS_HORZ) != 0;
            // The right half counts as up in a horizontal pair and the top half in a vertical one,
            // matching the rectangles in Paint.
            const bool upper = horizontal ? p.x >= c.Width() / 2 : p.y < c.Height() / 2;
            pressed_ = upper ? 1 : -1;
            Invalidate();
            Step(pressed_);
            return 0;
        }
        case WM_LBUTTONUP:
            pressed_ = 0;
            Invalidate();
            return 0;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void SpinButton::Paint() {
    PaintDc dc(*this);
    Rect c = GetClientRect();
    const bool horizontal = (GetStyle() & UDS_HORZ) != 0;
    Rect up = horizontal ? Rect{c.Width() / 2, 0, c.right, c.bottom} : Rect{0, 0, c.right, c.Height() / 2};
    Rect down = horizontal ? Rect{0, 0, c.Width() / 2, c.bottom} : Rect{0, c.Height() / 2, c.right, c.bottom};
    const Colour ink = SystemColour(IsWindowEnabled() ? kColorBtnText : kColorGrayText);
    Arrow(dc, DrawButtonFace(dc, up, pressed_ == 1, false), horizontal ? 3 : 0, ink);
    Arrow(dc, DrawButtonFace(dc, down, pressed_ == -1, false), horizontal ? 2 : 1, ink);
}

}  // namespace platform
