// The SDL backend on an X server of the test's own: the main window is the X window, read back
// through the X tools; a resize by the X server is the main window's; dialogs are drawn on it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/screen_places.h"
#include "runs_alone.h"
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

// The window manager has taken the display once it names its check window on the root.
bool WindowManagerIsUp(const test_support::VirtualDisplay& display) {
    return PumpUntil([&] {
        return test_support::CommandOutput("xprop -display " + display.Name() +
                                           " -root _NET_SUPPORTING_WM_CHECK")
                   .find("window id") != std::string::npos;
    });
}

// A program that ends (exit) with its window still open: the backend's close at exit still finds
// the event loop it watched the display through, so the program ends with its own status.
TEST(SdlMainWindow, AProgramThatEndsWithItsWindowOpenEndsCleanly) {
    test_support::VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb, xwininfo, xprop or python3 is not installed";
    test_support::ScopedEnv x("DISPLAY", display.Name());
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
#if defined(__SANITIZE_ADDRESS__)
    ranSdl = true;
#endif
    // A fresh process, so that the window system is made before anything else of the platform.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartWindowSystem();
            Application app;
            Recorder frame;
            app.SetMainWindow(&frame);
            if (!frame.CreateEx(0, "Quill Fen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 400, 300},
                                nullptr))
                std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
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
    if (!test_support::RunsAlone())
        GTEST_SKIP() << "needs a process of its own: the display libraries keep the lost display's state, "
                        "and a later display in the same process never answers them";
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

// A display that never answers: the program runs headless and says so, rather than settling for a
// window drawn nowhere that would look opened to every caller.
TEST(SdlMainWindow, ADisplayThatNeverAnswersLeavesTheProgramHeadless) {
    test_support::ScopedEnv x("DISPLAY", ":4093");
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
#if defined(__SANITIZE_ADDRESS__)
    ranSdl = true;
#endif
    DrainQueue();
    StartWindowSystem();
    EXPECT_TRUE(IsHeadless());
    ShutdownWindowSystem();
    DrainQueue();
}

// Without a window manager the display puts every new window at the same place; a second program
// opens a step off a live first one's, which its place file says (as the first writes it).
TEST(SdlMainWindow, ASecondProgramOpensOffTheFirstsPlace) {
    test_support::VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb, xwininfo, xprop or python3 is not installed";
    test_support::TempDir runtime;
    test_support::ScopedEnv x("DISPLAY", display.Name());
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
    test_support::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.Path());
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler xLibraries;
    ranSdl = true;
#endif
    auto shownAt = [&](const char* title) {
        DrainQueue();
        StartWindowSystem();
        std::optional<test_support::VirtualDisplay::TopWindow> shown;
        {
            Application app;
            Recorder frame;
            app.SetMainWindow(&frame);
            if (frame.CreateEx(0, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr) &&
                PumpUntil([&] {
                    ComposeDesktop();  // as the message loop does: the first picture shows the window
                    auto windows = display.Windows();
                    return windows.size() == 1 && windows[0].title == title;
                }))
                shown = display.Windows()[0];
        }
        ShutdownWindowSystem();
        DrainQueue();
        return shown;
    };
    const auto alone = shownAt("First");
    ASSERT_TRUE(alone);

    // The first program is still running where it opened.
    ScreenPlaces first(ScreenPlacesFolder("x11" + display.Name()));
    ASSERT_TRUE(first.Join());
    first.Record(Rect{alone->x, alone->y, alone->x + alone->width, alone->y + alone->height});
    const auto second = shownAt("Second");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->x, alone->x + 32);
    EXPECT_EQ(second->y, alone->y + 32);
}

// Under a window manager, the place kept at exit is where the next start opens: the window's inside,
// not its frame, lands on the kept place (else each start opens a caption's height lower).
TEST(SdlMainWindow, AKeptPlaceIsWhereTheNextStartOpensUnderAWindowManager) {
    test_support::VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb, xwininfo, xprop or python3 is not installed";
    if (!display.Start({"openbox"})) GTEST_SKIP() << "openbox is not installed";
    test_support::TempDir runtime;
    test_support::ScopedEnv x("DISPLAY", display.Name());
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
    test_support::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.Path());
    ASSERT_TRUE(WindowManagerIsUp(display));
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler xLibraries;
    ranSdl = true;
#endif
    // One start of the program: the place it is given, and the one it keeps when it ends.
    auto start = [&](const Rect& place) {
        DrainQueue();
        StartWindowSystem();
        std::optional<Rect> kept;
        {
            Application app;
            Recorder frame;
            app.SetMainWindow(&frame);
            WindowPlacement p;
            p.normalPosition = place;
            int left = 0, top = 0;
            const bool placed =
                frame.CreateEx(0, "Quill Fen", WS_OVERLAPPEDWINDOW, Rect{0, 0, 400, 300}, nullptr) &&
                frame.SetWindowPlacement(p);
            if (placed) frame.ShowWindow(SW_SHOW);
            if (placed && PumpUntil([&] {
                    ComposeDesktop();
                    return display.ScreenOrigin("Quill Fen", left, top) && left == place.left &&
                           top == place.top;
                })) {
                WindowPlacement now;
                if (frame.GetWindowPlacement(now)) kept = now.normalPosition;
            }
        }
        ShutdownWindowSystem();
        DrainQueue();
        return kept;
    };
    const Rect place{200, 150, 600, 450};
    const auto kept = start(place);
    ASSERT_TRUE(kept) << "the window's inside never reached the place it was given";
    EXPECT_EQ(*kept, place);
    const auto again = start(*kept);
    ASSERT_TRUE(again) << "the next start did not open where the last one ended";
    EXPECT_EQ(*again, place);
}

// Under a window manager, with another program's window in front: the click that brings the game's
// window forward is also the game's click.
TEST(SdlMainWindow, TheClickThatActivatesTheWindowAlsoActs) {
    test_support::VirtualDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb, xwininfo, xprop or python3 is not installed";
    if (test_support::CommandOutput("command -v xmessage").empty())
        GTEST_SKIP() << "xmessage is not installed";
    if (!display.Start({"openbox"})) GTEST_SKIP() << "openbox is not installed";
    test_support::TempDir runtime;
    test_support::ScopedEnv x("DISPLAY", display.Name());
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
    test_support::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.Path());
    ASSERT_TRUE(WindowManagerIsUp(display));
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler xLibraries;
    ranSdl = true;
#endif
    DrainQueue();
    StartWindowSystem();
    {
        Application app;
        Recorder frame;
        app.SetMainWindow(&frame);
        ASSERT_TRUE(
            frame.CreateEx(0, "Quill Fen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr));
        int left = 0, top = 0;
        ASSERT_TRUE(PumpUntil([&] {
            ComposeDesktop();
            return Window::GetForegroundWindow() == &frame && display.ScreenOrigin("Quill Fen", left, top);
        }));
        // Another program opens in the top left corner and takes the keyboard.
        ASSERT_TRUE(display.Start({"xmessage", "-geometry", "+0+0", "elsewhere"}));
        ASSERT_TRUE(PumpUntil([&] { return Window::GetForegroundWindow() == nullptr; }));
        const int before = frame.Count(WM_LBUTTONDOWN);
        const Rect client = frame.GetClientRect();
        ASSERT_TRUE(display.ScreenOrigin("Quill Fen", left, top));
        ASSERT_TRUE(display.Click(left + client.Width() / 2, top + client.Height() / 2));
        EXPECT_TRUE(PumpUntil([&] { return frame.Count(WM_LBUTTONDOWN) > before; })) << "the click was lost";
        EXPECT_TRUE(PumpUntil([&] { return Window::GetForegroundWindow() == &frame; }));
    }
    ShutdownWindowSystem();
    DrainQueue();
}

}  // namespace
}  // namespace window_test
