/*
 * Feeds made-up mouse and key events to the headless display and checks which window gets which
 * message, and what becomes of capture, focus, activation, cursor and window position. Injected
 * events wait in a queue until Pump lets the windows handle them, so the tests inject, pump and
 * then look at the results. Mouse positions go in as screen coordinates and reach a window's
 * client messages relative to that window. A Recorder keeps the messages it got for Count and
 * Last, and its hook can act on a message or, by setting its last argument, answer it.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include "window_fixture.h"

namespace window_test {
namespace {

using null_backend::InjectKey;
using null_backend::InjectMouse;
using null_backend::MouseAction;

TEST_F(WindowTest, CaptureKeepsTheMouseUntilReleased) {
    Recorder parent, a, b;
    ASSERT_TRUE(parent.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr));
    ASSERT_TRUE(a.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{10, 10, 110, 110}, &parent));
    ASSERT_TRUE(b.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{200, 10, 300, 110}, &parent));
    a.hook = [&](std::uint32_t m, std::uintptr_t, std::intptr_t, bool&) -> std::intptr_t {
        if (m == WM_LBUTTONDOWN) a.SetCapture();
        if (m == WM_LBUTTONUP) Window::ReleaseCapture();
        return 0;
    };
    InjectMouse(MouseAction::kLeftDown, {20, 30});
    Pump();
    EXPECT_EQ(Window::GetCapture(), &a);
    ASSERT_NE(a.Last(WM_LBUTTONDOWN), nullptr);
    // The press at (20, 30) minus the window's corner at (10, 10) gives (10, 20).
    EXPECT_EQ(PointOf(a.Last(WM_LBUTTONDOWN)->lParam), (Point{10, 20}));
    EXPECT_EQ(a.Last(WM_LBUTTONDOWN)->wParam & MK_LBUTTON, MK_LBUTTON);
    InjectMouse(MouseAction::kMove, {250, 5});
    InjectMouse(MouseAction::kLeftUp, {250, 5});
    Pump();
    EXPECT_EQ(b.Count(WM_MOUSEMOVE), 0);
    ASSERT_NE(a.Last(WM_MOUSEMOVE), nullptr);
    // (250, 5) minus (10, 10) gives (240, -5), so both halves of lParam must be read as signed
    // numbers.
    EXPECT_EQ(PointOf(a.Last(WM_MOUSEMOVE)->lParam), (Point{240, -5}))
        << "outside the window, still its coordinates";
    EXPECT_EQ(a.Count(WM_LBUTTONUP), 1);
    EXPECT_EQ(a.Count(WM_CAPTURECHANGED), 1);
    EXPECT_EQ(Window::GetCapture(), nullptr);
    // With the capture gone, the pointer's position decides again, and this point lies inside b.
    InjectMouse(MouseAction::kMove, {250, 20});
    Pump();
    EXPECT_EQ(b.Count(WM_MOUSEMOVE), 1);
}

// A stalled program finds both clicks waiting at once: the second still reaches the panel the first
// one opened, as it would have had the program kept up.
TEST_F(WindowTest, AClickGoesToWhatTheClickBeforeItShowed) {
    Recorder parent, button, panel;
    ASSERT_TRUE(parent.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr));
    ASSERT_TRUE(button.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{10, 200, 60, 250}, &parent));
    // The panel starts without WS_VISIBLE, so at the time of injection the second click's point
    // still belongs to the parent.
    ASSERT_TRUE(panel.CreateEx(0, "", WS_CHILD, Rect{200, 10, 300, 110}, &parent));
    button.hook = [&](std::uint32_t m, std::uintptr_t, std::intptr_t, bool&) -> std::intptr_t {
        if (m == WM_LBUTTONUP) panel.ShowWindow(SW_SHOW);
        return 0;
    };
    // All six events are queued before the single Pump. The target of each must therefore be found
    // when it is taken from the queue, not when it is put in: the first release shows the panel,
    // and only then is the second press looked up.
    for (Point p : {Point{20, 220}, Point{250, 50}}) {
        InjectMouse(MouseAction::kMove, p);
        InjectMouse(MouseAction::kLeftDown, p);
        InjectMouse(MouseAction::kLeftUp, p);
    }
    Pump();
    EXPECT_EQ(button.Count(WM_LBUTTONUP), 1);
    EXPECT_EQ(panel.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(panel.Count(WM_LBUTTONUP), 1);
    EXPECT_EQ(parent.Count(WM_LBUTTONDOWN), 0) << "not the window that was there before";
}

TEST_F(WindowTest, DisabledWindowsGetNoMouseAndClicksActivate) {
    Recorder first, second;
    ASSERT_TRUE(first.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 100}, nullptr));
    ASSERT_TRUE(second.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{200, 0, 300, 100}, nullptr));
    // The window created last is the active one, so the click below has a change to make.
    EXPECT_EQ(Window::GetActiveWindow(), &second);
    InjectMouse(MouseAction::kLeftDown, {50, 50});
    InjectMouse(MouseAction::kLeftUp, {50, 50});
    Pump();
    EXPECT_EQ(Window::GetActiveWindow(), &first);
    first.EnableWindow(false);
    // The first click left a WM_LBUTTONDOWN in the log, which would spoil the count after the
    // window is disabled.
    first.log.clear();
    InjectMouse(MouseAction::kLeftDown, {50, 50});
    Pump();
    EXPECT_EQ(first.Count(WM_LBUTTONDOWN), 0);
}

TEST_F(WindowTest, DoubleClicksOnlyForWindowsThatAskAndOnlyWhenQuick) {
    Recorder plain, asks;
    ASSERT_TRUE(plain.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 100}, nullptr));
    ASSERT_TRUE(asks.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{200, 0, 300, 100}, nullptr));
    asks.SetClassStyle(CS_DBLCLKS);
    auto click = [](Point p) {
        InjectMouse(MouseAction::kLeftDown, p);
        InjectMouse(MouseAction::kLeftUp, p);
    };
    click({10, 10});
    click({10, 10});
    Pump();
    EXPECT_EQ(plain.Count(WM_LBUTTONDOWN), 2);
    EXPECT_EQ(plain.Count(WM_LBUTTONDBLCLK), 0);
    // The second click is 2 pixels across and 1 down from the first and still pairs with it. The
    // three presses arrive as down, double click, down, because a double click uses up the press
    // before it.
    click({210, 10});
    click({212, 11});
    click({212, 11});
    Pump();
    EXPECT_EQ(asks.Count(WM_LBUTTONDBLCLK), 1);
    EXPECT_EQ(asks.Count(WM_LBUTTONDOWN), 2) << "the third click starts over";
    // This place is far from the last click, so the press starts a new pair. The 600 ms that
    // follow are then the only thing that keeps the next click, at the same point, from completing
    // it.
    click({250, 50});
    Pump();
    null_backend::AdvanceTime(600);
    click({250, 50});
    Pump();
    EXPECT_EQ(asks.Count(WM_LBUTTONDBLCLK), 1) << "too slow for a double click";
}

// The frame's hook sees keys typed in any of its windows before they are dispatched.
class HookFrame : public Recorder {
public:
    std::vector<std::uintptr_t> consumed;
    // Returning true keeps the message from being dispatched, so the focused window never sees it.
    // Only the Enter character is taken; the key messages for Enter still go through.
    bool PreTranslateMessage(Message& m) override {
        if (m.id == WM_CHAR && m.wParam == 13) {
            consumed.push_back(m.wParam);
            return true;
        }
        return false;
    }
};

TEST_F(WindowTest, KeysGoToTheFocusThroughThePreTranslationHook) {
    HookFrame frame;
    Recorder chat, other;
    ASSERT_TRUE(frame.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr));
    ASSERT_TRUE(chat.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{0, 200, 380, 230}, &frame));
    ASSERT_TRUE(other.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{500, 0, 600, 100}, nullptr));
    chat.SetFocus();
    InjectKey('A', true);
    InjectKey('A', false);
    null_backend::InjectText("a\xC3\xA9\xE2\x82\xAC");  // "aé€" in UTF-8
    InjectKey(VK_RETURN, true);
    InjectKey(VK_RETURN, false);
    Pump();
    EXPECT_EQ(chat.Count(WM_KEYDOWN), 2);
    EXPECT_EQ(chat.Count(WM_KEYUP), 2);
    std::vector<std::uintptr_t> chars;
    for (const auto& e : chat.log)
        if (e.message == WM_CHAR) chars.push_back(e.wParam);
    // The 'A' key pressed earlier adds no character: the single 'a' comes from the injected text.
    // The two bytes of "é" become 0xE9 and the three of "€" become 0x80, one message each.
    EXPECT_EQ(chars, (std::vector<std::uintptr_t>{'a', 0xE9, 0x80}))
        << "Windows-1252, Enter taken by the hook";
    EXPECT_EQ(frame.consumed, (std::vector<std::uintptr_t>{13}));
    ASSERT_NE(chat.Last(WM_KEYUP), nullptr);
    // The 1 is widened before the shift, since bit 31 is the sign bit of a plain int.
    EXPECT_NE(chat.Last(WM_KEYUP)->lParam & (std::intptr_t(1) << 31), 0) << "the transition bit of a release";

    // Alt makes system keys; Ctrl+letter types a control character.
    InjectKey(VK_MENU, true);
    InjectKey('X', true);
    InjectKey('X', false);
    InjectKey(VK_MENU, false);
    InjectKey(VK_CONTROL, true);
    InjectKey('V', true);
    Pump();
    // The two are Alt itself and the X pressed while it is held.
    EXPECT_EQ(chat.Count(WM_SYSKEYDOWN), 2);
    EXPECT_EQ(chat.Last(WM_SYSCHAR)->wParam, std::uintptr_t('x'));
    // V is the 22nd letter, and Ctrl with a letter types that letter's place in the alphabet.
    EXPECT_EQ(chat.Last(WM_CHAR)->wParam, 22u);
    EXPECT_EQ(other.Count(WM_KEYDOWN), 0);
}

TEST_F(WindowTest, AsyncKeyStateTracksPressesAndSides) {
    InjectKey(VK_SHIFT, true);
    InjectKey(VK_LEFT, true);
    InjectKey(VK_LEFT, false);
    Pump();
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0x8000);
    // A press of the general Shift code is also reported as the left Shift.
    EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT) & 0x8000, 0x8000);
    // The result is kept because looking clears the "pressed since" bit. Both bits have to be
    // checked from this one call, and the next call returns 0.
    std::int16_t left = GetAsyncKeyState(VK_LEFT);
    EXPECT_EQ(left & 0x8000, 0) << "up now";
    EXPECT_EQ(left & 1, 1) << "but pressed since the last look";
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
    InjectKey(VK_SHIFT, false);
    Pump();
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    InjectKey('Q', true);
    Pump();
    null_backend::SetFocused(false);
    EXPECT_EQ(GetAsyncKeyState('Q') & 0x8000, 0) << "keys do not stay down while the desktop is away";
    // The focus is given back so that the desktop is not left in the away state.
    null_backend::SetFocused(true);
}

TEST_F(WindowTest, WheelGoesToTheFocusAndUpToItsParent) {
    Recorder parent, child;
    ASSERT_TRUE(parent.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 50, 50}, &parent));
    child.SetFocus();
    // The pointer is over the parent and outside the 50 by 50 child, yet the child gets the wheel
    // first because it has the focus.
    InjectMouse(MouseAction::kWheel, {150, 150}, -WHEEL_DELTA);
    Pump();
    ASSERT_NE(child.Last(WM_MOUSEWHEEL), nullptr);
    // The distance is in the upper half of wParam and is negative here, so it has to be read as
    // signed.
    EXPECT_EQ(HighSigned(std::intptr_t(child.Last(WM_MOUSEWHEEL)->wParam)), -WHEEL_DELTA);
    EXPECT_EQ(parent.Count(WM_MOUSEWHEEL), 1) << "unhandled wheels go up";
}

// Hit testing and the frame we draw: caption, close button, borders and "client counts as caption".
TEST_F(WindowTest, HitTestingOfOurFrame) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{100, 100, 400, 300}, nullptr));
    // The points are screen coordinates. The window's right and bottom edges are at 400 and 300,
    // so (398, 298) is 2 pixels inside both and counts as the corner, while (398, 200) is near the
    // right edge only.
    struct Case {
        Point p;
        int hit;
    } cases[] = {
        {{200, 200}, HTCLIENT},      {{200, 110}, HTCAPTION}, {{390, 112}, HTCLOSE},  {{101, 200}, HTLEFT},
        {{398, 200}, HTRIGHT},       {{200, 101}, HTTOP},     {{200, 298}, HTBOTTOM}, {{101, 101}, HTTOPLEFT},
        {{398, 298}, HTBOTTOMRIGHT}, {{50, 50}, HTNOWHERE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w.SendMessage(WM_NCHITTEST, 0, MakeLParam(c.p.x, c.p.y)), c.hit) << c.p.x << "," << c.p.y;
    Recorder fixed;
    ASSERT_TRUE(fixed.CreateEx(0, "", WS_POPUP | WS_CAPTION, Rect{0, 0, 100, 100}, nullptr));
    EXPECT_EQ(fixed.SendMessage(WM_NCHITTEST, 0, MakeLParam(1, 50)), HTBORDER) << "no resizing frame";
}

TEST_F(WindowTest, DraggingTheCaptionOrAClientThatCountsAsCaptionMovesTheWindow) {
    Recorder frame, box;
    ASSERT_TRUE(
        frame.CreateEx(0, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{100, 100, 400, 300}, nullptr));
    InjectMouse(MouseAction::kLeftDown, {200, 110});
    InjectMouse(MouseAction::kMove, {250, 160});
    InjectMouse(MouseAction::kLeftUp, {250, 160});
    Pump();
    // The pointer moved by (50, 50), and the window moves by the same amount with its size
    // unchanged.
    EXPECT_EQ(frame.GetWindowRect(), (Rect{150, 150, 450, 350}));
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 0) << "a caption press is not a client click";

    // A borderless box dragged by any point of its client area.
    ASSERT_TRUE(box.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{500, 400, 600, 500}, nullptr));
    // Setting handled makes the returned value the answer to the hit test. The default answer is
    // asked for first and only HTCLIENT is changed, so a point outside the box or on another part
    // keeps its own result.
    box.hook = [&](std::uint32_t m, std::uintptr_t w, std::intptr_t l, bool& handled) -> std::intptr_t {
        if (m != WM_NCHITTEST) return 0;
        handled = true;
        std::intptr_t hit = box.DefWindowProc(m, w, l);
        return hit == HTCLIENT ? HTCAPTION : hit;
    };
    InjectMouse(MouseAction::kLeftDown, {550, 450});
    InjectMouse(MouseAction::kMove, {450, 420});
    InjectMouse(MouseAction::kLeftUp, {450, 420});
    Pump();
    EXPECT_EQ(box.GetWindowRect(), (Rect{400, 370, 500, 470}));
    // Dragged far away, a window stays reachable.
    InjectMouse(MouseAction::kLeftDown, {450, 420});
    InjectMouse(MouseAction::kMove, {2000, -500});
    InjectMouse(MouseAction::kLeftUp, {2000, -500});
    Pump();
    // The press was 50 pixels in from the box's left and top, so the pointer at (2000, -500) asks
    // for a corner at (1950, -550). The left edge is held at 768, which keeps a strip of 32 pixels
    // on the 800-wide desktop, and the top is held at 0.
    EXPECT_EQ(box.GetWindowRect().left, 800 - 32);
    EXPECT_EQ(box.GetWindowRect().top, 0);
}

TEST_F(WindowTest, ResizingHonoursTheMinimumTrackingSize) {
    Recorder w;
    w.hook = [](std::uint32_t m, std::uintptr_t, std::intptr_t l, bool&) -> std::intptr_t {
        // For this message lParam carries the address of a structure that the window fills in.
        if (m == WM_GETMINMAXINFO) reinterpret_cast<MinMaxInfo*>(l)->minTrackSize = {250, 150};
        return 0;
    };
    ASSERT_TRUE(w.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{100, 100, 400, 300}, nullptr));
    InjectMouse(MouseAction::kLeftDown, {398, 298});
    InjectMouse(MouseAction::kMove, {450, 330});
    Pump();
    // The corner was grabbed 2 pixels inside the edges and keeps that distance: the pointer at
    // (450, 330) puts the edges at 452 and 332. The button is still down, so the drag goes on
    // after this Pump.
    EXPECT_EQ(w.GetWindowRect(), (Rect{100, 100, 452, 332}));
    InjectMouse(MouseAction::kMove, {110, 110});
    InjectMouse(MouseAction::kLeftUp, {110, 110});
    Pump();
    // The pointer at (110, 110) asks for a size of 12 by 12. The minimum of 250 by 150 wins, and
    // the top left corner stays where it was.
    EXPECT_EQ(w.GetWindowRect(), (Rect{100, 100, 350, 250}));
    // WM_SIZE reports the client area, which is the window less 8 in width and 28 in height for
    // the frame and caption: 242 by 122.
    EXPECT_EQ(PointOf(w.Last(WM_SIZE)->lParam), (Point{250 - 8, 150 - 28}));
}

TEST_F(WindowTest, TheCloseButtonClosesOnlyWhenReleasedOverIt) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{100, 100, 400, 300}, nullptr));
    InjectMouse(MouseAction::kLeftDown, {390, 112});
    InjectMouse(MouseAction::kMove, {200, 200});
    InjectMouse(MouseAction::kLeftUp, {200, 200});
    Pump();
    EXPECT_TRUE(w.IsWindow());
    // The press on the button must not start a drag either, although the pointer moved while it
    // was held.
    EXPECT_EQ(w.GetWindowRect(), (Rect{100, 100, 400, 300}));
    InjectMouse(MouseAction::kLeftDown, {390, 112});
    InjectMouse(MouseAction::kLeftUp, {390, 112});
    Pump();
    // The Recorder object outlives its window, so the log can still be read after the close.
    EXPECT_EQ(w.Count(WM_CLOSE), 1);
    EXPECT_FALSE(w.IsWindow());
}

TEST_F(WindowTest, CursorsFollowTheWindowUnderThePointer) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{100, 100, 400, 300}, nullptr));
    Surface picture(4, 4, Surface::Format::kIndexed8);
    Cursor hand = CreateCursorFromIndexed(picture, 0, {1, 1});
    ASSERT_NE(hand, 0u);
    w.SetClassCursor(hand);
    InjectMouse(MouseAction::kMove, {200, 200});
    Pump();
    EXPECT_EQ(GetCursor(), hand);
    // This point is on the left sizing border, where the sideways sizing cursor takes the place of
    // the window's own.
    InjectMouse(MouseAction::kMove, {101, 200});
    Pump();
    EXPECT_EQ(GetCursor(), LoadStandardCursor(StandardCursor::kSizeWE));
    // No Pump follows: both the position and the cursor shape must be right as soon as the call
    // returns.
    SetCursorPos({250, 250});
    EXPECT_EQ(GetCursorPos(), (Point{250, 250}));
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(CreateCursorFromPixels(picture, 0, {0, 0}), 0u) << "8-bit pixels need the indexed form";
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

TEST_F(WindowTest, TransparentHitsPassToTheWindowBeneath) {
    Recorder dialog, group, button;
    ASSERT_TRUE(dialog.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    ASSERT_TRUE(button.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{20, 20, 60, 40}, &dialog));
    // The group is created after the button and so lies above it, covering it completely.
    ASSERT_TRUE(group.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{10, 10, 150, 150}, &dialog));
    // The return value is the same for each message, but it counts only for the hit test, where
    // handled is set.
    group.hook = [](std::uint32_t m, std::uintptr_t, std::intptr_t, bool& handled) -> std::intptr_t {
        handled = m == WM_NCHITTEST;
        return HTTRANSPARENT;
    };
    // (30, 30) is inside both the group and the button, while (100, 100) is inside the group
    // alone.
    InjectMouse(MouseAction::kLeftDown, {30, 30});
    InjectMouse(MouseAction::kLeftDown, {100, 100});
    Pump();
    EXPECT_EQ(group.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(button.Count(WM_LBUTTONDOWN), 1) << "the sibling beneath";
    EXPECT_EQ(dialog.Count(WM_LBUTTONDOWN), 1) << "no sibling beneath: the parent";
}

TEST_F(WindowTest, AClickOnAnOwnerDisabledByAModalWindowBringsTheModalForward) {
    Recorder frame, other, dialog;
    ASSERT_TRUE(frame.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr));
    ASSERT_TRUE(dialog.CreateEx(0, "", WS_POPUP | WS_CAPTION | WS_VISIBLE, Rect{50, 50, 150, 150}, &frame));
    ASSERT_TRUE(other.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{300, 250, 500, 400}, nullptr));
    frame.EnableWindow(false);
    EXPECT_EQ(Window::GetActiveWindow(), &other);
    // This point is inside the frame but outside both the dialog and the other window, so the
    // press really lands on the disabled owner.
    InjectMouse(MouseAction::kLeftDown, {20, 250});
    Pump();
    EXPECT_EQ(Window::GetActiveWindow(), &dialog);
    EXPECT_EQ(frame.Count(WM_LBUTTONDOWN), 0);
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

TEST_F(WindowTest, CaptionDoubleClickMaximisesAndAltF4Closes) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{100, 100, 400, 300}, nullptr));
    // The window never asks for double clicks with CS_DBLCLKS, yet two quick clicks on its caption
    // must still count as one.
    for (int i = 0; i < 2; ++i) {
        InjectMouse(MouseAction::kLeftDown, {200, 110});
        InjectMouse(MouseAction::kLeftUp, {200, 110});
    }
    Pump();
    EXPECT_TRUE(w.IsZoomed());
    // On a sizable window this point at the left edge would be HTLEFT.
    EXPECT_EQ(w.SendMessage(WM_NCHITTEST, 0, MakeLParam(1, 300)), HTBORDER)
        << "a maximised window has no resizing border";
    InjectKey(VK_MENU, true);
    InjectKey(VK_F4, true);
    Pump();
    EXPECT_FALSE(w.IsWindow());
    // The keys are released after the window has gone, so they are not left down, and the input
    // must be handled with this window no longer there.
    InjectKey(VK_F4, false);
    InjectKey(VK_MENU, false);
    Pump();
}

}  // namespace
}  // namespace window_test
