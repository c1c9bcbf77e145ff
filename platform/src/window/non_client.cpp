// The frame we draw around captioned and bordered windows: its size, hit testing, painting, and
// the drags of its caption and borders.
#include <algorithm>

#include "platform/desktop.h"
#include "platform/window.h"
#include "window/window_system.h"

namespace platform::ws {

namespace {

// Colours here hold blue in the high byte and red in the low one, so 0x00800000 is a dark blue;
// ColourToPixel32 turns them into surface pixels.
constexpr Colour kFaceColour = 0x00C0C0C0;
constexpr Colour kLightColour = 0x00FFFFFF;
constexpr Colour kShadowColour = 0x00808080;
constexpr Colour kDarkColour = 0x00000000;
constexpr Colour kActiveCaption = 0x00800000;  // navy
constexpr Colour kInactiveCaption = 0x00808080;
constexpr int kCloseMargin = 2;

bool HasCaption(std::uint32_t style) {
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a test for
    // non-zero would give a caption to a window with a plain border.
    return (style & WS_CAPTION) == WS_CAPTION;
}

// The widest frame is tested first. A captioned window also carries the WS_BORDER bit, so that
// test has to come last or it would get the thin border.
int BorderWidth(std::uint32_t style, std::uint32_t exStyle) {
    if (style & WS_THICKFRAME) return kThickFrame;
    if (HasCaption(style) || (style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return kDialogFrame;
    if (style & WS_BORDER) return kThinBorder;
    return 0;
}

// The result is relative to the window's own top left corner, as its surface pixels are, not to
// the desktop. A window 200 wide with a border of 3 has its caption from 3 to 197.
Rect CaptionRect(const Window& w) {
    int b = BorderWidth(w.GetStyle(), w.GetExStyle());
    Rect r = w.GetWindowRect();
    return Rect{b, b, r.Width() - b, b + kCaptionHeight};
}

Rect CloseRect(const Window& w) {
    Rect c = CaptionRect(w);
    int top = c.top + (kCaptionHeight - kCloseButtonHeight) / 2;
    return Rect{c.right - kCloseMargin - kCloseButtonWidth, top, c.right - kCloseMargin,
                top + kCloseButtonHeight};
}

// The bottom and right lines are drawn last, so the top right and bottom left corners take the
// bottomRight colour.
void Edge(Surface& s, const Rect& r, Colour topLeft, Colour bottomRight) {
    FillRect(s, Rect{r.left, r.top, r.right, r.top + 1}, ColourToPixel32(topLeft));
    FillRect(s, Rect{r.left, r.top, r.left + 1, r.bottom}, ColourToPixel32(topLeft));
    FillRect(s, Rect{r.left, r.bottom - 1, r.right, r.bottom}, ColourToPixel32(bottomRight));
    FillRect(s, Rect{r.right - 1, r.top, r.right, r.bottom}, ColourToPixel32(bottomRight));
}

Rect Shrink(const Rect& r, int n) {
    return Rect{r.left + n, r.top + n, r.right - n, r.bottom - n};
}

void DrawCross(Surface& s, const Rect& box) {
    // Leaves a margin around the cross: a box of 16 by 14 gives a size of 8, starting 4 from the
    // left and 3 from the top. A box of 6 or less either way draws nothing.
    int size = std::min(box.Width(), box.Height()) - 6;
    int x0 = box.left + (box.Width() - size) / 2;
    int y0 = box.top + (box.Height() - size) / 2;
    std::uint32_t ink = ColourToPixel32(kDarkColour);
    for (int i = 0; i < size; ++i) {
        // Each stroke is two pixels wide across. In that box the first row inks columns 4, 5 and
        // 11, 12, and the last row the same four with the strokes swapped.
        for (int t = 0; t < 2; ++t) {
            int a = x0 + i + t, b = x0 + size - 1 - i + t;
            int y = y0 + i;
            if (a < box.right && y < box.bottom) s.Row32(y)[a] = ink;
            if (b < box.right && y < box.bottom) s.Row32(y)[b] = ink;
        }
    }
}

}  // namespace

// The client edge comes on top of the border, and the caption counts only above. BecomeHost
// subtracts these insets, so a change here also alters the size a new main window starts with.
Rect FrameInsets(std::uint32_t style, std::uint32_t exStyle) {
    int b = BorderWidth(style, exStyle);
    Rect in{b, b, b, b};
    if (HasCaption(style)) in.top += kCaptionHeight;
    if (exStyle & WS_EX_CLIENTEDGE) {
        in.left += kClientEdge;
        in.top += kClientEdge;
        in.right += kClientEdge;
        in.bottom += kClientEdge;
    }
    return in;
}

// Paints the frame through the caption text hook when the drawing layer provides one.
void DrawCaptionText(Surface& surface, const Rect& area, const std::string& text, Colour colour);

void PaintFrame(Window& w) {
    Surface* s = Window::Internal::EnsureSurface(w);
    if (!s) return;
    if (IsHost(w)) {
        // The system draws its frame and caption.
        MarkWindowDirty(w);
        return;
    }
    const std::uint32_t style = w.GetStyle();
    const std::uint32_t exStyle = w.GetExStyle();
    Rect all = s->Bounds();
    int b = BorderWidth(style, exStyle);
    if (b == kThinBorder) {
        Edge(*s, all, kDarkColour, kDarkColour);
    } else if (b > 0) {
        // The raised classic frame: light outside, shadow inside, face between.
        Rect client = Window::Internal::ClientArea(w);
        // Fills only the band b wide along the sides and leaves client pixels alone; the caption
        // strip is filled further down.
        for (int y = 0; y < all.bottom; ++y)
            for (int x = 0; x < all.right; ++x)
                if (!client.Contains(Point{x, y}) &&
                    (y < b || x < b || x >= all.right - b || y >= all.bottom - b))
                    s->Row32(y)[x] = ColourToPixel32(kFaceColour);
        // The outermost ring is face colour above and dark below; the light and shadow ring lies
        // one pixel further in.
        Edge(*s, all, kFaceColour, kDarkColour);
        Edge(*s, Shrink(all, 1), kLightColour, kShadowColour);
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        Rect c = Window::Internal::ClientArea(w);
        // This sunken edge lies just outside the client area, in the room FrameInsets set aside
        // for it.
        Rect e{c.left - kClientEdge, c.top - kClientEdge, c.right + kClientEdge, c.bottom + kClientEdge};
        Edge(*s, e, kShadowColour, kLightColour);
        Edge(*s, Shrink(e, 1), kDarkColour, kFaceColour);
    }
    if (HasCaption(style)) {
        const bool active = Window::GetActiveWindow() == &w;
        Rect cap = CaptionRect(w);
        // The caption's last row is held back for a face-coloured line that parts it from what
        // lies below.
        cap.bottom -= 1;
        FillRect(*s, cap, ColourToPixel32(active ? kActiveCaption : kInactiveCaption));
        FillRect(*s, Rect{cap.left, cap.bottom, cap.right, cap.bottom + 1}, ColourToPixel32(kFaceColour));
        Rect text = cap;
        text.left += 4;
        if (style & WS_SYSMENU) {
            Rect close = CloseRect(w);
            text.right = close.left - kCloseMargin;
            FillRect(*s, close, ColourToPixel32(kFaceColour));
            Edge(*s, close, kLightColour, kDarkColour);
            Edge(*s, Shrink(close, 1), kFaceColour, kShadowColour);
            DrawCross(*s, close);
        }
        DrawCaptionText(*s, text, w.GetWindowText(), kLightColour);
    }
    MarkWindowDirty(w);
}

// Takes a desktop point and tests from the outside in: outside the window, client area, resizing
// borders, caption with its close button. What is left is HTBORDER.
int DefaultHitTest(Window& w, Point desktop) {
    Rect wr = w.GetWindowRect();
    if (!wr.Contains(desktop)) return HTNOWHERE;
    if (DesktopClientRect(w).Contains(desktop)) return HTCLIENT;
    const std::uint32_t style = w.GetStyle();
    Point p{desktop.x - wr.left, desktop.y - wr.top};
    int b = BorderWidth(style, w.GetExStyle());
    if ((style & WS_THICKFRAME) && !w.IsZoomed()) {
        bool left = p.x < b, right = p.x >= wr.Width() - b, top = p.y < b, bottom = p.y >= wr.Height() - b;
        bool nearLeft = p.x < kResizeCorner, nearRight = p.x >= wr.Width() - kResizeCorner;
        bool nearTop = p.y < kResizeCorner, nearBottom = p.y >= wr.Height() - kResizeCorner;
        // Corners go before sides because a corner point also lies on a side. With, say, a border
        // of 4 and a corner of 16, the point 10,2 is on the top border and near the left, so it
        // answers HTTOPLEFT and not HTTOP.
        if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    if (HasCaption(style) && CaptionRect(w).Contains(p)) {
        if ((style & WS_SYSMENU) && CloseRect(w).Contains(p)) return HTCLOSE;
        return HTCAPTION;
    }
    return HTBORDER;
}

void BeginTracking(Window& w, int hit, Point desktop) {
    auto& st = S();
    Window* top = w.GetParent() ? nullptr : &w;
    if (top) top->SetActiveWindow();
    // Relies on the sizing hit codes being consecutive numbers from HTLEFT to HTBOTTOMRIGHT.
    const bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (w.GetStyle() & WS_THICKFRAME);
    // Only these hits start a drag; a child that answers HTCAPTION moves within its parent.
    if (hit != HTCAPTION && hit != HTCLOSE && !sizing) return;
    // A maximised window can still be closed by its button, but not dragged or sized.
    if (w.IsZoomed() && hit != HTCLOSE) return;
    st.tracking.window = w.Handle();
    st.tracking.hit = hit;
    st.tracking.start = desktop;
    // TrackMouse works out each step from this first rectangle and point, not from the step
    // before, so a drag held at a limit picks up the pointer again where it should.
    st.tracking.startRect = Window::Internal::RectOf(w);
}

// Returns true when a drag takes the mouse event, false when there is none or its window has gone.
bool TrackMouse(Point desktop, bool leftUp) {
    auto& st = S();
    if (st.tracking.window == kNoWindow) return false;
    Window* w = Window::FromHandle(st.tracking.window);
    if (!w) {
        st.tracking = {};
        return false;
    }
    // Works on a copy, because the release clears st.tracking before the last move is carried out.
    const Tracking t = st.tracking;
    if (leftUp) st.tracking = {};
    if (t.hit == HTCLOSE) {
        // The button closes only if the mouse is also released over it. The command is posted, so
        // it is handled after this mouse event and not within it.
        if (leftUp && DefaultHitTest(*w, desktop) == HTCLOSE) w->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
        return true;
    }
    int dx = desktop.x - t.start.x;
    int dy = desktop.y - t.start.y;
    Rect r = t.startRect;
    if (t.hit == HTCAPTION) {
        r = Offset(r, dx, dy);
        // Only top-level windows are held within reach of the desktop; a child may be dragged
        // anywhere in its parent.
        if (!w->GetParent()) {
            Size d = GetDesktopSize();
            int x = std::clamp(r.left, kKeepOnDesktop - r.Width(), d.cx - kKeepOnDesktop);
            int y = std::clamp(r.top, 0, std::max(0, d.cy - kKeepOnDesktop));
            r = Offset(r, x - r.left, y - r.top);
        }
    } else {
        MinMaxInfo mmi{};
        mmi.minTrackSize = {kMinTrackWidth, kMinTrackHeight};
        Size d = GetDesktopSize();
        // The default maximum is at least the starting size, so a window already larger than the
        // desktop does not shrink as soon as it is grabbed. The handler may change both limits.
        mmi.maxTrackSize = {std::max(d.cx, r.Width()), std::max(d.cy, r.Height())};
        w->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&mmi));
        // The handler may have destroyed the window; the event still counts as taken.
        if (!Window::FromHandle(t.window)) return true;
        bool left = t.hit == HTLEFT || t.hit == HTTOPLEFT || t.hit == HTBOTTOMLEFT;
        bool right = t.hit == HTRIGHT || t.hit == HTTOPRIGHT || t.hit == HTBOTTOMRIGHT;
        bool top = t.hit == HTTOP || t.hit == HTTOPLEFT || t.hit == HTTOPRIGHT;
        bool bottom = t.hit == HTBOTTOM || t.hit == HTBOTTOMLEFT || t.hit == HTBOTTOMRIGHT;
        auto clampSide = [](int size, int minSize, int maxSize) {
            // If the handler gives a maximum below the minimum, the minimum wins, and std::clamp
            // gets its bounds in order.
            return std::clamp(size, minSize, std::max(minSize, maxSize));
        };
        // The opposite edge stays put. With edges at 100 and 300 and a minimum of 120, dragging
        // the left edge by 150 gives a width of 50, raised to 120, so left becomes 180.
        if (left) r.left = r.right - clampSide(r.Width() - dx, mmi.minTrackSize.x, mmi.maxTrackSize.x);
        if (right) r.right = r.left + clampSide(r.Width() + dx, mmi.minTrackSize.x, mmi.maxTrackSize.x);
        if (top) r.top = r.bottom - clampSide(r.Height() - dy, mmi.minTrackSize.y, mmi.maxTrackSize.y);
        if (bottom) r.bottom = r.top + clampSide(r.Height() + dy, mmi.minTrackSize.y, mmi.maxTrackSize.y);
    }
    w->MoveWindow(r);
    return true;
}

}  // namespace platform::ws
