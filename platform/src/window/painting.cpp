// Invalidation, BeginPaint/EndPaint and the per-window pixels the compositor puts together.
#include <algorithm>

#include "platform/message_loop.h"
#include "platform/window.h"
#include "window/window_system.h"

namespace platform {

// Returns null for a window without area, so callers have to check. The surface covers the whole
// window, frame included.
Surface* Window::Internal::EnsureSurface(Window& w) {
    int width = w.rect_.Width();
    int height = w.rect_.Height();
    if (width <= 0 || height <= 0) return nullptr;
    if (!w.surface_ || w.surface_->Width() != width || w.surface_->Height() != height) {
        w.surface_ = std::make_unique<Surface>(width, height, Surface::Format::kRgb32);
        ws::FillRect(*w.surface_, w.surface_->Bounds(),
                     ColourToPixel32(w.hasBackground_ ? w.background_ : 0));
        // A new surface has lost the old pixels, so the frame, the whole client area and its
        // background are all marked for drawing again.
        w.frameNeeded_ = true;
        w.updateRect_ = w.GetClientRect();
        w.eraseNeeded_ = true;
    }
    return w.surface_.get();
}

void Window::Invalidate(bool erase) {
    InvalidateRect(nullptr, erase);
}

void Window::InvalidateRect(const Rect* rect, bool erase) {
    if (!IsWindow()) return;
    Rect client = GetClientRect();
    Rect r = rect ? ws::Intersect(*rect, client) : client;
    if (r.IsEmpty()) return;
    // Only one bounding rectangle is kept: 0,0,10,10 joined with 90,90,100,100 becomes
    // 0,0,100,100. No message is posted; PeekOrNot makes up WM_PAINT for a window that needs it.
    updateRect_ = ws::Union(updateRect_, r);
    eraseNeeded_ = eraseNeeded_ || erase;
}

void Window::ValidateRect(const Rect* rect) {
    if (!IsWindow()) return;
    if (!rect) {
        updateRect_ = {};
        eraseNeeded_ = false;
        return;
    }
    // A rectangle that covers the update area in full, or a whole band of it, shrinks it; anything
    // else keeps the bounding rectangle (repainting a little more than needed is harmless).
    Rect v = ws::Intersect(*rect, updateRect_);
    if (v == updateRect_) {
        updateRect_ = {};
        eraseNeeded_ = false;
    } else if (v.left == updateRect_.left && v.right == updateRect_.right) {
        // An update area of 0,0,100,100 validated for 0,0,100,40 shrinks to 0,40,100,100. A band
        // through the middle leaves it whole, as the rest would not be one rectangle.
        if (v.top == updateRect_.top)
            updateRect_.top = v.bottom;
        else if (v.bottom == updateRect_.bottom)
            updateRect_.bottom = v.top;
    } else if (v.top == updateRect_.top && v.bottom == updateRect_.bottom) {
        if (v.left == updateRect_.left)
            updateRect_.left = v.right;
        else if (v.right == updateRect_.right)
            updateRect_.right = v.left;
    }
}

bool Window::GetUpdateRect(Rect& rect) const {
    rect = updateRect_;
    return !updateRect_.IsEmpty();
}

void Window::UpdateWindow() {
    // Held back with every other paint until the picture is read.
    if (!IsWindow() || !ws::IsShownOnDesktop(*this) || ws::PaintingDeferred()) return;
    if (frameNeeded_) {
        frameNeeded_ = false;
        SendMessage(WM_NCPAINT);
    }
    // The frame's handler may have destroyed the window, hence the second IsWindow.
    // DispatchMessage is used because it also validates a window whose handler never calls
    // BeginPaint.
    if (IsWindow() && !updateRect_.IsEmpty()) DispatchMessage(Message{handle_, WM_PAINT, 0, 0, 0});
}

void Window::RedrawWindow() {
    if (!IsWindow()) return;
    frameNeeded_ = true;
    InvalidateRect(nullptr, true);
    UpdateWindow();
}

PaintStruct Window::BeginPaint() {
    PaintStruct ps;
    if (!IsWindow()) return ps;
    // DispatchMessage reads this flag to tell whether the handler began painting.
    beganPaint_ = true;
    // Has to come before updateRect_ is read, since a new surface widens that to the whole client
    // area.
    Surface* s = Internal::EnsureSurface(*this);
    ps.paint = updateRect_;
    const bool erase = eraseNeeded_;
    // Cleared before WM_ERASEBKGND is sent, so that anything the handler invalidates is kept for
    // the next paint.
    updateRect_ = {};
    eraseNeeded_ = false;
    if (!s) return ps;
    ps.target.surface = s;
    // The parent's pixels go in before the erase and the painting, which then draw over them.
    if ((exStyle_ & WS_EX_TRANSPARENT) && parent_) Internal::CopyParentPixels(*this);
    ps.target.origin = Point{clientArea_.left, clientArea_.top};
    ps.target.clip = ws::Offset(ps.paint, clientArea_.left, clientArea_.top);
    if (erase) {
        const WindowHandle self = handle_;
        DrawTarget target = ps.target;
        // A handler that answers 0 has not erased, so ps.erase tells the painter that the
        // background is still to do.
        ps.erase = SendMessage(WM_ERASEBKGND, reinterpret_cast<std::uintptr_t>(&target)) == 0;
        // If the handler destroyed the window, its surface went too; an empty struct keeps the
        // caller from drawing into it.
        if (FromHandle(self) != this) return PaintStruct{};
    }
    return ps;
}

void Window::EndPaint(const PaintStruct& ps) {
    if (!IsWindow() || ps.paint.IsEmpty()) return;
    if (ws::IsShownOnDesktop(*this)) ws::MarkDirty(ClientToScreen(ps.paint));
    // See-through children show what was just painted under them.
    for (Window* c : children_) {
        if (!(c->exStyle_ & WS_EX_TRANSPARENT)) continue;
        Rect under = ws::Intersect(ps.paint, c->rect_);
        if (!under.IsEmpty()) {
            // From the parent's client coordinates to the child's own: x 60 in a child at 50 whose
            // client area starts at 2 becomes 8.
            Rect local =
                ws::Offset(under, -c->rect_.left - c->clientArea_.left, -c->rect_.top - c->clientArea_.top);
            c->InvalidateRect(&local, true);
        }
    }
}

void Window::Internal::CopyParentPixels(Window& w) {
    Window& parent = *w.parent_;
    Surface* from = parent.surface_.get();
    Surface* to = w.surface_.get();
    if (!from || !to) return;
    // The child's rectangle in the parent's pixels.
    const int dx = parent.clientArea_.left + w.rect_.left;
    const int dy = parent.clientArea_.top + w.rect_.top;
    // Clipped to the parent's surface, so a child that sticks out copies only what exists. With
    // the parent's client area at 3,21 and the child at 10,10, the offsets are 13 and 31.
    Rect src = ws::Intersect(ws::Offset(w.clientArea_, dx, dy), from->Bounds());
    for (int y = src.top; y < src.bottom; ++y) {
        const std::uint32_t* row = from->Row32(y) + src.left;
        std::copy(row, row + src.Width(), to->Row32(y - dy) + (src.left - dx));
    }
}

DrawTarget Window::ClientDrawTarget() {
    DrawTarget t;
    if (!IsWindow()) return t;
    t.surface = Internal::EnsureSurface(*this);
    t.origin = Point{clientArea_.left, clientArea_.top};
    t.clip = clientArea_;
    // Marked dirty before any drawing, since a target taken outside BeginPaint has no EndPaint to
    // do it.
    if (ws::IsShownOnDesktop(*this)) ws::MarkDirty(ws::DesktopClientRect(*this));
    return t;
}

DrawTarget Window::WindowDrawTarget() {
    DrawTarget t;
    if (!IsWindow()) return t;
    t.surface = Internal::EnsureSurface(*this);
    t.origin = Point{0, 0};
    t.clip = Rect{0, 0, rect_.Width(), rect_.Height()};
    ws::MarkWindowDirty(*this);
    return t;
}

}  // namespace platform
