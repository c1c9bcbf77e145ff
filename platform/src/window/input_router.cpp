// Raw input from the backends, routed to windows as queued messages: capture, hit testing,
// activation on click, double clicks, keyboard focus and the key state.
#include <cstdlib>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/message_loop.h"
#include "platform/system_menu.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "window/input_events.h"
#include "window/window_system.h"

namespace platform::input_events {

namespace {

using ws::S;

// The message names its window by handle, not by pointer, and carries the tick of posting.
void Post(Window& w, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    EventLoop::Instance().Post(Message{w.Handle(), message, wParam, lParam, clock::TickCount()});
}

// Button bits are kept ready in st.buttons; Shift and Control are added from the raw key state,
// not from the state that GetKeyState reports.
std::uint32_t KeyFlags() {
    auto& st = S();
    std::uint32_t f = st.buttons;
    if (st.keyDown[VK_SHIFT]) f |= MK_SHIFT;
    if (st.keyDown[VK_CONTROL]) f |= MK_CONTROL;
    return f;
}

// The window that takes the mouse at a point and its hit-test code: the capture (always client),
// else the window under it, passing through windows that answer HTTRANSPARENT. Null when that
// window or its top-level window is disabled.
Window* MouseTarget(Point p, int& hit, bool& captured) {
    auto& st = S();
    captured = st.capture != nullptr;
    hit = HTCLIENT;
    if (st.capture) return st.capture;
    std::vector<const Window*> skip;
    // Each window that answers HTTRANSPARENT joins the skip list, so the next round finds what
    // lies behind it. The bound ends the search even when many windows pass the mouse on.
    for (int i = 0; i < ws::kMaxTransparentHits; ++i) {
        Window* w = ws::WindowAt(p, skip);
        if (!w || !w->IsWindowEnabled() || !w->GetTopLevelParent()->IsWindowEnabled()) return nullptr;
        const WindowHandle h = w->Handle();
        hit = int(w->SendMessage(WM_NCHITTEST, 0, MakeLParam(p.x, p.y)));
        // The hit-test handler may have destroyed the window. Looking the handle up again detects
        // this without touching w, a check repeated below after other sent messages.
        if (Window::FromHandle(h) != w) return nullptr;
        if (hit != HTTRANSPARENT) return w;
        skip.push_back(w);
    }
    return nullptr;
}

// A click on a window disabled by a modal loop brings the modal window forward instead.
void ActivateModalPopupOf(Point p) {
    Window* under = Window::WindowFromPoint(p);
    if (!under) return;
    Window* top = under->GetTopLevelParent();
    if (top->IsWindowEnabled()) return;
    auto& tops = S().topLevels;
    // Walks the list from its end and takes the first visible, enabled window owned by the
    // disabled one.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = *it;
        if (w->GetOwner() == top && w->IsWindowVisible() && w->IsWindowEnabled()) {
            w->SetActiveWindow();
            return;
        }
    }
}

// The window keys go to: the focus, else the active window. A window a modal box has disabled
// takes none; the innermost box takes them, so its Enter and Escape always work.
Window* KeyTarget() {
    auto& st = S();
    // The focus or active window is used as it is unless its top-level window is disabled; just
    // then is the modal stack searched.
    Window* w = st.focus ? st.focus : st.active;
    if (w && w->GetTopLevelParent()->IsWindowEnabled()) return w;
    for (auto it = st.modalStack.rbegin(); it != st.modalStack.rend(); ++it) {
        Window* box = Window::FromHandle(*it);
        // Skips boxes that are gone, hidden or themselves disabled, for example by a further box
        // opened over them.
        if (!box || !box->IsWindowVisible() || !box->IsWindowEnabled()) continue;
        if (st.active != box) box->SetActiveWindow();
        if (!Window::FromHandle(*it)) return nullptr;
        // A control inside the box keeps the keys if it has the focus; otherwise the box gets them
        // itself.
        return st.focus && (st.focus == box || box->IsChild(st.focus)) ? st.focus : box;
    }
    return w;
}

std::intptr_t ClientPoint(Window& w, Point p) {
    Point c = w.ScreenToClient(p);
    return MakeLParam(c.x, c.y);
}

void SetKey(std::uint32_t vk, bool down) {
    auto& st = S();
    vk &= 0xFF;
    // Records a press on the change from up to down, so auto-repeat does not count as a new press.
    // GetAsyncKeyState reads and clears this mark. It must be tested before keyDown is
    // overwritten.
    if (down && !st.keyDown[vk]) st.keyPressed[vk] = 1;
    st.keyDown[vk] = down ? 1 : 0;
}

}  // namespace

bool InputQueued() {
    Message seen;
    // The false argument leaves the message in the queue. The three ranges cover non-client mouse,
    // keyboard and client mouse messages.
    return EventLoop::Instance().Peek(seen, false, [](const Message& m) {
        return (m.id >= WM_NCMOUSEMOVE && m.id <= WM_NCRBUTTONUP) ||
               (m.id >= WM_KEYDOWN && m.id <= WM_SYSCHAR) || (m.id >= WM_MOUSEMOVE && m.id <= WM_MOUSEWHEEL);
    });
}

void MouseMoved(Point p) {
    auto& st = ws::Started();
    st.cursorPos = p;
    // A running frame drag takes the movement, and no window gets a message for it.
    if (ws::TrackMouse(p, false)) return;
    bool captured = false;
    int hit = HTCLIENT;
    Window* w = MouseTarget(p, hit, captured);
    if (!w) {
        SetCursor(LoadStandardCursor(StandardCursor::kArrow));
        return;
    }
    const WindowHandle h = w->Handle();
    if (!captured) {
        // Sent, not posted, so the cursor changes before the move is queued. With capture on this
        // is skipped and the cursor stays as the capturing window left it.
        w->SendMessage(WM_SETCURSOR, h, MakeLParam(hit, WM_MOUSEMOVE));
        if (Window::FromHandle(h) != w) return;
    }
    // Client moves carry key flags and client coordinates; non-client moves carry the hit code and
    // desktop coordinates.
    if (hit == HTCLIENT)
        Post(*w, WM_MOUSEMOVE, KeyFlags(), ClientPoint(*w, p));
    else
        Post(*w, WM_NCMOUSEMOVE, std::uintptr_t(hit), MakeLParam(p.x, p.y));
}

void MouseButton(Button button, bool down, Point p) {
    auto& st = ws::Started();
    st.cursorPos = p;
    const std::uint32_t bit = button == Button::kLeft    ? MK_LBUTTON
                              : button == Button::kRight ? MK_RBUTTON
                                                         : MK_MBUTTON;
    const std::uint32_t vk = button == Button::kLeft    ? VK_LBUTTON
                             : button == Button::kRight ? VK_RBUTTON
                                                        : VK_MBUTTON;
    // Updated before anything is posted, so KeyFlags includes the button on its own press and
    // leaves it out on its own release.
    if (down)
        st.buttons |= bit;
    else
        st.buttons &= ~bit;
    SetKey(vk, down);
    // The second argument is true on release, which lets the tracker finish a drag. Other buttons
    // do not go to the tracker.
    if (button == Button::kLeft && ws::TrackMouse(p, !down)) return;
    bool captured = false;
    int hit = HTCLIENT;
    Window* w = MouseTarget(p, hit, captured);
    if (!w) {
        if (down && !st.capture) ActivateModalPopupOf(p);
        return;
    }
    const WindowHandle h = w->Handle();
    if (down && !captured) {
        Window* top = w->GetTopLevelParent();
        // Activation comes before the press is queued, so the window is already active when it
        // handles the click. The top-level window can decline with MA_NOACTIVATE and the click is
        // still delivered. Both calls run handlers that may destroy windows, hence the checks by
        // handle.
        if (Window::GetActiveWindow() != top) {
            const WindowHandle topHandle = top->Handle();
            const bool activates =
                top->SendMessage(WM_MOUSEACTIVATE, topHandle, MakeLParam(hit, 0)) != MA_NOACTIVATE;
            if (Window::FromHandle(h) != w) return;
            if (activates && Window::FromHandle(topHandle) == top) top->SetActiveWindow();
            if (Window::FromHandle(h) != w) return;
        }
    }
    const std::uint32_t base = button == Button::kLeft    ? WM_LBUTTONDOWN
                               : button == Button::kRight ? WM_RBUTTONDOWN
                                                          : WM_MBUTTONDOWN;
    // Each button's messages lie side by side: press, release, double click. For the left button
    // that is 0x201, 0x202 and 0x203, so base + 1 is the release and base + 2 the double click.
    std::uint32_t message = down ? base : base + 1;
    if (down) {
        std::uint32_t now = clock::TickCount();
        // Client areas get double clicks if their class asks for them; frame parts get them
        // regardless, which is what lets a caption double click maximize.
        bool wantsDouble = hit != HTCLIENT || (w->ClassStyle() & CS_DBLCLKS);
        // The second press must hit the same window with the same button, in time, and near the
        // first on both axes. Otherwise it is stored as a new first click.
        bool isDouble = wantsDouble && st.lastClickWindow == h && st.lastClickMessage == base &&
                        !clock::Elapsed(now, st.lastClickTime, ws::kDoubleClickMs) &&
                        std::abs(p.x - st.lastClickPos.x) <= ws::kDoubleClickDistance &&
                        std::abs(p.y - st.lastClickPos.y) <= ws::kDoubleClickDistance;
        if (isDouble) {
            message = base + 2;
            st.lastClickWindow = kNoWindow;  // a third click starts over
        } else {
            st.lastClickWindow = h;
            st.lastClickMessage = base;
            st.lastClickTime = now;
            st.lastClickPos = p;
        }
    }
    if (hit == HTCLIENT) {
        Post(*w, message, KeyFlags(), ClientPoint(*w, p));
    } else if (button == Button::kLeft) {
        // Non-client left button: the frame's drags and the close button.
        const std::uint32_t nc = message == WM_LBUTTONDOWN ? WM_NCLBUTTONDOWN
                                 : message == WM_LBUTTONUP ? WM_NCLBUTTONUP
                                                           : WM_NCLBUTTONDBLCLK;
        // A press or double click is sent directly, while the release is queued.
        if (nc != WM_NCLBUTTONUP) {
            // Sent at once, so a drag starts before any further move arrives.
            w->SendMessage(nc, std::uintptr_t(hit), MakeLParam(p.x, p.y));
        } else {
            Post(*w, nc, std::uintptr_t(hit), MakeLParam(p.x, p.y));
        }
    } else if (button == Button::kRight && message == WM_RBUTTONUP) {
        // Outside the client area just the release of the right button is passed on, for the
        // system menu. Right presses and the middle button produce no message there.
        Post(*w, WM_NCRBUTTONUP, std::uintptr_t(hit), MakeLParam(p.x, p.y));
    }
}

void MouseWheel(int delta, Point p) {
    auto& st = ws::Started();
    // The wheel follows the keyboard focus; the window under the pointer is a fallback for when
    // nothing has the focus.
    Window* w = st.focus;
    if (!w) {
        bool captured = false;
        int hit = HTCLIENT;
        w = MouseTarget(p, hit, captured);
    }
    if (!w) return;
    // The key flags go in the low word and the delta in the high word. The position stays in
    // desktop coordinates, unlike that of other client mouse messages.
    Post(*w, WM_MOUSEWHEEL, MakeWParam(int(KeyFlags()), delta), MakeLParam(p.x, p.y));
}

void Key(std::uint32_t vk, std::uint32_t sideKey, bool down, bool repeat) {
    auto& st = ws::Started();
    if (sideKey) {
        SetKey(sideKey, down);
        std::uint32_t l = 0, r = 0;
        if (vk == VK_SHIFT) l = VK_LSHIFT, r = VK_RSHIFT;
        if (vk == VK_CONTROL) l = VK_LCONTROL, r = VK_RCONTROL;
        if (vk == VK_MENU) l = VK_LMENU, r = VK_RMENU;
        // The generic key is down while either side is. With both Shift keys held, releasing the
        // left one leaves VK_SHIFT down until the right one is released too.
        SetKey(vk, st.keyDown[l] || st.keyDown[r]);
    } else {
        SetKey(vk, down);
    }
    // Alt released after another key (Alt+Enter, Alt+F) is a plain key-up, so only Alt pressed
    // alone opens the menu bar.
    bool altReleasedAfterUse = false;
    if (vk == VK_MENU) {
        // Repeats do not set the mark again, or holding Alt after Alt+F would make it count as
        // alone. Alt down, F down, Alt up ends in WM_KEYUP; Alt down, Alt up ends in WM_SYSKEYUP.
        if (down && !repeat) st.altAlone = true;
        if (!down) altReleasedAfterUse = !st.altAlone;
    } else if (down) {
        st.altAlone = false;
    }
    Window* w = KeyTarget();
    if (!w) return;
    const bool alt = st.keyDown[VK_MENU] != 0;
    // Control with Alt is left out because AltGr commonly arrives as that pair and has to type
    // characters. F10 and Alt itself are system keys without further conditions, save for the Alt
    // release after use.
    const bool system =
        ((alt && !st.keyDown[VK_CONTROL]) || vk == VK_F10 || (vk == VK_MENU)) && !altReleasedAfterUse;
    std::uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Builds the Win32 key data: repeat count 1 in the low word, bit 29 for Alt held, bit 30 for a
    // key that was already down, bit 31 for a release. A plain release gives 0xC0000001, and a
    // first press with Alt held gives 0x20000001. The cast through a signed 32-bit value makes
    // releases negative on 64-bit systems too.
    std::uint32_t l = 1;
    if (alt) l |= 1u << 29;
    if (repeat || !down) l |= 1u << 30;
    if (!down) l |= 1u << 31;
    Post(*w, message, vk, std::intptr_t(std::int32_t(l)));
}

void KeyTakenByDisplay() {
    // The Alt release still to come is then an ordinary key-up and does not open the menu bar.
    ws::Started().altAlone = false;
}

void Text(std::string_view utf8) {
    ws::Started();
    Window* w = KeyTarget();
    if (!w) return;
    // One WM_CHAR goes out per code page 1252 byte, so é, two bytes in UTF-8, arrives as the
    // single value 0xE9. Reading it as unsigned keeps values from 0x80 up from turning negative.
    for (unsigned char c : text::Utf8ToCp1252(utf8)) Post(*w, WM_CHAR, c, 1);
}

void DisplayFocus(bool focused) {
    auto& st = ws::Started();
    // Repeated reports of the same state must not clear the keys again.
    if (st.displayFocused == focused) return;
    st.displayFocused = focused;
    if (!focused) {
        // Keys released while another program had the keyboard would stay down for ever.
        st.keyDown.fill(0);
        // This second key table is what GetKeyState reads, so both have to be cleared.
        st.queueKeyDown.fill(0);
        st.buttons = 0;
        // No button release can be counted on once focus is gone, so capture and any frame drag
        // end here.
        if (st.capture) Window::ReleaseCapture();
        st.tracking = {};
    }
    // Runs on gain as well as loss, because the active window's frame needs redrawing either way.
    if (st.active) Window::Internal::SetFrameNeeded(*st.active);
}

void DisplayResized(Size size) {
    ws::Started();
    ws::ResizeDesktop(size);
}

void DisplayStateChanged(DisplayState state) {
    Window* host = ws::Started().host;
    if (!host) return;
    // Each case first compares with the host's present state, so a report of a state it is already
    // in does not call ShowWindow.
    switch (state) {
        case DisplayState::kMinimized:
            if (!host->IsIconic()) host->ShowWindow(SW_SHOWMINNOACTIVE);
            break;
        case DisplayState::kMaximized:
            if (!host->IsZoomed()) host->ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case DisplayState::kRestored:
            if (host->IsIconic() || host->IsZoomed()) host->ShowWindow(SW_RESTORE);
            break;
    }
}

void DisplayLost() {
    // Only a flag is set here; the switch to headless waits for the next look for messages.
    ws::Started().displayLost = true;
}

void CloseRequested() {
    Application* app = Application::Current();
    Window* main = app ? app->MainWindow() : nullptr;
    // Posting WM_CLOSE leaves the main window free to refuse. Without a live main window nobody
    // could answer, so the loop is told to quit.
    if (main && main->IsWindow())
        main->PostMessage(WM_CLOSE);
    else
        PostQuitMessage(0);
}

}  // namespace platform::input_events

namespace platform {

// Reads the raw key state, ahead of messages still queued. Bit 15 means down now, which makes the
// result negative; bit 0 means pressed since the last call. After one press held down, the first
// call gives 0x8001 and the next 0x8000.
std::int16_t GetAsyncKeyState(std::uint32_t vk) {
    auto& st = ws::Started();
    vk &= 0xFF;
    std::int16_t r = st.keyDown[vk] ? std::int16_t(0x8000) : 0;
    if (st.keyPressed[vk]) r |= 1;
    st.keyPressed[vk] = 0;
    return r;
}

// Reads the separate queue-side tables, with the toggle state in bit 0. Unlike GetAsyncKeyState,
// reading changes nothing.
std::int16_t GetKeyState(std::uint32_t vk) {
    auto& st = ws::Started();
    vk &= 0xFF;
    std::int16_t r = st.queueKeyDown[vk] ? std::int16_t(0x8000) : 0;
    if (st.queueKeyToggled[vk]) r |= 1;
    return r;
}

Cursor LoadStandardCursor(StandardCursor which) {
    auto& st = ws::Started();
    // A cursor handle is its index in the list plus one, so 0 can mean no cursor. An entry of the
    // same kind is reused, so repeated calls do not make the list grow.
    for (std::size_t i = 0; i < st.cursors.size(); ++i)
        if (st.cursors[i].standard && st.cursors[i].kind == which) return Cursor(i + 1);
    ws::CursorImage c;
    c.standard = true;
    c.kind = which;
    st.cursors.push_back(std::move(c));
    return Cursor(st.cursors.size());
}

Cursor CreateCursorFromPixels(const Surface& image, std::uint32_t transparentPixel, Point hotSpot) {
    auto& st = ws::Started();
    if (image.IsIndexed() || image.Width() <= 0 || image.Height() <= 0) return 0;
    ws::CursorImage c;
    c.pixels = image;
    // The top byte is dropped, so a caller may pass the transparent pixel with or without it.
    c.transparent = transparentPixel & 0x00FFFFFF;
    c.hotSpot = hotSpot;
    st.cursors.push_back(std::move(c));
    return Cursor(st.cursors.size());
}

Cursor CreateCursorFromIndexed(const Surface& image, std::uint8_t transparentIndex, Point hotSpot) {
    if (!image.IsIndexed() || image.Width() <= 0 || image.Height() <= 0) return 0;
    Surface rgb(image.Width(), image.Height(), Surface::Format::kRgb32);
    // A colour no palette entry has marks the clear pixels.
    constexpr std::uint32_t kClear = 0x01000000;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            std::uint8_t i = image.Row(y)[x];
            const PaletteEntry& e = image.Colours()[i];
            // The index decides what is clear, not the colour: another palette entry with the same
            // colour stays opaque.
            rgb.Row32(y)[x] = i == transparentIndex ? kClear : ToPixel32(e.red, e.green, e.blue);
        }
    }
    auto& st = ws::Started();
    ws::CursorImage c;
    c.pixels = std::move(rgb);
    c.transparent = kClear;
    c.hotSpot = hotSpot;
    st.cursors.push_back(std::move(c));
    return Cursor(st.cursors.size());
}

Cursor SetCursor(Cursor cursor) {
    auto& st = ws::Started();
    Cursor old = st.currentCursor;
    // A handle beyond the list is ignored and the current cursor stays. The next test spares the
    // backend a call when nothing changes, as on most mouse moves within one window.
    if (cursor > st.cursors.size()) return old;
    if (cursor == old) return old;
    st.currentCursor = cursor;
    st.backend->ShowCursor(cursor ? &st.cursors[cursor - 1] : nullptr, cursor);
    return old;
}

Cursor GetCursor() {
    return ws::Started().currentCursor;
}

Point GetCursorPos() {
    return ws::Started().cursorPos;
}

void SetCursorPos(Point p) {
    auto& st = ws::Started();
    st.backend->WarpPointer(p);
    // The move is routed here as well, so cursor and windows react without waiting for the display
    // to report it.
    input_events::MouseMoved(p);
}

std::string GetClipboardText() {
    auto& st = ws::Started();
    // The program's text is code page 1252 and the backend's is UTF-8, so it is converted on the
    // way. Without a backend clipboard, text stays in st.clipboard unconverted.
    if (st.backend->HasClipboard()) return text::Utf8ToCp1252(st.backend->ClipboardUtf8());
    return st.clipboard;
}

void SetClipboardText(std::string_view cp1252) {
    auto& st = ws::Started();
    // Makes the same choice as GetClipboardText, so text stored here is looked for in the same
    // place.
    if (st.backend->HasClipboard())
        st.backend->SetClipboardUtf8(text::Cp1252ToUtf8(cp1252));
    else
        st.clipboard = std::string(cp1252);
}

}  // namespace platform
