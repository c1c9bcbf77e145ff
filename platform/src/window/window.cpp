/*
 * Keeps the program's windows as a list of top-level windows with trees of children below them,
 * and tells them of creation, moves, showing, focus and destruction through SendMessage. The
 * handle registry, focus, capture, active window, timers and modal stack are shared state reached
 * through ws::S(). A handler may destroy the window it runs for, so many methods save the handle
 * and test it with FromHandle before they go on after a message. In the top-level list and in each
 * children list the last entry is the topmost.
 */
#include "platform/window.h"

#include <algorithm>
#include <unordered_set>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_loop.h"
#include "window/window_system.h"

namespace platform {

using ws::S;

namespace {
// Every Window object there is, so a message's end can tell whether its handler deleted it.
std::unordered_set<const Window*>& LiveObjects() {
    static std::unordered_set<const Window*> objects;
    return objects;
}
}  // namespace

Window::Window() {
    LiveObjects().insert(this);
}

Window::~Window() {
    // The derived parts of the object are gone by now, so messages sent from here reach just
    // Window's own handling. The object leaves LiveObjects afterwards, because SendMessage still
    // looks for it there while the window is being destroyed.
    if (IsWindow()) DestroyWindow();
    LiveObjects().erase(this);
}

const MessageMap& Window::GetMessageMap() const {
    // With no entries to find, WindowProc hands the messages of a class without its own map to
    // DefWindowProc.
    static const MessageMap map{nullptr, {}};
    return map;
}

Window* Window::FromHandle(WindowHandle handle) {
    if (handle == kNoWindow) return nullptr;
    auto& windows = S().windows;
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : it->second;
}

bool Window::CreateEx(std::uint32_t exStyle, std::string_view text, std::uint32_t style, const Rect& rect,
                      Window* parent, int id, void* createParams) {
    CreateStruct cs;
    cs.exStyle = exStyle;
    cs.text = std::string(text);
    cs.style = style;
    cs.rect = rect;
    cs.parent = parent;
    cs.id = id;
    cs.createParams = createParams;
    return Create(cs);
}

// Enters the window in the registry and its list before the first message, so that handlers can
// already find it. It then sends WM_GETMINMAXINFO (top-level windows), WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE and WM_MOVE, and shows the window last. False means the input was refused, a
// handler refused, or a handler destroyed the window on the way.
bool Window::Create(const CreateStruct& input) {
    auto& st = ws::Started();
    if (IsWindow()) return false;
    // Handlers get a pointer to this copy. A style they change in it still decides the disabling
    // and showing at the end, while the rectangle and text have been taken before they run.
    CreateStruct cs = input;
    const bool child = (cs.style & WS_CHILD) != 0;
    if (child && (!cs.parent || !cs.parent->IsWindow())) return false;

    // Handles are never reused, so a stale handle finds nothing.
    do {
        handle_ = st.nextHandle++;
    } while (handle_ == kNoWindow || st.windows.count(handle_));
    st.windows[handle_] = this;
    // The visible bit stays off until ShowWindow at the end, which sends WM_SHOWWINDOW just when
    // it finds the bit off.
    style_ = cs.style & ~WS_VISIBLE;
    exStyle_ = cs.exStyle;
    id_ = cs.id;
    text_ = cs.text;
    if (child) {
        parent_ = cs.parent;
        parent_->children_.push_back(this);
    } else {
        // The owner is a top-level window even when a control was passed, so a dialog opened from
        // a button belongs to the button's frame.
        owner_ = cs.parent ? cs.parent->GetTopLevelParent() : nullptr;
        st.topLevels.push_back(this);
        ws::RaiseTopLevel(*this);
    }
    Rect r = ws::SaneWindowRect(cs.rect);
    rect_ = r;
    normalRect_ = r;
    // Destruction resets handle_ and may free the object, so the checks below use this local copy.
    // Comparing FromHandle(self) with this reads no member and works even after a delete.
    const WindowHandle self = handle_;
    // A window set as the main window before its creation is the system's window from the start.
    if (Application* app = Application::Current(); !child && app && app->MainWindow() == this)
        ws::BecomeHost(*this);

    if (!child) {
        MinMaxInfo mmi{};
        mmi.minTrackSize = {ws::kMinTrackWidth, ws::kMinTrackHeight};
        Size d = GetDesktopSize();
        mmi.maxTrackSize = {d.cx, d.cy};
        SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&mmi));
    }
    if (FromHandle(self) != this) return false;
    if (SendMessage(WM_NCCREATE, 0, reinterpret_cast<std::intptr_t>(&cs)) == 0) {
        if (FromHandle(self) == this) DestroyWindow();
        return false;
    }
    Internal::RecalcClientArea(*this);
    if (FromHandle(self) != this) return false;
    // Refusal is -1 here but 0 for WM_NCCREATE. Either way DestroyWindow takes the half-made
    // window out of the registry and lists, unless the handler has done so itself.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<std::intptr_t>(&cs)) == -1) {
        if (FromHandle(self) == this) DestroyWindow();
        return false;
    }
    if (FromHandle(self) != this) return false;
    Rect c = GetClientRect();
    SendMessage(WM_SIZE, SIZE_RESTORED, MakeLParam(c.Width(), c.Height()));
    if (FromHandle(self) != this) return false;
    // WM_MOVE carries the corner of the client area, not of the window: a window at left 100 whose
    // client area starts 4 pixels in reports 104.
    Point origin{rect_.left + clientArea_.left, rect_.top + clientArea_.top};
    SendMessage(WM_MOVE, 0, MakeLParam(origin.x, origin.y));
    if (FromHandle(self) != this) return false;
    if (ws::IsHost(*this)) ws::TellDisplayAboutHost();
    if (FromHandle(self) != this) return false;
    if (cs.style & WS_DISABLED) style_ |= WS_DISABLED;
    // Maximising also shows the window, so WS_MAXIMIZE without WS_VISIBLE still gives a visible
    // window.
    if (cs.style & WS_MAXIMIZE)
        ShowWindow(SW_SHOWMAXIMIZED);
    else if (cs.style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return FromHandle(self) == this;
}

// Goes from the outside in and back: WM_DESTROY is sent while children and owned windows still
// exist, then these are destroyed, and WM_NCDESTROY follows when they are gone. The destroying_
// flag makes a second call from one of those handlers return false instead of starting over.
bool Window::DestroyWindow() {
    if (!IsWindow() || destroying_) return false;
    auto& st = S();
    destroying_ = true;
    const WindowHandle self = handle_;
    if (style_ & WS_VISIBLE) {
        ws::MarkWindowDirty(*this);
        style_ &= ~WS_VISIBLE;
    }
    // Capture is given up before WM_DESTROY, so no mouse input stays bound to a window that is
    // about to vanish.
    if (st.capture && (st.capture == this || IsChild(st.capture))) ReleaseCapture();
    if (st.tracking.window == self) st.tracking = {};
    SendMessage(WM_DESTROY);
    // Owned windows go before their owner.
    std::vector<Window*> owned;
    // Collected first, because each DestroyWindow takes its window out of topLevels and would
    // upset a loop running over that list.
    for (Window* w : st.topLevels)
        if (w->owner_ == this) owned.push_back(w);
    for (Window* w : owned)
        if (FromHandle(w->handle_) == w) w->DestroyWindow();
    // Each child erases itself from children_ in its own DestroyWindow, which is what moves this
    // loop forward.
    while (!children_.empty()) {
        Window* c = children_.back();
        if (!c->DestroyWindow()) {
            // A child already on its way out: unlink it so this loop ends.
            std::erase(children_, c);
            c->parent_ = nullptr;
        }
    }
    SendMessage(WM_NCDESTROY);
    // The program's main window gone, its loop ends (a frame has done this on WM_NCDESTROY already).
    if (Application* app = Application::Current(); app && app->MainWindow() == this) {
        app->SetMainWindow(nullptr);
        PostQuitMessage(0);
    }
    ws::ForgetWindow(*this);
    ws::RemoveTimersOf(self);
    // Messages still queued for this handle are dropped here, together with its timers, so none is
    // left to be dispatched to a window that no longer exists.
    EventLoop::Instance().RemoveIf([self](const Message& m) { return m.window == self; });
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    }
    std::erase(st.topLevels, this);
    // From here FromHandle(self) finds nothing, which is how callers further up the stack learn
    // that the window went away during their message.
    st.windows.erase(self);
    handle_ = kNoWindow;
    destroying_ = false;
    surface_.reset();
    // Last, because it may delete the object: nothing after this line reads a member.
    PostNcDestroy();
    return true;
}

// Runs the handler at once and returns its result. The message is kept in current_ for Default,
// and the value before it is put back afterwards, so a handler that sends its own window another
// message can still call Default for the first. inMessage_ counts the nesting and tells Retire
// whether the object is in use.
std::intptr_t Window::SendMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!IsWindow()) return 0;
    const WindowHandle self = handle_;
    CurrentMessage saved = current_;
    current_ = {message, wParam, lParam};
    ++inMessage_;
    std::intptr_t result = WindowProc(message, wParam, lParam);
    // The handler may have destroyed, even deleted, this window.
    if (!LiveObjects().contains(this)) return result;
    if (inMessage_ > 0) --inMessage_;
    if (FromHandle(self) == this) {
        current_ = saved;
    } else if (inMessage_ == 0) {
        auto& retired = S().retired;
        // The outermost message of a destroyed window has ended, so a retired object is freed
        // here. This may delete the very object the method runs on, which is why just the local
        // result is used after it.
        std::erase_if(retired, [this](const auto& w) { return w.get() == this; });
    }
    return result;
}

// Takes over the window and destroys it. If one of its handlers is still running, the object is
// parked in retired until SendMessage leaves the outermost message; otherwise it is freed when
// this method returns.
void Window::Retire(std::unique_ptr<Window> window) {
    if (!window) return;
    if (window->IsWindow()) window->DestroyWindow();
    if (window->InMessage()) S().retired.push_back(std::move(window));
}

bool Window::PostMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return PostMessageTo(handle_, message, wParam, lParam);
}

bool Window::PostMessageTo(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
    if (window == kNoWindow) return false;
    // Other threads cannot look at the registry; a message for a window that is gone by the time it
    // is dispatched is dropped there.
    EventLoop::Instance().Post(Message{window, message, wParam, lParam, 0});
    // True means the message was queued, not that the window exists.
    return true;
}

// Relies on SendMessage having set current_, so it is meant to be called from inside a handler; it
// passes on the message as it arrived, not values the handler has changed.
std::intptr_t Window::Default() {
    return DefWindowProc(current_.message, current_.wParam, current_.lParam);
}

// Commands are looked up by id and code, with 0 as the result once handled: a wParam of 0x00010064
// is id 100 with code 1. A notification is first tried by sender and code, then like other
// messages by its number. What no entry takes ends in DefWindowProc.
std::intptr_t Window::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const MessageMap& map = GetMessageMap();
    if (message == WM_COMMAND) {
        if (OnCmdMsg(int(LowWord(wParam)), HighWord(wParam), wParam, lParam)) return 0;
        return DefWindowProc(message, wParam, lParam);
    }
    if (message == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (const MessageEntry* e = map.FindNotify(int(header->idFrom), header->code))
            return e->call(*this, wParam, lParam);
    }
    if (const MessageEntry* e = map.FindMessage(message)) return e->call(*this, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

bool Window::OnCmdMsg(int id, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) {
    if (const MessageEntry* e = GetMessageMap().FindCommand(id, code)) {
        e->call(*this, wParam, lParam);
        return true;
    }
    // False lets WindowProc pass the command on to DefWindowProc.
    return false;
}

bool Window::PreTranslateMessage(Message&) {
    return false;
}

// Tree.

Window* Window::GetParent() const {
    return parent_;
}
Window* Window::GetOwner() const {
    // An owner object whose window has been destroyed counts as no owner.
    return owner_ && owner_->IsWindow() ? owner_ : nullptr;
}

// Follows parents and not owners, so a dialog owned by a frame is its own top-level parent.
Window* Window::GetTopLevelParent() const {
    const Window* w = this;
    while (w->parent_) w = w->parent_;
    return const_cast<Window*>(w);
}

// A window is not its own child, so callers that mean a whole subtree also compare with the window
// itself.
bool Window::IsChild(const Window* descendant) const {
    for (const Window* w = descendant ? descendant->parent_ : nullptr; w; w = w->parent_)
        if (w == this) return true;
    return false;
}

// Looks at direct children and not deeper. If two share an id, the one lower in the stacking order
// is found, as the list runs from bottom to top.
Window* Window::GetDlgItem(int id) const {
    for (Window* c : children_)
        if (c->id_ == id) return c;
    return nullptr;
}

void Window::ModifyStyle(std::uint32_t remove, std::uint32_t add) {
    // Showing and hiding belong to ShowWindow, which also sends messages and moves the focus, so
    // WS_VISIBLE in either argument has no effect here. A bit given in both arguments ends up set.
    std::uint32_t keepVisible = style_ & WS_VISIBLE;
    style_ = ((style_ & ~remove) | add) & ~WS_VISIBLE;
    style_ |= keepVisible;
    if (IsWindow()) {
        // Caption and border bits can change how much of the window the frame takes, so the client
        // area is worked out again before repainting.
        Internal::RecalcClientArea(*this);
        frameNeeded_ = true;
        Invalidate();
    }
}

void Window::ModifyStyleEx(std::uint32_t remove, std::uint32_t add) {
    exStyle_ = (exStyle_ & ~remove) | add;
    if (IsWindow()) {
        Internal::RecalcClientArea(*this);
        frameNeeded_ = true;
        Invalidate();
    }
}

// Geometry.

Rect Window::GetWindowRect() const {
    return ws::DesktopRect(*this);
}
Rect Window::GetClientRect() const {
    // Always starts at 0, 0; where it lies inside the window is kept in clientArea_.
    return Rect{0, 0, clientArea_.Width(), clientArea_.Height()};
}

Point Window::ClientToScreen(Point p) const {
    Point o = ws::ClientOrigin(*this);
    return Point{p.x + o.x, p.y + o.y};
}
Point Window::ScreenToClient(Point p) const {
    Point o = ws::ClientOrigin(*this);
    return Point{p.x - o.x, p.y - o.y};
}
Rect Window::ClientToScreen(const Rect& r) const {
    Point o = ws::ClientOrigin(*this);
    return ws::Offset(r, o.x, o.y);
}
Rect Window::ScreenToClient(const Rect& r) const {
    Point o = ws::ClientOrigin(*this);
    return ws::Offset(r, -o.x, -o.y);
}

// Offers the whole window, in its own coordinates, to WM_NCCALCSIZE and keeps what the handler
// leaves. For a window of 300 by 200, an answer of left 4, top 24, right 296, bottom 196 gives a
// client area of 292 by 172.
void Window::Internal::RecalcClientArea(Window& w) {
    Rect r{0, 0, w.rect_.Width(), w.rect_.Height()};
    w.SendMessage(WM_NCCALCSIZE, 0, reinterpret_cast<std::intptr_t>(&r));
    r.left = std::clamp(r.left, 0, w.rect_.Width());
    r.top = std::clamp(r.top, 0, w.rect_.Height());
    // The left edge has been limited first, so it can serve as the lower bound here. An answer
    // with left 4 and right 2 becomes an empty area at 4 instead of one with a negative width.
    r.right = std::clamp(r.right, r.left, w.rect_.Width());
    r.bottom = std::clamp(r.bottom, r.top, w.rect_.Height());
    w.clientArea_ = r;
}

void Window::Internal::ApplyRect(Window& w, const Rect& input, std::uint32_t sizeType, bool redraw) {
    (void)redraw;
    if (ws::IsHost(w)) {
        // The main window stays at the desktop's corner; its size is the system window's.
        Rect rect = ws::SaneWindowRect(input);
        // On this path the position and sizeType are dropped; rect_ is not set here but left to
        // what follows from the desktop's new size.
        ws::ResizeDesktop(Size{rect.Width(), rect.Height()});
        return;
    }
    ApplyRectNow(w, input, sizeType);
}

// Sets the rectangle and reports what changed, WM_SIZE before WM_MOVE. An unchanged rectangle
// returns early and sends nothing, so callers that need a WM_SIZE in that case must send it
// themselves.
void Window::Internal::ApplyRectNow(Window& w, const Rect& input, std::uint32_t sizeType) {
    Rect rect = ws::SaneWindowRect(input);
    const bool moved = rect.left != w.rect_.left || rect.top != w.rect_.top;
    const bool sized = rect.Width() != w.rect_.Width() || rect.Height() != w.rect_.Height();
    if (!moved && !sized) return;
    const WindowHandle self = w.handle_;
    // Marked once at the old place, to uncover what was beneath, and again below at the new one.
    ws::MarkWindowDirty(w);
    w.rect_ = rect;
    if (sized) {
        RecalcClientArea(w);
        // The surface is given up on a change of size, while a plain move keeps the picture.
        w.surface_.reset();
        w.frameNeeded_ = true;
        w.InvalidateRect(nullptr, true);
    }
    ws::MarkWindowDirty(w);
    if (sized) {
        Rect c = w.GetClientRect();
        w.SendMessage(WM_SIZE, sizeType, MakeLParam(c.Width(), c.Height()));
        // The WM_SIZE handler may have destroyed the window, and WM_MOVE below reads its members.
        if (FromHandle(self) != &w) return;
    }
    if (moved)
        w.SendMessage(WM_MOVE, 0,
                      MakeLParam(w.rect_.left + w.clientArea_.left, w.rect_.top + w.clientArea_.top));
}

void Window::Internal::KeepCaptionReachable(Window& w) {
    // The whole WS_CAPTION mask is compared, so a window with just some of its bits is left alone.
    if ((w.style_ & WS_CAPTION) != WS_CAPTION || ws::IsHost(w)) return;
    Rect area;
    if (w.parent_) {
        area = w.parent_->GetClientRect();
    } else {
        Size d = GetDesktopSize();
        area = Rect{0, 0, d.cx, d.cy};
    }
    if (area.IsEmpty()) return;
    // A window opened partly past the edge has its buttons, and often its only way out, out of
    // reach: it is fitted to the area and moved wholly into it, as a desktop does. One already
    // wholly inside stays where it was put.
    const Rect r = w.rect_;
    // In an area of 800 by 600, a window of 300 by 200 at (700, 500) moves to (500, 400). One 1000
    // wide is cut to 800 and starts at the left edge; the cut keeps the upper bounds of the clamps
    // from falling below the lower ones.
    const int width = std::min(r.Width(), area.Width());
    const int height = std::min(r.Height(), area.Height());
    const int x = std::clamp(r.left, area.left, area.right - width);
    const int y = std::clamp(r.top, area.top, area.bottom - height);
    const Rect inside{x, y, x + width, y + height};
    if (inside != r) w.MoveWindow(inside, false);
}

bool Window::MoveWindow(const Rect& rect, bool repaint) {
    if (!IsWindow()) return false;
    // The place to restore to follows moves made in the normal state; one made while minimised or
    // maximised leaves it as it was.
    if (!minimized_ && !maximized_) normalRect_ = rect;
    Internal::ApplyRect(*this, rect, maximized_ ? SIZE_MAXIMIZED : SIZE_RESTORED, repaint);
    return true;
}

const Window* Window::Bottom() {
    // A marker address that no object has. SetWindowPos compares it and never follows it.
    return reinterpret_cast<const Window*>(std::uintptr_t(1));
}

// Changes the stacking order, then place and size, then visibility, with flags leaving out steps.
// Without SWP_NOZORDER, insertAfter names the window to go just beneath, or is one of the markers
// for top and bottom.
bool Window::SetWindowPos(const Window* insertAfter, int x, int y, int cx, int cy, std::uint32_t flags) {
    if (!IsWindow()) return false;
    const WindowHandle self = handle_;
    if (!(flags & SWP_NOZORDER)) {
        auto& list = parent_ ? parent_->children_ : S().topLevels;
        if (insertAfter == kTop) {
            if (parent_)
                BringWindowToTop();
            else
                ws::RaiseTopLevel(*this);
        } else if (insertAfter == Bottom()) {
            std::erase(list, this);
            list.insert(list.begin(), this);
        } else if (insertAfter != this) {
            // An insertAfter that is not in the same list changes nothing. The second search is
            // needed because the erase shifts the entries. With A, B, C from bottom to top,
            // putting A after C gives B, A, C.
            auto it = std::find(list.begin(), list.end(), insertAfter);
            if (it != list.end()) {
                std::erase(list, this);
                it = std::find(list.begin(), list.end(), insertAfter);
                // insertAfter is above this window in the classic sense: this goes just below it.
                list.insert(it, this);
            }
        }
        ws::MarkWindowDirty(*this);
    }
    Rect r = rect_;
    if (!(flags & SWP_NOMOVE)) r = ws::Offset(r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        // Negative sizes count as 0, so the rectangle never turns inside out.
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE)) MoveWindow(r, !(flags & SWP_NOREDRAW));
    // The move sends messages whose handlers may destroy the window; showing it would then touch
    // an object that may be gone.
    if (FromHandle(self) != this) return false;
    if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return true;
}

// Centres a child in its parent's client area, and a top-level window over alternate or its owner,
// or over the desktop if that window is hidden or minimised. For a child, alternate is not looked
// at.
void Window::CenterWindow(const Window* alternate) {
    if (!IsWindow()) return;
    Rect area;
    if (parent_) {
        area = parent_->GetClientRect();
    } else {
        const Window* around = alternate ? alternate : GetOwner();
        Size d = GetDesktopSize();
        area = (around && around->IsWindowVisible() && !around->IsIconic()) ? around->GetWindowRect()
                                                                            : Rect{0, 0, d.cx, d.cy};
    }
    int w = rect_.Width();
    int h = rect_.Height();
    int x = area.left + (area.Width() - w) / 2;
    int y = area.top + (area.Height() - h) / 2;
    if (!parent_) {
        Size d = GetDesktopSize();
        // On a desktop 800 wide, a window 300 wide centred on an owner from 600 to 800 comes out
        // at 550 and is pulled back to 500. The inner max keeps the bounds in order for a window
        // larger than the desktop, which then starts at 0.
        x = std::clamp(x, 0, std::max(0, d.cx - w));
        y = std::clamp(y, 0, std::max(0, d.cy - h));
    }
    MoveWindow(Rect{x, y, x + w, y + h});
}

bool Window::GetWindowPlacement(WindowPlacement& p) const {
    if (!IsWindow()) return false;
    p = WindowPlacement{};
    // Minimised is tested first because a window minimised from the maximised state has both flags
    // set.
    p.showCmd = minimized_ ? SW_SHOWMINIMIZED : maximized_ ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    p.normalPosition = (minimized_ || maximized_) ? normalRect_ : rect_;
    // The main window is the system window: its place is the one on the screen.
    if (ws::IsHost(*this)) p.normalPosition = ws::HostScreenRect(p.normalPosition);
    return true;
}

bool Window::SetWindowPlacement(const WindowPlacement& p) {
    if (!IsWindow() || p.length != WindowPlacement::kLength) return false;
    if (ws::IsHost(*this)) {
        // The main window's rectangle is in screen coordinates, as GetWindowPlacement returned it,
        // so the desktop limits below do not apply. Of the show commands just the maximised one is
        // followed.
        ws::PlaceHost(p.normalPosition);
        if (p.showCmd == SW_SHOWMAXIMIZED) ShowWindow(SW_SHOWMAXIMIZED);
        return true;
    }
    Rect r = p.normalPosition;
    // A stored placement may come from another desktop size or be damaged: keep the window a sane
    // size and reachable.
    if (r.Width() <= 0 || r.Height() <= 0) r = rect_;
    if (!parent_) {
        Size d = GetDesktopSize();
        int w = std::clamp(r.Width(), 1, d.cx);
        int h = std::clamp(r.Height(), 1, d.cy);
        // A place larger than the desktop is fitted to it whole, its close box on the screen.
        int x = r.Width() > d.cx ? 0 : std::clamp(r.left, ws::kKeepOnDesktop - w, d.cx - ws::kKeepOnDesktop);
        // The sides may hang over the edge until kKeepOnDesktop pixels are left, but the top may
        // not go above 0, where the caption would be out of reach.
        int y = r.Height() > d.cy ? 0 : std::clamp(r.top, 0, std::max(0, d.cy - ws::kKeepOnDesktop));
        r = Rect{x, y, x + w, y + h};
    }
    const bool wasSpecial = minimized_ || maximized_;
    // Restored before the move, because MoveWindow records the normal place just in the normal
    // state. Maximising below then saves the new rectangle as the one to return to.
    if (wasSpecial) ShowWindow(SW_RESTORE);
    MoveWindow(r);
    switch (p.showCmd) {
        case SW_HIDE:
            ShowWindow(SW_HIDE);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            ShowWindow(SW_SHOWMINIMIZED);
            break;
        case SW_SHOWMAXIMIZED:
            ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case SW_SHOWNOACTIVATE:
        case SW_SHOWNA:
            ShowWindow(SW_SHOWNA);
            break;
        default:
            ShowWindow(SW_SHOWNORMAL);
            break;
    }
    return true;
}

// State.

bool Window::ShowWindow(int command) {
    if (!IsWindow()) return false;
    auto& st = S();
    const WindowHandle self = handle_;
    const bool wasVisible = (style_ & WS_VISIBLE) != 0;
    // Does nothing for a window that is visible already, so WM_SHOWWINDOW is sent on a real
    // change. The window is moved into reach while still hidden, and that move sends messages,
    // hence the check after it.
    auto show = [&] {
        if (!(style_ & WS_VISIBLE)) {
            if (!minimized_ && !maximized_) Internal::KeepCaptionReachable(*this);
            if (FromHandle(self) != this) return;
            style_ |= WS_VISIBLE;
            frameNeeded_ = true;
            InvalidateRect(nullptr, true);
            SendMessage(WM_SHOWWINDOW, 1, 0);
        }
    };
    switch (command) {
        case SW_HIDE:
            if (!wasVisible) return false;
            ws::MarkWindowDirty(*this);
            style_ &= ~WS_VISIBLE;
            SendMessage(WM_SHOWWINDOW, 0, 0);
            if (FromHandle(self) != this) return true;
            if (st.capture && (st.capture == this || IsChild(st.capture))) ReleaseCapture();
            // Activation goes to another window first. If the focus still lies in the hidden
            // window after that, it falls to the active window when that one can be seen, and
            // otherwise to none.
            if (!parent_ && st.active == this) ws::ActivateNext(this);
            if (st.focus && (st.focus == this || IsChild(st.focus)))
                st.focus = st.active && st.active->IsWindowVisible() ? st.active : nullptr;
            return true;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            if (!minimized_) {
                // When maximised, rect_ is the maximised rectangle, and normalRect_ already holds
                // the one to keep.
                if (!maximized_) normalRect_ = rect_;
                ws::MarkWindowDirty(*this);
                minimized_ = true;
                show();
                if (ws::IsHost(*this)) st.backend->Minimize();
                // Minimising leaves rect_ alone; the window learns of it from this message with a
                // size of 0.
                SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
                if (FromHandle(self) == this && !parent_ && st.active == this) ws::ActivateNext(this);
            } else {
                show();
            }
            return wasVisible;
        case SW_SHOWMAXIMIZED: {
            // A repeated maximise must not overwrite the normal rectangle with the full one.
            if (!minimized_ && !maximized_) normalRect_ = rect_;
            minimized_ = false;
            maximized_ = true;
            Size d = GetDesktopSize();
            Rect full = parent_ ? parent_->GetClientRect() : Rect{0, 0, d.cx, d.cy};
            show();
            if (ws::IsHost(*this)) {
                // The system maximises its window; the resize comes back from it.
                st.backend->Maximize();
                // The host does not pass through ApplyRect, so its WM_SIZE is sent here with the
                // client area as it stands at this moment.
                Rect c = GetClientRect();
                SendMessage(WM_SIZE, SIZE_MAXIMIZED, MakeLParam(c.Width(), c.Height()));
            } else {
                Internal::ApplyRect(*this, full, SIZE_MAXIMIZED, true);
            }
            if (FromHandle(self) == this && !parent_) SetActiveWindow();
            return wasVisible;
        }
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            if (minimized_ || maximized_) {
                // Both flags go at once, so a window minimised while maximised returns to its
                // normal rectangle and not to the maximised one.
                minimized_ = false;
                maximized_ = false;
                show();
                if (ws::IsHost(*this))
                    st.backend->Restore();
                else
                    Internal::ApplyRect(*this, normalRect_, SIZE_RESTORED, true);
                // After a plain minimise rect_ still equals normalRect_ and ApplyRect sends
                // nothing, so the restored size is reported here. When the rectangle did change,
                // this is a further WM_SIZE with the same size.
                if (FromHandle(self) == this) {
                    Rect c = GetClientRect();
                    SendMessage(WM_SIZE, SIZE_RESTORED, MakeLParam(c.Width(), c.Height()));
                }
            } else {
                show();
            }
            if (FromHandle(self) == this && !parent_) SetActiveWindow();
            return wasVisible;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            // Shown without being activated, and a minimised or maximised window stays as it is.
            show();
            return wasVisible;
        default:
            show();
            if (FromHandle(self) == this && !parent_) SetActiveWindow();
            return wasVisible;
    }
}

// True when the window and all its parents have the visible bit. Being minimised, covered or off
// the desktop does not count against it.
bool Window::IsWindowVisible() const {
    if (!IsWindow()) return false;
    for (const Window* w = this; w; w = w->parent_)
        if (!(w->style_ & WS_VISIBLE)) return false;
    return true;
}

// Returns whether the window was disabled before, not whether the call worked. WM_ENABLE is sent
// just when the state changes.
bool Window::EnableWindow(bool enable) {
    if (!IsWindow()) return false;
    const bool wasDisabled = (style_ & WS_DISABLED) != 0;
    if (enable == !wasDisabled) return wasDisabled;
    auto& st = S();
    if (enable) {
        style_ &= ~WS_DISABLED;
    } else {
        style_ |= WS_DISABLED;
        if (st.focus && (st.focus == this || IsChild(st.focus))) {
            Window* old = st.focus;
            // Cleared before the message, so a WM_KILLFOCUS handler that asks for the focus finds
            // none.
            st.focus = nullptr;
            old->SendMessage(WM_KILLFOCUS, 0);
        }
        if (st.capture && (st.capture == this || IsChild(st.capture))) ReleaseCapture();
    }
    SendMessage(WM_ENABLE, enable ? 1 : 0);
    if (IsWindow()) Invalidate();
    return wasDisabled;
}

bool Window::IsWindowEnabled() const {
    // A disabled parent is not considered; just this window's own bit counts.
    return IsWindow() && !(style_ & WS_DISABLED);
}

Window* Window::SetFocus() {
    auto& st = S();
    Window* old = st.focus;
    if (!IsWindow() || old == this) return old;
    Window* top = GetTopLevelParent();
    if (st.active != top) {
        top->SetActiveWindow();
        // Activation sends messages whose handlers may destroy this window or give it the focus
        // already. They may also have moved the focus, so the previous holder is read again below.
        if (!IsWindow() || st.focus == this) return old;
        old = st.focus;
    }
    const WindowHandle oldHandle = old ? old->handle_ : kNoWindow;
    const WindowHandle self = handle_;
    st.focus = this;
    if (old) old->SendMessage(WM_KILLFOCUS, self);
    // The old holder's handler may have destroyed this window or moved the focus elsewhere, in
    // which case WM_SETFOCUS would be untrue.
    if (FromHandle(self) == this && st.focus == this) SendMessage(WM_SETFOCUS, oldHandle);
    // Looked up by handle, because the old holder may have been destroyed in the meantime; the
    // caller then gets null.
    return FromHandle(oldHandle);
}

Window* Window::GetFocus() {
    return S().focus;
}

Window* Window::SetCapture() {
    auto& st = S();
    Window* old = st.capture;
    if (!IsWindow()) return old;
    // Set before the old window is told, so its handler already sees the new holder. Capturing
    // again with the same window sends nothing.
    st.capture = this;
    if (old && old != this) old->SendMessage(WM_CAPTURECHANGED, 0, std::intptr_t(handle_));
    return old;
}

void Window::ReleaseCapture() {
    auto& st = S();
    Window* old = st.capture;
    if (!old) return;
    // Cleared first, so a WM_CAPTURECHANGED handler that calls ReleaseCapture finds nothing to
    // release and the two do not call each other without end.
    st.capture = nullptr;
    old->SendMessage(WM_CAPTURECHANGED, 0, 0);
}

Window* Window::GetCapture() {
    return S().capture;
}

// Activates the top-level window this one belongs to. If that is active already it is raised
// without messages. Otherwise st.active changes first, the old window is told it lost activation,
// and then the new one is told it gained it.
Window* Window::SetActiveWindow() {
    auto& st = S();
    Window* old = st.active;
    if (!IsWindow()) return old;
    Window* top = GetTopLevelParent();
    if (old == top) {
        ws::RaiseTopLevel(*top);
        return old;
    }
    const WindowHandle newHandle = top->handle_;
    const WindowHandle oldHandle = old ? old->handle_ : kNoWindow;
    st.active = top;
    ws::RaiseTopLevel(*top);
    if (old) {
        old->SendMessage(WM_NCACTIVATE, 0);
        if (FromHandle(oldHandle) == old)
            old->SendMessage(WM_ACTIVATE, WA_INACTIVE, std::intptr_t(newHandle));
    }
    // A handler of the old window may have destroyed the new one or activated a third; the new one
    // is then not told that it is active.
    if (FromHandle(newHandle) == top && st.active == top) {
        top->SendMessage(WM_NCACTIVATE, 1);
        if (FromHandle(newHandle) == top) top->SendMessage(WM_ACTIVATE, WA_ACTIVE, std::intptr_t(oldHandle));
    }
    return FromHandle(oldHandle);
}

Window* Window::GetActiveWindow() {
    return S().active;
}

bool Window::SetForegroundWindow() {
    if (!IsWindow()) return false;
    SetActiveWindow();
    return true;
}

Window* Window::GetForegroundWindow() {
    auto& st = S();
    // While another program has the display's focus there is no foreground window here, although
    // st.active keeps its value for the return.
    return st.displayFocused ? st.active : nullptr;
}

void Window::BringWindowToTop() {
    if (!IsWindow()) return;
    if (!parent_) {
        ws::RaiseTopLevel(*this);
        return;
    }
    auto& list = parent_->children_;
    // Moving to the end of the list puts the child above its siblings, since hit testing walks the
    // list from the back.
    std::erase(list, this);
    list.push_back(this);
    ws::MarkWindowDirty(*this);
}

namespace {

// The deepest visible, enabled child of w under a desktop point, leaving out the windows in skip
// (those that answered HTTRANSPARENT).
Window* DeepestAt(Window& w, Point desktop, const std::vector<const Window*>& skip) {
    // A point on the frame, outside the client area, belongs to the window itself, so the children
    // are not asked.
    if (!ws::DesktopClientRect(w).Contains(desktop)) return &w;
    auto& children = Window::Internal::Children(w);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Window* c = *it;
        if (!(c->GetStyle() & WS_VISIBLE) || c->IsIconic()) continue;
        if (!ws::DesktopRect(*c).Contains(desktop)) continue;
        if (std::find(skip.begin(), skip.end(), c) != skip.end()) continue;
        // A disabled child hands the point to its parent; siblings beneath it are not tried, as it
        // still covers them.
        if (!c->IsWindowEnabled()) return &w;
        return DeepestAt(*c, desktop, skip);
    }
    return &w;
}

}  // namespace

Window* ws::WindowAt(Point desktop, const std::vector<const Window*>& skip) {
    auto& tops = ws::Started().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = *it;
        // A disabled top-level window is still a hit, unlike a disabled child in DeepestAt, so a
        // caller can get back a window that takes no input.
        if (!(w->GetStyle() & WS_VISIBLE) || w->IsIconic()) continue;
        if (!ws::DesktopRect(*w).Contains(desktop)) continue;
        if (std::find(skip.begin(), skip.end(), w) != skip.end()) continue;
        Window* found = DeepestAt(*w, desktop, skip);
        // A parent whose every child under the point was skipped is itself a candidate, unless it
        // was skipped too.
        if (std::find(skip.begin(), skip.end(), found) == skip.end()) return found;
    }
    return nullptr;
}

Window* Window::WindowFromPoint(Point desktop) {
    return ws::WindowAt(desktop, {});
}

Window* Window::ChildWindowFromPoint(Point client) const {
    // Takes client coordinates and gives null outside the client area. Inside it, the search goes
    // down to grandchildren and beyond, and where no child is hit the answer is this window
    // itself.
    if (!GetClientRect().Contains(client)) return nullptr;
    Point o = ws::ClientOrigin(*this);
    return DeepestAt(*const_cast<Window*>(this), Point{client.x + o.x, client.y + o.y}, {});
}

void Window::SetWindowText(std::string_view text) {
    // A string_view need not end in a zero, which the handler's C string must. The copy lives just
    // until this method returns, so a handler that keeps the text has to copy it.
    std::string copy(text);
    if (IsWindow())
        SendMessage(WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(copy.c_str()));
    else
        text_ = std::move(copy);
}

// Timers.

std::uintptr_t Window::SetTimer(std::uintptr_t id, std::uint32_t elapseMs) {
    // 0 is the answer for failure, so it cannot serve as a timer id.
    if (!IsWindow() || id == 0) return 0;
    auto& st = S();
    std::uint32_t elapse = std::clamp<std::uint32_t>(elapseMs, ws::kMinTimerMs, ws::kMaxTimerMs);
    // This 32-bit sum wraps around: tick 0xFFFFFFF0 plus 100 gives 0x54, so a due time can be a
    // smaller number than the present tick.
    std::uint32_t due = clock::TickCount() + elapse;
    for (auto& t : st.timers) {
        if (t.window == handle_ && t.id == id) {
            // Setting a timer that exists restarts it with the new interval instead of adding a
            // second one.
            t.elapse = elapse;
            t.due = due;
            return id;
        }
    }
    st.timers.push_back(ws::Timer{handle_, id, elapse, due});
    return id;
}

bool Window::KillTimer(std::uintptr_t id) {
    // Takes the timer off the list; the message queue is not touched here.
    auto& timers = S().timers;
    auto n = std::erase_if(timers, [&](const ws::Timer& t) { return t.window == handle_ && t.id == id; });
    return n > 0;
}

// Modal loops.

namespace {

// The owner's whole family of top-level windows (the root owner and every window it owns, at any
// depth) except the modal window and what it owns: the windows a modal loop takes input from.
std::vector<Window*> WindowsBeneathModal(Window& modal, Window& owner) {
    Window* root = &owner;
    while (Window* up = root->GetOwner()) root = up;
    auto ownedBy = [](Window* w, Window* by) {
        for (Window* o = w; o; o = o->GetOwner())
            if (o == by) return true;
        return false;
    };
    std::vector<Window*> family;
    // Windows that are disabled already are left out, so the end of the modal loop does not enable
    // them. If M owns D and D owns E, with D modal, M is disabled already when E's loop starts;
    // that loop disables and later enables just D.
    for (Window* w : S().topLevels)
        if (w != &modal && ownedBy(w, root) && !ownedBy(w, &modal) && w->IsWindowEnabled())
            family.push_back(w);
    return family;
}

}  // namespace

// Picks the given parent's top-level window, or else the active window if it is visible, enabled
// and belongs to the main window's family, or else the main window. The active window comes first
// so that a box opened from a dialog is owned by that dialog. With no main window the active one
// is taken without the family test.
Window* Window::ModalOwner(Window* parent) {
    if (parent && parent->IsWindow()) return parent->GetTopLevelParent();
    Application* app = Application::Current();
    Window* main = app ? app->MainWindow() : nullptr;
    if (main && !main->IsWindow()) main = nullptr;
    Window* active = S().active;
    if (active && active->IsWindowVisible() && active->IsWindowEnabled()) {
        if (!main) return active;
        for (Window* o = active; o; o = o->GetOwner())
            if (o == main->GetTopLevelParent()) return active;
    }
    return main ? main->GetTopLevelParent() : nullptr;
}

int Window::RunModalLoop() {
    if (!IsWindow()) return -1;
    // Handles, not pointers, are kept across the loop, because its messages may destroy this
    // window, the owner or one of the disabled windows.
    const WindowHandle self = handle_;
    Window* owner = parent_ ? parent_->GetTopLevelParent() : GetOwner();
    const WindowHandle ownerHandle = owner ? owner->handle_ : kNoWindow;
    // Read before the loop below disables the owner; afterwards the answer would be lost.
    const bool disabledOwner = owner && owner->IsWindowEnabled();
    std::vector<WindowHandle> disabled;
    if (owner)
        for (Window* w : WindowsBeneathModal(*this, *owner)) {
            disabled.push_back(w->handle_);
            w->EnableWindow(false);
        }
    S().modalStack.push_back(self);
    ++modalDepth_;
    // An EndModalLoop called before this point is forgotten; it has to come from a message handled
    // inside the loop or while it waits.
    modalEnded_ = false;
    int result = -1;
    for (;;) {
        // If the window was destroyed instead of ended, the result stays -1.
        if (FromHandle(self) != this) break;
        if (modalEnded_) {
            result = modalResult_;
            break;
        }
        Message m;
        if (!PumpOneMessage(m)) {
            // Every loop out to the application's own ends in turn.
            PostQuitMessage(int(m.wParam));
            break;
        }
    }
    std::erase(S().modalStack, self);
    const bool alive = FromHandle(self) == this;
    // The members may be read just while the object still exists, while the shared stack is
    // cleaned up either way.
    if (alive) {
        --modalDepth_;
        modalEnded_ = false;
    }
    // Enabled before the owner is activated, so that activation finds it ready for input.
    for (WindowHandle h : disabled)
        if (Window* w = FromHandle(h)) w->EnableWindow(true);
    if (disabledOwner) {
        if (Window* o = FromHandle(ownerHandle)) {
            // If the window is still visible and some other window is active, activation is not
            // taken away from that one.
            if (!alive || !IsWindowVisible() || S().active == this) o->SetActiveWindow();
        }
    }
    return result;
}

// Records the result and does not close the window. The flag is read between messages, so the loop
// is woken in case it sleeps waiting for the next one.
void Window::EndModalLoop(int result) {
    modalResult_ = result;
    modalEnded_ = true;
    EventLoop::Instance().Wake();
}

}  // namespace platform
