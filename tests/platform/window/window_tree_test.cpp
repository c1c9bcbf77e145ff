/*
 * Opens windows on the null backend and checks what they do from two sides: the messages each
 * Recorder logged, in order, and the state the window calls report afterwards. Hooks on a Recorder
 * refuse a message or note it without changing its handling. Posted messages, paints and timers
 * need the test to pump or peek, and timers also need the virtual clock moved on by hand. The
 * expected rectangles rest on the default desktop of 800 by 600, except where a test sets another
 * size.
 */
#include <gtest/gtest.h>

#include "platform/input.h"
#include "window_fixture.h"

namespace window_test {
namespace {

constexpr std::uint32_t kFrameStyle = WS_OVERLAPPEDWINDOW;

TEST_F(WindowTest, CreationSendsCreateSizeMoveThenPaintWhenTheQueueIsEmpty) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "Main", kFrameStyle | WS_VISIBLE, Rect{10, 20, 310, 220}, nullptr));
    int create = w.IndexOf(WM_CREATE), size = w.IndexOf(WM_SIZE), move = w.IndexOf(WM_MOVE);
    ASSERT_GE(create, 0);
    EXPECT_LT(w.IndexOf(WM_NCCREATE), create);
    EXPECT_LT(create, size);
    EXPECT_LT(size, move);
    EXPECT_EQ(w.Count(WM_PAINT), 0) << "painting waits for the loop";
    // The client area is the window less our frame: a thick border and a caption.
    Rect c = w.GetClientRect();
    // WM_SIZE packs the client size into lParam, width in the low word and height in the high one,
    // which PointOf takes apart as x and y.
    EXPECT_EQ(PointOf(w.log[size].lParam), (Point{c.Width(), c.Height()}));
    EXPECT_EQ(c.Width(), 300 - 8);
    EXPECT_EQ(c.Height(), 200 - 8 - 20);
    // The border is 4 on each side and the caption 20, so the client area starts at 10 + 4 = 14
    // across and 20 + 4 + 20 = 44 down.
    EXPECT_EQ(w.ClientToScreen(Point{0, 0}), (Point{14, 44}));
    EXPECT_EQ(Window::GetActiveWindow(), &w);
    EXPECT_EQ(Window::GetFocus(), &w);

    Pump();
    EXPECT_EQ(w.Count(WM_PAINT), 1);
    EXPECT_LT(w.IndexOf(WM_NCPAINT), w.IndexOf(WM_PAINT));
    // Recorder logs a message on entry, before the default handling runs, so an erase sent from
    // within the paint comes later in the log.
    EXPECT_LT(w.IndexOf(WM_PAINT), w.IndexOf(WM_ERASEBKGND)) << "erase happens inside BeginPaint";
    Pump();
    EXPECT_EQ(w.Count(WM_PAINT), 1) << "a painted window is valid";
}

TEST_F(WindowTest, CreateFailsWhenWmCreateRefuses) {
    Recorder w;
    w.hook = [](std::uint32_t m, std::uintptr_t, std::intptr_t, bool& handled) -> std::intptr_t {
        // Only WM_CREATE counts as handled. For other messages Recorder ignores the -1 and goes on
        // to the default handling, so creation gets as far as the refusal.
        handled = m == WM_CREATE;
        return -1;
    };
    EXPECT_FALSE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 50, 50}, nullptr));
    EXPECT_FALSE(w.IsWindow());
    // A refused window is still torn down with WM_DESTROY, so cleanup placed there runs for it
    // too.
    EXPECT_EQ(w.Count(WM_DESTROY), 1);
    Recorder orphan;
    EXPECT_FALSE(orphan.CreateEx(0, "", WS_CHILD, Rect{0, 0, 5, 5}, nullptr)) << "a child needs a parent";
}

TEST_F(WindowTest, DestroyGoesParentFirstAndDropsQueuedMessagesAndTimers) {
    std::vector<std::pair<int, std::uint32_t>> order;
    Recorder parent, child, owned;
    ASSERT_TRUE(parent.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 50, 50}, &parent, 5));
    ASSERT_TRUE(owned.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{20, 20, 80, 80}, &parent));
    auto watch = [&](int who) {
        // The hook leaves its handled flag false, so it only notes the two messages and the
        // windows are destroyed in the ordinary way.
        return [&order, who](std::uint32_t m, std::uintptr_t, std::intptr_t, bool&) -> std::intptr_t {
            if (m == WM_DESTROY || m == WM_NCDESTROY) order.push_back({who, m});
            return 0;
        };
    };
    parent.hook = watch(0);
    child.hook = watch(1);
    owned.hook = watch(2);
    // The handle is read while the window lives, to show later that a kept handle finds nothing
    // once the window is gone.
    const WindowHandle h = child.Handle();
    child.PostMessage(WM_USER + 1);
    child.SetTimer(1, 10);
    parent.DestroyWindow();
    EXPECT_FALSE(child.IsWindow());
    EXPECT_FALSE(owned.IsWindow());
    EXPECT_EQ(Window::FromHandle(h), nullptr);
    // The parent hears WM_DESTROY first and WM_NCDESTROY last. In between, its owned window goes
    // completely, then its child, so both can still reach the parent while they end.
    std::vector<std::pair<int, std::uint32_t>> expected{{0, WM_DESTROY},   {2, WM_DESTROY},
                                                        {2, WM_NCDESTROY}, {1, WM_DESTROY},
                                                        {1, WM_NCDESTROY}, {0, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(EventLoop::Instance().QueuedCount(), 0u);
    // 100 is well past the child's timer period of 10. The Recorder object outlives its window, so
    // its log, emptied first, would show a late timer or posted message.
    null_backend::AdvanceTime(100);
    child.log.clear();
    Pump();
    EXPECT_TRUE(child.log.empty());
}

TEST_F(WindowTest, ZOrderDecidesWindowFromPointAndOwnedWindowsStayAbove) {
    Recorder back, front, popup;
    ASSERT_TRUE(back.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    ASSERT_TRUE(front.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{100, 100, 300, 300}, nullptr));
    ASSERT_TRUE(popup.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{150, 0, 190, 40}, &back));
    Recorder child;
    ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{10, 10, 60, 60}, &back));
    // The point lies in both back and front; front was created later and so stands above.
    EXPECT_EQ(Window::WindowFromPoint({150, 150}), &front);
    EXPECT_EQ(Window::WindowFromPoint({20, 20}), &child);
    EXPECT_EQ(Window::WindowFromPoint({5, 5}), &back);
    EXPECT_EQ(Window::WindowFromPoint({500, 500}), nullptr);
    // Activation also raises: back now covers front at the same point, and its popup has to rise
    // again to stay above it.
    back.SetActiveWindow();
    EXPECT_EQ(Window::WindowFromPoint({150, 150}), &back);
    EXPECT_EQ(Window::WindowFromPoint({160, 10}), &popup) << "owned windows rise with their owner";
    child.ShowWindow(SW_HIDE);
    EXPECT_EQ(Window::WindowFromPoint({20, 20}), &back);
    // With no visible child at the point, the answer is the window itself, not null.
    EXPECT_EQ(back.ChildWindowFromPoint({20, 20}), &back);
}

TEST_F(WindowTest, ActivationMovesFocusAndHidingActivatesTheOwner) {
    Recorder frame, dialog, edit;
    ASSERT_TRUE(frame.CreateEx(0, "", kFrameStyle | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr));
    // Created without WS_VISIBLE, the dialog leaves the frame active until it is shown.
    ASSERT_TRUE(dialog.CreateEx(0, "", WS_POPUP | WS_CAPTION, Rect{50, 50, 250, 200}, &frame));
    ASSERT_TRUE(edit.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{5, 5, 100, 25}, &dialog));
    EXPECT_EQ(Window::GetActiveWindow(), &frame);
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(Window::GetActiveWindow(), &dialog);
    ASSERT_NE(frame.Last(WM_ACTIVATE), nullptr);
    EXPECT_EQ(frame.Last(WM_ACTIVATE)->wParam, WA_INACTIVE);
    edit.SetFocus();
    EXPECT_EQ(Window::GetFocus(), &edit);
    // WM_SETFOCUS names the window that loses the focus in wParam: the dialog held it itself since
    // its activation.
    EXPECT_EQ(edit.Last(WM_SETFOCUS)->wParam, dialog.Handle());
    // The focus is on a child of the dialog, not on the dialog, and must still leave with it when
    // the dialog is hidden.
    dialog.ShowWindow(SW_HIDE);
    EXPECT_EQ(Window::GetActiveWindow(), &frame);
    EXPECT_EQ(Window::GetFocus(), &frame);
    EXPECT_EQ(Window::GetForegroundWindow(), &frame);
    null_backend::SetFocused(false);
    EXPECT_EQ(Window::GetForegroundWindow(), nullptr) << "the desktop lost the keyboard";
    null_backend::SetFocused(true);

    frame.EnableWindow(false);
    EXPECT_FALSE(frame.IsWindowEnabled());
    EXPECT_EQ(Window::GetFocus(), nullptr);
    frame.EnableWindow(true);
}

TEST_F(WindowTest, PlacementRoundTripsAndKeepsDamagedRecordsOnTheDesktop) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", kFrameStyle | WS_VISIBLE, Rect{10, 10, 210, 160}, nullptr));
    WindowPlacement p;
    ASSERT_TRUE(w.GetWindowPlacement(p));
    // 44 is the byte size of the Win32 placement record. The length marks a record as valid, and a
    // different one is refused further down.
    EXPECT_EQ(p.length, 44u);
    EXPECT_EQ(p.showCmd, std::uint32_t(SW_SHOWNORMAL));
    EXPECT_EQ(p.normalPosition, (Rect{10, 10, 210, 160}));

    p.normalPosition = Rect{100, 50, 400, 250};
    p.showCmd = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(w.SetWindowPlacement(p));
    EXPECT_TRUE(w.IsZoomed());
    EXPECT_EQ(w.GetWindowRect(), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(w.Last(WM_SIZE)->wParam, SIZE_MAXIMIZED);
    WindowPlacement q;
    w.GetWindowPlacement(q);
    EXPECT_EQ(q.showCmd, std::uint32_t(SW_SHOWMAXIMIZED));
    // The normal position is the restored rectangle, kept apart from the maximised one; otherwise
    // saving a maximised window would lose its size.
    EXPECT_EQ(q.normalPosition, (Rect{100, 50, 400, 250}));
    w.ShowWindow(SW_RESTORE);
    EXPECT_EQ(w.GetWindowRect(), (Rect{100, 50, 400, 250}));

    WindowPlacement bad = q;
    bad.length = 40;
    EXPECT_FALSE(w.SetWindowPlacement(bad));
    // A rectangle off the desktop keeps its size and is moved until 32 pixels show. In the first
    // case left becomes 800 - 32 = 768 and top 600 - 32 = 568; in the second the right edge comes
    // to 32, so left is 32 - 300 = -268, and top is never above 0.
    struct Case {
        Rect stored;
        Rect expected;
    } cases[] = {
        {{5000, 5000, 5300, 5200}, {800 - 32, 600 - 32, 800 - 32 + 300, 600 - 32 + 200}},
        {{-900, -50, -600, 150}, {32 - 300, 0, 32, 200}},
        {{10, 10, 9000, 9000}, {0, 0, 800, 600}},  // larger than the desktop: fitted to it
        {{50, 50, 40, 40}, {100, 50, 400, 250}},   // inverted: the current size stays
    };
    for (const auto& c : cases) {
        WindowPlacement s;
        s.normalPosition = c.stored;
        ASSERT_TRUE(w.SetWindowPlacement(s));
        EXPECT_EQ(w.GetWindowRect(), c.expected) << c.stored.left << "," << c.stored.top;
        // Each case starts from the same rectangle, which the inverted one relies on, as it
        // expects the window to stay exactly there.
        w.MoveWindow(Rect{100, 50, 400, 250});
    }
}

TEST_F(WindowTest, CenteringTextAndDialogItems) {
    Recorder owner, box, item;
    ASSERT_TRUE(owner.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{100, 100, 500, 400}, nullptr));
    ASSERT_TRUE(box.CreateEx(0, "", WS_POPUP, Rect{0, 0, 100, 50}, &owner));
    box.CenterWindow();
    // The owner's middle is (300, 250), so a box of 100 by 50 starts at 300 - 50 = 250 and 250 -
    // 25 = 225. Around the desktop's middle, (400, 300), the same sum gives 350 and 275.
    EXPECT_EQ(box.GetWindowRect(), (Rect{250, 225, 350, 275}));
    owner.ShowWindow(SW_HIDE);
    box.CenterWindow();
    EXPECT_EQ(box.GetWindowRect(), (Rect{350, 275, 450, 325})) << "a hidden owner: the desktop";
    ASSERT_TRUE(item.CreateEx(0, "", WS_CHILD, Rect{0, 0, 10, 10}, &box, 1091));
    EXPECT_EQ(box.GetDlgItem(1091), &item);
    EXPECT_EQ(box.GetDlgItem(1092), nullptr);
    const std::string text = "Caf\xE9 \x80";  // Windows-1252 bytes stay as they are
    box.SetWindowText(text);
    EXPECT_EQ(box.GetWindowText(), text);
    char buffer[5];
    // The size passed includes the terminator, so 5 bytes hold 4 characters of the 6, and the
    // count returned leaves the terminator out.
    EXPECT_EQ(box.SendMessage(WM_GETTEXT, sizeof buffer, reinterpret_cast<std::intptr_t>(buffer)), 4);
    EXPECT_STREQ(buffer, "Caf\xE9");
}

TEST_F(WindowTest, MinimisedWindowsAreNotUnderThePointer) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", kFrameStyle | WS_VISIBLE, Rect{0, 0, 300, 300}, nullptr));
    w.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(w.IsIconic());
    EXPECT_EQ(Window::WindowFromPoint({50, 50}), nullptr);
    // No other window is there to take over, so minimising leaves none active.
    EXPECT_EQ(Window::GetActiveWindow(), nullptr);
    w.ShowWindow(SW_RESTORE);
    EXPECT_EQ(Window::WindowFromPoint({50, 50}), &w);
    EXPECT_EQ(w.GetWindowRect(), (Rect{0, 0, 300, 300}));
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

TEST_F(WindowTest, DesktopSizeComesFromTheEnvironmentOrTheCallAndKeepsWindowsOnIt) {
    EXPECT_EQ(GetDesktopSize(), (Size{800, 600}));
    struct Case {
        const char* value;
        Size expected;
    } cases[] = {{"1024x768", {1024, 768}},
                 {"640x480", {640, 480}},
                 {"wide", {800, 600}},
                 {"10x10", {800, 600}},
                 {"800x600x2", {800, 600}},
                 {"99999x480", {800, 600}},
                 {"99999999999999x480", {800, 600}},
                 {"-640x480", {800, 600}}};
    // The variable is read when the window system starts, so each value needs a shutdown before it
    // and a start after it. Text that is malformed, negative, too small, too large or too long for
    // a number gives the default size.
    for (const auto& c : cases) {
        ShutdownWindowSystem();
        setenv("PLATFORM_DESKTOP_SIZE", c.value, 1);
        StartWindowSystem();
        EXPECT_EQ(GetDesktopSize(), c.expected) << c.value;
        EXPECT_EQ(DesktopSurface().Width(), c.expected.cx);
    }
    // The running system keeps the size of the last case, a rejected value, so the windows below
    // open on 800 by 600.
    unsetenv("PLATFORM_DESKTOP_SIZE");
    Recorder w, full;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{700, 500, 800, 560}, nullptr));
    ASSERT_TRUE(
        full.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE, Rect{0, 0, 10, 10}, nullptr));
    SetDesktopSize(Size{640, 480});
    EXPECT_EQ(GetDesktopSize(), (Size{640, 480}));
    // The window keeps its size of 100 by 60 and moves until 32 pixels show each way: left is 640
    // - 32 = 608 and top 480 - 32 = 448.
    EXPECT_EQ(w.GetWindowRect(), (Rect{608, 448, 708, 508})) << "kept reachable";
    EXPECT_EQ(full.GetWindowRect(), (Rect{0, 0, 640, 480})) << "maximised windows follow";
}

TEST_F(WindowTest, OversizedRectanglesAreClampedBeforeAnyPixelsAreKept) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 2000000000, 50}, nullptr));
    EXPECT_EQ(w.GetWindowRect().Width(), 8192);
    // The width asked for, 4000000000, does not fit a 32-bit int. The left edge is held at -(1 <<
    // 24) and the width at 8192, so later sums on the rectangle stay in range.
    w.MoveWindow(Rect{-2000000000, 0, 2000000000, 10});
    EXPECT_EQ(w.GetWindowRect(), (Rect{-(1 << 24), 0, -(1 << 24) + 8192, 10}));
    // Read as a signed 32-bit number this period would be -1, a time already past.
    w.SetTimer(1, 0xFFFFFFFF);
    null_backend::AdvanceTime(1000);
    Message m;
    EXPECT_FALSE(PeekMessage(m, kNoWindow, WM_TIMER, WM_TIMER)) << "a longest timer is not due at once";
}

TEST_F(WindowTest, ClipboardTextRoundTripsInWindows1252) {
    // Byte 0x80 is a printable character in Windows-1252 but a control code in Latin-1, so it
    // shows which of the two the conversion uses.
    SetClipboardText("na\xEFve \x80");
    EXPECT_EQ(GetClipboardText(), "na\xEFve \x80");
}

}  // namespace
}  // namespace window_test
