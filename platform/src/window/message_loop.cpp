// Message retrieval: posted and input messages, then paints, then timers; composing the desktop
// whenever nothing is left to hand out; and the wait for the next event or deadline.
#include "platform/message_loop.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/message_ids.h"
#include "platform/socket_async.h"
#include "platform/window.h"
#include "window/window_system.h"

namespace platform {

namespace ws {

void RemoveTimersOf(WindowHandle window) {
    std::erase_if(S().timers, [&](const Timer& t) { return t.window == window; });
}

int MsUntilNextDeadline() {
    auto& st = S();
    std::uint32_t now = clock::TickCount();
    long best = -1;
    auto consider = [&](std::uint32_t due) {
        std::int32_t left = std::int32_t(due - now);
        long ms = left < 0 ? 0 : left;
        if (best < 0 || ms < best) best = ms;
    };
    for (const auto& t : st.timers) consider(t.due);
    if (st.runLimit && !st.runQuitPosted) consider(st.runStart + st.runMs);
    if (int blink = MsUntilCaretBlink(); blink >= 0) consider(now + std::uint32_t(blink));
    return int(best);
}

}  // namespace ws

namespace {

bool InRange(std::uint32_t id, std::uint32_t min, std::uint32_t max) {
    if (min == 0 && max == 0) return true;
    return id >= min && id <= max;
}

bool ForWindow(WindowHandle target, WindowHandle filter) {
    if (filter == kNoWindow) return true;
    if (target == filter) return true;
    Window* f = Window::FromHandle(filter);
    Window* t = Window::FromHandle(target);
    return f && t && f->IsChild(t);
}

// Whether the walk moves past slot i, which held c: not when c went, and the next one slid into it.
bool NextInWalk(const std::vector<Window*>& list, std::size_t i, const Window* c) {
    return i < list.size() && list[i] == c;
}

Window* FindWindowToPaint(Window& w, WindowHandle filter) {
    if (!(w.GetStyle() & WS_VISIBLE) || w.IsIconic()) return nullptr;
    if (Window::Internal::NeedsFrame(w)) {
        Window::Internal::ClearFrameNeeded(w);
        const WindowHandle h = w.Handle();
        w.SendMessage(WM_NCPAINT);
        if (!Window::FromHandle(h)) return nullptr;
    }
    if (Window::Internal::NeedsPaint(w) && ForWindow(w.Handle(), filter)) return &w;
    // Over the live list, not a copy: this runs at every look at the queue. A frame's paint under
    // the walk may destroy windows (this one too) or move them.
    const WindowHandle self = w.Handle();
    const std::vector<Window*>& children = Window::Internal::Children(w);
    for (std::size_t i = 0; i < children.size();) {
        Window* c = children[i];
        if (Window* found = FindWindowToPaint(*c, filter)) return found;
        if (Window::FromHandle(self) != &w) return nullptr;
        if (NextInWalk(children, i, c)) ++i;
    }
    return nullptr;
}

// A paint handler that keeps asking for more would otherwise hold the reader for ever.
constexpr int kMaxPendingPaints = 10000;

Window* NextWindowToPaint(WindowHandle filter) {
    const std::vector<Window*>& topLevels = ws::S().topLevels;
    for (std::size_t i = 0; i < topLevels.size();) {
        Window* w = topLevels[i];
        if (Window* p = FindWindowToPaint(*w, filter)) return p;
        if (NextInWalk(topLevels, i, w)) ++i;
    }
    return nullptr;
}

void NoteKeyMessage(const Message& m) {
    const bool down = m.id == WM_KEYDOWN || m.id == WM_SYSKEYDOWN;
    if (!down && m.id != WM_KEYUP && m.id != WM_SYSKEYUP) return;
    auto& st = ws::S();
    std::uint32_t vk = std::uint32_t(m.wParam) & 0xFF;
    if (down && !st.queueKeyDown[vk]) st.queueKeyToggled[vk] ^= 1;
    st.queueKeyDown[vk] = down ? 1 : 0;
}

// Checked only when nothing else is waiting, so the program has painted what it had to before it
// is told to end, however slowly it got there.
bool PostQuitAtRunLimit() {
    auto& st = ws::S();
    if (!st.runLimit || st.runQuitPosted) return false;
    if (!clock::Elapsed(clock::TickCount(), st.runStart, st.runMs)) return false;
    st.runQuitPosted = true;
    PostQuitMessage(0);
    return true;
}

}  // namespace

namespace {

// pollDescriptors false: the caller waits on the descriptors next anyway, so polling them here too
// would only cost a second system call each time the queue runs dry.
bool PeekOrNot(Message& out, WindowHandle window, std::uint32_t min, std::uint32_t max, std::uint32_t flags,
               bool pollDescriptors) {
    auto& st = ws::Started();
    auto& loop = EventLoop::Instance();
    st.backend->PumpEvents();
    ws::GoHeadlessIfDisplayLost();
    const bool remove = (flags & PM_REMOVE) != 0;
    auto filter = [&](const Message& m) {
        if (!InRange(m.id, min, max)) return false;
        if (window == kNoWindow) return true;
        return m.id != WM_QUIT && ForWindow(m.window, window);
    };
    if (loop.Peek(out, remove, filter)) {
        if (out.time == 0) out.time = clock::TickCount();
        if (remove) NoteKeyMessage(out);
        return true;
    }
    if (InRange(WM_PAINT, min, max) && !ws::PaintingDeferred()) {
        if (Window* p = NextWindowToPaint(window)) {
            out = Message{p->Handle(), WM_PAINT, 0, 0, clock::TickCount()};
            return true;
        }
    }
    if (InRange(WM_TIMER, min, max)) {
        std::uint32_t now = clock::TickCount();
        ws::Timer* due = nullptr;
        for (auto& t : st.timers) {
            if (std::int32_t(now - t.due) < 0 || !ForWindow(t.window, window)) continue;
            if (!due || std::int32_t(t.due - due->due) < 0) due = &t;
        }
        if (due) {
            out = Message{due->window, WM_TIMER, due->id, 0, now};
            if (remove) due->due = now + due->elapse;
            return true;
        }
    }
    ws::StepCaretBlink();
    if (!ws::PaintingDeferred()) ws::Compose();
    // Descriptors that became ready (sockets, the quit signals) post their messages also to a loop
    // that only peeks and never waits. The run limit is judged only after them.
    if (!pollDescriptors && !(st.runLimit && !st.runQuitPosted)) return false;
    loop.Wait(0);
    if (loop.Peek(out, remove, filter)) {
        if (out.time == 0) out.time = clock::TickCount();
        if (remove) NoteKeyMessage(out);
        return true;
    }
    if (PostQuitAtRunLimit() && loop.Peek(out, remove, filter)) return true;
    return false;
}

}  // namespace

bool PeekMessage(Message& out, WindowHandle window, std::uint32_t min, std::uint32_t max,
                 std::uint32_t flags) {
    return PeekOrNot(out, window, min, max, flags, true);
}

namespace ws {

bool PaintingDeferred() {
    const auto& st = S();
    return st.paintOnlyWhenSeen && st.headless && st.screenshotPath.empty();
}

void PaintPending() {
    for (int n = 0; n < kMaxPendingPaints; ++n) {
        Window* p = NextWindowToPaint(kNoWindow);
        if (!p) return;
        DispatchMessage(Message{p->Handle(), WM_PAINT, 0, 0, clock::TickCount()});
    }
}

}  // namespace ws

bool GetMessage(Message& out, WindowHandle window, std::uint32_t min, std::uint32_t max) {
    auto& st = ws::Started();
    for (;;) {
        if (PeekOrNot(out, window, min, max, PM_REMOVE, false)) return out.id != WM_QUIT;
        st.backend->Wait(ws::MsUntilNextDeadline());
    }
}

void WaitMessage(int timeoutMs) {
    auto& st = ws::Started();
    // A window the idle work left to paint is a message waiting: else its paint would come only at
    // the next wake, sooner or later as other traffic happens to arrive.
    if (!ws::PaintingDeferred() && NextWindowToPaint(kNoWindow)) return;
    const int deadline = ws::MsUntilNextDeadline();
    if (deadline >= 0 && (timeoutMs < 0 || deadline < timeoutMs)) timeoutMs = deadline;
    st.backend->Wait(timeoutMs);
}

bool TranslateMessage(const Message& m) {
    if (m.id != WM_KEYDOWN && m.id != WM_SYSKEYDOWN) return false;
    auto& st = ws::S();
    const bool ctrl = st.queueKeyDown[VK_CONTROL] != 0;
    std::uint32_t vk = std::uint32_t(m.wParam);
    int ch = -1;
    if (vk == VK_RETURN)
        ch = 13;
    else if (vk == VK_BACK)
        ch = 8;
    else if (vk == VK_TAB)
        ch = 9;
    else if (vk == VK_ESCAPE)
        ch = 27;
    else if (ctrl && vk >= 'A' && vk <= 'Z')
        ch = int(vk - 'A' + 1);
    else if (m.id == WM_SYSKEYDOWN && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')))
        ch = int(vk >= 'A' ? vk - 'A' + 'a' : vk);
    if (ch < 0) return false;
    EventLoop::Instance().Post(Message{m.window, m.id == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR,
                                       std::uintptr_t(ch), m.lParam, m.time});
    return true;
}

std::intptr_t DispatchMessage(const Message& m) {
    // Socket notifications of the class-based form name no window: the socket layer runs them.
    if (DispatchSocketMessage(m)) return 0;
    Window* w = Window::FromHandle(m.window);
    if (!w) return 0;
    if (m.id == WM_PAINT) {
        const WindowHandle h = w->Handle();
        Window::Internal::BeganPaint(*w) = false;
        std::intptr_t r = w->SendMessage(WM_PAINT, m.wParam, m.lParam);
        // A paint handler that never began painting would be asked again for ever.
        if (Window::FromHandle(h) == w && !Window::Internal::BeganPaint(*w))
            Window::Internal::ForceValidate(*w);
        return r;
    }
    return w->SendMessage(m.id, m.wParam, m.lParam);
}

void PostQuitMessage(int exitCode) {
    EventLoop::Instance().Post(Message{kNoWindow, WM_QUIT, std::uintptr_t(std::uint32_t(exitCode)), 0, 0});
}

void PostThreadMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    EventLoop::Instance().Post(Message{kNoWindow, message, wParam, lParam, 0});
}

bool WalkPreTranslate(Message& m) {
    for (Window* w = Window::FromHandle(m.window); w; w = w->GetParent()) {
        const WindowHandle h = w->Handle();
        if (w->PreTranslateMessage(m)) return true;
        // The hook may have destroyed the chain it stood on.
        if (Window::FromHandle(h) != w) return true;
    }
    return false;
}

bool PumpOneMessage(Message& out) {
    if (Application* app = Application::Current()) {
        bool more = app->PumpMessage();
        out = app->CurrentMessage();
        return more;
    }
    if (!GetMessage(out)) return false;
    if (!WalkPreTranslate(out)) {
        TranslateMessage(out);
        DispatchMessage(out);
    }
    return true;
}

}  // namespace platform
