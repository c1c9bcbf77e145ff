// The window system's state, geometry helpers, the top-level z-order and the desktop.
#include "window/window_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "backend_choice.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_loop.h"

namespace platform {
namespace ws {

namespace {

// "WxH" with both sides in range, else nothing.
bool ParseDesktopSize(const char* text, Size& out) {
    // The first number must stop exactly at the 'x' and the second at the string's end, so
    // "800x600" parses while "800x", "x600" and "800x600px" fail. On failure out keeps its old
    // value.
    char* end = nullptr;
    long w = std::strtol(text, &end, 10);
    if (end == text || *end != 'x') return false;
    const char* second = end + 1;
    long h = std::strtol(second, &end, 10);
    if (end == second || *end != 0) return false;
    // The range is checked while the values are still long; strtol returns LONG_MAX for an
    // overflowing number, so that is refused here too and the casts below cannot truncate.
    if (w < kMinDesktopSide || h < kMinDesktopSide || w > kMaxDesktopSide || h > kMaxDesktopSide)
        return false;
    out = Size{int(w), int(h)};
    return true;
}

// An unset variable gives the default silently; one that doesn't parse gives the same default with
// a message.
Size DesktopSizeFromEnvironment() {
    const char* v = std::getenv("PLATFORM_DESKTOP_SIZE");
    if (!v) return kDefaultDesktopSize;
    Size size;
    if (!ParseDesktopSize(v, size)) {
        std::fprintf(stderr, "platform: PLATFORM_DESKTOP_SIZE=\"%s\" is not WxH; using %dx%d\n", v,
                     kDefaultDesktopSize.cx, kDefaultDesktopSize.cy);
        return kDefaultDesktopSize;
    }
    return size;
}

}  // namespace

State& S() {
    // The backend's close at exit unwatches its descriptors: the loop it watches through must be
    // made first, so that it is destroyed after this state.
    static const bool loopMadeFirst = (EventLoop::Instance(), true);
    static State state;
    (void)loopMadeFirst;
    return state;
}

// S() alone hands out the state without starting anything; entry points that need a desktop of the
// right size come through here.
State& Started() {
    StartWindowSystem();
    return S();
}

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that miss each other produce crossed edges; returning the zero Rect keeps
    // negative widths away from callers.
    if (r.IsEmpty()) return Rect{};
    return r;
}

// An empty operand is ignored, not merged, so a running union can start from Rect{} without being
// stretched to the point 0,0.
Rect Union(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

Rect Offset(const Rect& r, int dx, int dy) {
    return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Sides are measured from the original edges in 64 bits, since right minus left can overflow int.
// A far-off corner therefore moves the window without resizing it. Example: {10, 10, 5, 9000}
// becomes {10, 10, 10, 8202}, the crossed width turning into 0 and the height of 8990 into 8192.
Rect SaneWindowRect(const Rect& r) {
    auto side = [](int from, int to) {
        return int(std::clamp<long long>(static_cast<long long>(to) - from, 0, kMaxWindowSide));
    };
    const int left = std::clamp(r.left, -kMaxCoordinate, kMaxCoordinate);
    const int top = std::clamp(r.top, -kMaxCoordinate, kMaxCoordinate);
    return Rect{left, top, left + side(r.left, r.right), top + side(r.top, r.bottom)};
}

// Recurses with ClientOrigin up the parent chain, because a child's rectangle is relative to its
// parent's client area. With a parent at 100,50 whose client area starts at 4,24, a child at 10,10
// lands on 114,84. The const_cast only satisfies RectOf; nothing is changed.
Point WindowOrigin(const Window& w) {
    Window& m = const_cast<Window&>(w);
    const Rect& r = Window::Internal::RectOf(m);
    Point p{r.left, r.top};
    if (Window* parent = Window::Internal::Parent(w)) {
        Point o = ClientOrigin(*parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

Point ClientOrigin(const Window& w) {
    Point p = WindowOrigin(w);
    const Rect& c = Window::Internal::ClientArea(w);
    return Point{p.x + c.left, p.y + c.top};
}

Rect DesktopRect(const Window& w) {
    Point p = WindowOrigin(w);
    const Rect& r = Window::Internal::RectOf(const_cast<Window&>(w));
    return Rect{p.x, p.y, p.x + r.Width(), p.y + r.Height()};
}

Rect DesktopClientRect(const Window& w) {
    Point p = ClientOrigin(w);
    const Rect& c = Window::Internal::ClientArea(w);
    return Rect{p.x, p.y, p.x + c.Width(), p.y + c.Height()};
}

bool IsShownOnDesktop(const Window& w) {
    for (const Window* x = &w; x; x = Window::Internal::Parent(*x))
        if (!(x->GetStyle() & WS_VISIBLE) || x->IsIconic()) return false;
    return true;
}

// Keeps the list short: parts off the desktop are cut away, and a rectangle already covered by a
// listed one is dropped. The 17th entry collapses the list into a single bounding box, which may
// repaint more than changed but bounds the work in Compose.
void MarkDirty(const Rect& desktopRect) {
    auto& st = S();
    Rect r = Intersect(desktopRect, st.desktop.Bounds());
    if (r.IsEmpty()) return;
    for (const Rect& d : st.dirty)
        if (Intersect(d, r) == r) return;
    st.dirty.push_back(r);
    if (st.dirty.size() > kMaxDirtyRects) {
        Rect all;
        for (const Rect& d : st.dirty) all = Union(all, d);
        st.dirty.assign(1, all);
    }
}

void MarkWindowDirty(const Window& w) {
    if (IsShownOnDesktop(w)) MarkDirty(DesktopRect(w));
}

void FillRect(Surface& s, const Rect& r, std::uint32_t pixel) {
    Rect c = Intersect(r, s.Bounds());
    for (int y = c.top; y < c.bottom; ++y) std::fill(s.Row32(y) + c.left, s.Row32(y) + c.right, pixel);
}

namespace {

// Paints a window, then its children over it in list order, each level clipped to the parent's
// client area. Stopping at a hidden or minimised window leaves out its whole subtree.
void ComposeTree(Window& w, const Rect& clip, Surface& desktop) {
    if (!(w.GetStyle() & WS_VISIBLE) || w.IsIconic()) return;
    Rect wr = DesktopRect(w);
    Rect c = Intersect(clip, wr);
    if (c.IsEmpty()) return;
    if (Surface* s = Window::Internal::EnsureSurface(w)) {
        for (int y = c.top; y < c.bottom; ++y) {
            // The surface's first pixel is the window's top-left corner, so desktop coordinates
            // are shifted by wr: desktop row 30 of a window whose top is 20 reads row 10.
            const std::uint32_t* src = s->Row32(y - wr.top) + (c.left - wr.left);
            std::copy(src, src + c.Width(), desktop.Row32(y) + c.left);
        }
    }
    // Drawn after the window's own pixels and before its children, so a child lying over the caret
    // hides it.
    DrawCaretOver(w, c, desktop);
    Rect childClip = Intersect(c, DesktopClientRect(w));
    if (childClip.IsEmpty()) return;
    for (Window* child : Window::Internal::Children(w)) ComposeTree(*child, childClip, desktop);
}

}  // namespace

void Compose() {
    auto& st = S();
    if (st.dirty.empty() || !st.backend) return;
    std::vector<Rect> changed;
    // Swapping empties the shared list first; anything marked dirty from here on is kept for the
    // next Compose.
    changed.swap(st.dirty);
    for (const Rect& d : changed) {
        FillRect(st.desktop, d, ColourToPixel32(kDesktopColour));
        // topLevels runs bottom first, so later windows overwrite earlier ones and no visibility
        // calculation is needed.
        for (Window* w : st.topLevels) ComposeTree(*w, d, st.desktop);
    }
    KeepClearOfOtherPrograms();
    st.backend->Present(st.desktop, changed);
}

// Keeps topLevels in two bands, ordinary windows below and topmost ones at the end. A topmost
// window goes last, any other just under the first topmost: with T topmost, raising A in [A, B, T]
// gives [B, A, T].
void RaiseTopLevel(Window& w) {
    auto& tops = S().topLevels;
    std::erase(tops, &w);
    auto isTopmost = [](const Window* x) { return (x->GetExStyle() & WS_EX_TOPMOST) != 0; };
    auto pos = isTopmost(&w) ? tops.end() : std::find_if(tops.begin(), tops.end(), isTopmost);
    tops.insert(pos, &w);
    // Owned windows stay above their owner.
    std::vector<Window*> owned;
    // Collected before raising, because each recursive call erases from and inserts into tops,
    // which would invalidate this loop's iterators.
    for (Window* x : tops)
        if (x != &w && Window::Internal::Owner(*x) == &w) owned.push_back(x);
    for (Window* x : owned) RaiseTopLevel(*x);
    MarkWindowDirty(w);
}

// Prefers the leaving window's owner if it can take activation, otherwise the highest usable
// top-level window. A null leaving simply picks from the z-order.
void ActivateNext(Window* leaving) {
    auto& st = S();
    Window* next = nullptr;
    Window* owner = leaving ? leaving->GetOwner() : nullptr;
    if (owner && owner->IsWindowVisible() && owner->IsWindowEnabled() && !owner->IsIconic()) {
        next = owner;
    } else {
        for (auto it = st.topLevels.rbegin(); it != st.topLevels.rend(); ++it) {
            Window* w = *it;
            if (w == leaving || !w->IsWindowVisible() || !w->IsWindowEnabled() || w->IsIconic()) continue;
            next = w;
            break;
        }
    }
    if (next) {
        next->SetActiveWindow();
        return;
    }
    // Nobody can take over. The state is cleared before the messages go out, so their handlers
    // already see no active window.
    if (st.active == leaving && leaving) {
        st.active = nullptr;
        if (st.focus && st.focus->GetTopLevelParent() == leaving) st.focus = nullptr;
        leaving->SendMessage(WM_NCACTIVATE, 0);
        leaving->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    }
}

void ForgetWindow(Window& w) {
    auto& st = S();
    ForgetCaretOf(w);
    if (st.host == &w) st.host = nullptr;
    if (st.focus == &w || (st.focus && w.IsChild(st.focus))) st.focus = nullptr;
    if (st.capture == &w) st.capture = nullptr;
    if (st.active == &w) {
        // Cleared before the call so that the last branch of ActivateNext, which needs st.active
        // == leaving, sends no messages to the window being forgotten.
        st.active = nullptr;
        ActivateNext(&w);
        // Handlers run during activation may have made w active again; the pointer must not
        // outlive it.
        if (st.active == &w) st.active = nullptr;
    }
}

void GoHeadlessIfDisplayLost() {
    auto& st = S();
    if (!st.displayLost || st.headless) return;
    // Closing the old backend would talk to a display that is not there any more; where its
    // window stood is still known, and stored at the program's end.
    const Point stood = st.backend->ScreenPosition();
    (void)st.backend.release();
    st.backend = MakeNullVideo();
    // Opened at the current desktop size, so windows and the composed picture carry on unchanged.
    st.backend->Open(Size{st.desktop.Width(), st.desktop.Height()});
    st.backend->MoveOnScreen(stood);
    st.headless = true;
    if (st.endsWithDisplay) {
        std::fprintf(stderr, "platform: the display has gone away; the program ends\n");
        PostQuitMessage(0);
    } else {
        std::fprintf(stderr, "platform: the display has gone away; going on without it\n");
    }
}

}  // namespace ws

void StartWindowSystem() {
    auto& st = ws::S();
    if (st.started) return;
    // Set before the work below, so a nested call through Started() returns at once instead of
    // starting again.
    st.started = true;
    Size size = ws::DesktopSizeFromEnvironment();
    st.desktop.Reset(size.cx, size.cy, Surface::Format::kRgb32);
    ws::FillRect(st.desktop, st.desktop.Bounds(), ColourToPixel32(ws::kDesktopColour));
    const backend::Kind kind = backend::Chosen();
    // True only when the null backend was not asked for, which tells a missing display from chosen
    // headless running.
    st.displayMissing = kind == backend::Kind::kNull && !backend::NullChosen();
    if (kind == backend::Kind::kSdl) {
        st.backend = MakeSdlVideo();
        if (st.backend && !st.backend->Open(size)) st.backend.reset();
        if (!st.backend) {
            std::fprintf(stderr, "platform: no display could be opened; running headless\n");
            st.displayMissing = !backend::NullChosen();
        }
    }
    // Must be settled before the null backend is filled in below, since afterwards backend is set
    // in both cases.
    st.headless = !st.backend;
    if (st.backend) {
        if (std::string display = st.backend->DisplayName(); !display.empty()) {
            st.places = std::make_unique<ScreenPlaces>(ScreenPlacesFolder(display));
            if (!st.places->Join()) st.places.reset();
        }
    }
    if (!st.backend) {
        st.backend = MakeNullVideo();
        st.backend->Open(size);
        if (const char* shot = std::getenv("PLATFORM_NULL_SCREENSHOT")) st.screenshotPath = shot;
        if (const char* ms = std::getenv("PLATFORM_NULL_RUN_MS")) {
            char* end = nullptr;
            long n = std::strtol(ms, &end, 10);
            // The whole text must be a non-negative number: "5000" sets a limit, "5s" or "-1" is
            // ignored. The cap at kMaxTimerMs keeps the deadline within the signed tick
            // comparison.
            if (end != ms && *end == 0 && n >= 0) {
                st.runLimit = true;
                st.runMs = std::uint32_t(std::min<long>(n, long(ws::kMaxTimerMs)));
            }
        }
    }
    st.runStart = clock::TickCount();
    // Marks the whole desktop, so the first Compose presents it even with no windows.
    ws::MarkDirty(st.desktop.Bounds());
}

// Written by the PNG writer when the drawing layer provides one (screenshot.cpp).
bool WriteDesktopScreenshot(const Surface& desktop, const std::string& path);

// Order matters: the screenshot needs the windows, and the windows go while the backend still
// exists. The remaining fields return to their starting values so that a later StartWindowSystem
// begins afresh.
void ShutdownWindowSystem() {
    auto& st = ws::S();
    if (!st.started) return;
    if (!st.screenshotPath.empty()) {
        ws::Compose();
        if (!WriteDesktopScreenshot(st.desktop, st.screenshotPath))
            std::fprintf(stderr, "platform: could not write the screenshot %s\n", st.screenshotPath.c_str());
    }
    while (!st.topLevels.empty()) {
        Window* w = st.topLevels.back();
        // A window that refuses to be destroyed is struck off by hand; otherwise it would stay
        // last and the loop would never end.
        if (!w->DestroyWindow()) std::erase(st.topLevels, w);
    }
    st.timers.clear();
    st.retired.clear();
    if (st.backend) st.backend->Close();
    st.backend.reset();
    st.places.reset();
    st.placedAmongOthers = false;
    st.started = false;
    st.host = nullptr;
    st.headless = st.displayMissing = st.displayLost = false;
    st.paintOnlyWhenSeen = false;
    // A quit posted by the windows' ends belongs to the loop that has already ended.
    EventLoop::Instance().RemoveIf([](const Message& m) { return m.window == kNoWindow && m.id == WM_QUIT; });
    st.dirty.clear();
    st.runLimit = false;
    st.runQuitPosted = false;
    st.screenshotPath.clear();
    st.focus = st.capture = st.active = nullptr;
    st.tracking = {};
    // The pointer, keys and buttons held, a half-made double click and the display's focus go with
    // the display.
    st.cursorPos = {};
    st.buttons = 0;
    st.lastClickTime = 0;
    st.lastClickWindow = kNoWindow;
    st.lastClickMessage = 0;
    st.keyDown.fill(0);
    st.altAlone = false;
    st.keyPressed.fill(0);
    st.queueKeyDown.fill(0);
    st.queueKeyToggled.fill(0);
    st.displayFocused = true;
}

Size GetDesktopSize() {
    auto& st = ws::Started();
    return Size{st.desktop.Width(), st.desktop.Height()};
}

void SetDesktopSize(Size size) {
    ws::ResizeDesktop(size);
}

// Catches up only while paints are held back; otherwise the caller gets the picture as last
// composed, without changes still marked dirty.
const Surface& DesktopSurface() {
    auto& st = ws::Started();
    if (ws::PaintingDeferred()) {
        ws::PaintPending();
        ws::Compose();
    }
    return st.desktop;
}

void ComposeDesktop() {
    ws::Started();
    // Held-back paints go first so that their pixels are in the picture composed next.
    if (ws::PaintingDeferred()) ws::PaintPending();
    ws::Compose();
}

}  // namespace platform
