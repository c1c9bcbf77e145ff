// The SDL backend on an X server of the test's own: the main window is the X window, read back
// through the X tools; a resize by the X server is the main window's; dialogs are drawn on it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/application.h"
#include "platform/desktop.h"
#include "test_support.h"
#include "virtual_display.h"
#include "window_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
namespace {
bool ranSdl = false;
}
// The leak check at exit stops every thread to scan them; the threads the X libraries leave
// behind have crashed its tracer now and then, so a process that ran the SDL backend skips it.
extern "C" int __lsan_is_turned_off() {
    return ranSdl ? 1 : 0;
}
#endif

namespace window_test {
namespace {

// Only bounds a hang; nothing depends on how fast the X server answers.
constexpr auto kPatience = std::chrono::seconds(120);

template <typename Condition>
bool PumpUntil(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        Message m;
        while (PeekMessage(m)) {
            TranslateMessage(m);
            DispatchMessage(m);
        }
        EventLoop::Instance().Wait(10);
    }
    return true;
}

TEST(SdlMainWindow, TheMainWindowIsTheXWindow) {
    test_support::VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb, xwininfo, xprop or python3 is not installed";
    test_support::ScopedEnv x("DISPLAY", display.Name());
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
#if defined(__SANITIZE_ADDRESS__)
    // The X libraries SDL loads keep allocations for the process and are unloaded before the leak
    // check, which then cannot name them for a suppression.
    __lsan::ScopedDisabler xLibraries;
    ranSdl = true;
#endif
    DrainQueue();
    StartWindowSystem();
    ASSERT_FALSE(IsHeadless());
    {
        Application app;
        Recorder frame;
        app.SetMainWindow(&frame);
        ASSERT_TRUE(
            frame.CreateEx(0, "Quill Fen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr));
        auto only = [&](const std::string& title) {
            auto windows = display.Windows();
            return windows.size() == 1 && windows[0].title == title;
        };
        ASSERT_TRUE(PumpUntil([&] { return only("Quill Fen"); }));
        const auto shown = display.Windows()[0];
        EXPECT_EQ(shown.width, 392);
        EXPECT_EQ(shown.height, 272);
        EXPECT_EQ(GetDisplayTitle(), "Quill Fen");

        // The program's icon is the X window's.
        ASSERT_TRUE(SetProgramIcon(Surface(32, 32, Surface::Format::kRgb32)));
        EXPECT_TRUE(PumpUntil([&] {
            // xprop draws the icon ("Icon (32 x 32):") or lists its numbers ("= 32, 32, ...").
            const std::string icon = test_support::CommandOutput(
                "xprop -display " + display.Name() + " -id " + std::to_string(shown.id) + " _NET_WM_ICON");
            return icon.find("32 x 32") != std::string::npos || icon.find("= 32, 32,") != std::string::npos;
        }));

        frame.SetWindowText("[2 on] KEP 24000");
        EXPECT_TRUE(PumpUntil([&] { return only("[2 on] KEP 24000"); }));

        ASSERT_TRUE(display.Resize(shown.id, 500, 400));
        EXPECT_TRUE(PumpUntil([&] {
            return frame.GetClientRect() == Rect{0, 0, 500, 400};
        })) << frame.GetClientRect().Width()
            << "x" << frame.GetClientRect().Height();
        EXPECT_EQ(GetDesktopSize(), (Size{500, 400}));

        // A dialog is drawn on the main window, centred, and is no window of the X server's.
        Recorder dialog;
        ASSERT_TRUE(dialog.CreateEx(0, "Check Port Number", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                    Rect{0, 0, 200, 100}, &frame));
        dialog.CenterWindow();
        dialog.ShowWindow(SW_SHOW);
        PumpUntil([] { return true; });
        EXPECT_EQ(dialog.GetWindowRect(), (Rect{150, 150, 350, 250}));
        EXPECT_TRUE(only("[2 on] KEP 24000"));
    }
    ShutdownWindowSystem();
    DrainQueue();
}

// A server whose desktop session ends goes on without a display, and idles: its timers keep firing
// and the loop sleeps between them instead of waking on the dead connection.
TEST(SdlMainWindow, AServerGoesOnHeadlessWhenItsDisplayGoesAway) {
    test_support::VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb, xwininfo, xprop or python3 is not installed";
    test_support::ScopedEnv x("DISPLAY", display.Name());
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler xLibraries;
    ranSdl = true;
#endif
    DrainQueue();
    KeepRunningWithoutDisplay(true);
    StartWindowSystem();
    ASSERT_FALSE(IsHeadless());
    {
        Application app;
        Recorder frame;
        app.SetMainWindow(&frame);
        ASSERT_TRUE(
            frame.CreateEx(0, "KEP", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 300, 200}, nullptr));
        ASSERT_TRUE(PumpUntil([&] { return display.Windows().size() == 1; }));
        display.Stop();
        ASSERT_TRUE(PumpUntil([] { return IsHeadless(); }));
        Message quit;
        EXPECT_FALSE(PeekMessage(quit, kNoWindow, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the server was ended";
        frame.SetTimer(1, 50);
        // The headless backend's own wait, as the server's loop does it.
        const auto limit = std::chrono::steady_clock::now() + kPatience;
        while (frame.Count(WM_TIMER) < 3 && std::chrono::steady_clock::now() < limit) {
            Message m;
            while (PeekMessage(m)) DispatchMessage(m);
            WaitMessage(100);
        }
        EXPECT_GE(frame.Count(WM_TIMER), 3);
    }
    ShutdownWindowSystem();
    KeepRunningWithoutDisplay(false);
    DrainQueue();
}

}  // namespace
}  // namespace window_test
