// The application's main window is the system's window: its caption is the display's title, its
// size the desktop's both ways, the window manager minimises and closes it, and the windows drawn
// on it keep their frames and open centred on it.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/null_backend.h"
#include "test_support.h"
#include "window_fixture.h"

namespace window_test {
namespace {

constexpr Rect kFrameRect{0, 0, 400, 300};
// What the drawn thick frame and caption took from that rectangle.
constexpr Size kFrameClient{392, 272};
constexpr Point kLeastSize{200, 150};

class MainWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        frame.hook = [](std::uint32_t m, std::uintptr_t, std::intptr_t l, bool&) -> std::intptr_t {
            if (m == WM_GETMINMAXINFO) reinterpret_cast<MinMaxInfo*>(l)->minTrackSize = kLeastSize;
            return 0;
        };
    }
    // As the client does it: the main window is named before it is created.
    void CreateMain() {
        app.SetMainWindow(&frame);
        ASSERT_TRUE(frame.CreateEx(0, "Quill Fen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kFrameRect, nullptr));
        Pump();
    }
    Application app;
    Recorder frame;
};

TEST_F(MainWindowTest, CaptionSizeAndSmallestSizeAreTheSystemWindows) {
    CreateMain();
    EXPECT_EQ(GetDisplayTitle(), "Quill Fen");
    EXPECT_EQ(GetDesktopSize(), kFrameClient) << "the layout keeps the client size it was made for";
    EXPECT_EQ(frame.GetWindowRect(), (Rect{0, 0, kFrameClient.cx, kFrameClient.cy}));
    EXPECT_EQ(frame.GetClientRect(), (Rect{0, 0, kFrameClient.cx, kFrameClient.cy}));
    EXPECT_EQ(GetDisplayMinimumSize(), (Size{kLeastSize.x, kLeastSize.y}));
    // No drawn caption or close box: every point is the client's.
    for (Point p :
         {Point{1, 1}, Point{kFrameClient.cx - 6, 8}, Point{kFrameClient.cx - 1, kFrameClient.cy - 1}})
        EXPECT_EQ(frame.SendMessage(WM_NCHITTEST, 0, MakeLParam(p.x, p.y)), HTCLIENT) << p.x << "," << p.y;
    // The caption's text (in the program's code page) follows on the display.
    frame.SetWindowText("[2 on] KEP 24000 \xe9");
    EXPECT_EQ(GetDisplayTitle(), "[2 on] KEP 24000 \xc3\xa9");
    EXPECT_EQ(frame.GetWindowText(), "[2 on] KEP 24000 \xe9");
}

TEST_F(MainWindowTest, ResizingEitherWindowResizesTheOther) {
    CreateMain();
    frame.log.clear();
    null_backend::ResizeDisplay(Size{640, 480});
    Pump();
    EXPECT_EQ(frame.GetClientRect(), (Rect{0, 0, 640, 480}));
    EXPECT_EQ(GetDesktopSize(), (Size{640, 480}));
    ASSERT_NE(frame.Last(WM_SIZE), nullptr);
    EXPECT_EQ(PointOf(frame.Last(WM_SIZE)->lParam), (Point{640, 480}));
    // The program's own resize is the system window's; where it asks to go stays the desktop corner.
    frame.MoveWindow(Rect{50, 60, 550, 460});
    EXPECT_EQ(GetDesktopSize(), (Size{500, 400}));
    EXPECT_EQ(frame.GetWindowRect(), (Rect{0, 0, 500, 400}));
}

// What the program stores at its end and gives back at its next start is where the system window
// stood on the screen and its size; a place off every screen comes back whole on one.
TEST_F(MainWindowTest, ThePlacementIsTheSystemWindowsPlaceOnTheScreen) {
    CreateMain();
    WindowPlacement stored;
    stored.normalPosition = Rect{300, 200, 940, 680};
    ASSERT_TRUE(frame.SetWindowPlacement(stored));
    EXPECT_EQ(GetDesktopSize(), (Size{640, 480}));
    WindowPlacement read;
    ASSERT_TRUE(frame.GetWindowPlacement(read));
    EXPECT_EQ(read.normalPosition, stored.normalPosition);

    stored.normalPosition = Rect{5000, -300, 5640, 180};
    ASSERT_TRUE(frame.SetWindowPlacement(stored));
    ASSERT_TRUE(frame.GetWindowPlacement(read));
    EXPECT_EQ(read.normalPosition.Width(), 640);
    EXPECT_GE(read.normalPosition.left, 0);
    EXPECT_GE(read.normalPosition.top, 0);
    EXPECT_LT(read.normalPosition.left, 1920 - 600) << "the window stays on the screen";
}

TEST_F(MainWindowTest, DialogsOpenCentredOnItAndKeepTheirDrawnFrames) {
    CreateMain();
    null_backend::ResizeDisplay(Size{600, 400});
    Pump();
    Recorder dialog;
    ASSERT_TRUE(dialog.CreateEx(0, "Check Port Number", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                Rect{0, 0, 200, 100}, &frame));
    dialog.CenterWindow();
    dialog.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_EQ(dialog.GetWindowRect(), (Rect{200, 150, 400, 250}));
    EXPECT_EQ(dialog.SendMessage(WM_NCHITTEST, 0, MakeLParam(260, 160)), HTCAPTION);
    EXPECT_EQ(GetDisplayTitle(), "Quill Fen") << "a dialog's caption is drawn, not the display's";
    // A smaller system window keeps the dialog reachable on it.
    null_backend::ResizeDisplay(Size{240, 160});
    Pump();
    EXPECT_LE(dialog.GetWindowRect().left, 240 - 32);
}

TEST_F(MainWindowTest, TheWindowManagerMinimisesRestoresAndCloses) {
    CreateMain();
    null_backend::ChangeDisplay(null_backend::DisplayAction::kMinimize);
    Pump();
    EXPECT_TRUE(frame.IsIconic());
    null_backend::ChangeDisplay(null_backend::DisplayAction::kRestore);
    Pump();
    EXPECT_FALSE(frame.IsIconic());
    EXPECT_EQ(frame.GetClientRect(), (Rect{0, 0, kFrameClient.cx, kFrameClient.cy}));
    frame.log.clear();
    null_backend::CloseDisplay();
    EXPECT_FALSE(Pump()) << "closing the main window ends the program's loop";
    EXPECT_EQ(frame.Count(WM_CLOSE), 1);
    EXPECT_FALSE(frame.IsWindow());
    EXPECT_EQ(app.MainWindow(), nullptr);
}

TEST_F(MainWindowTest, AWindowMadeMainAfterItsCreationKeepsItsClientSize) {
    // As the server does it with its dialog.
    ASSERT_TRUE(frame.CreateEx(0, "KEP", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                               Rect{30, 40, 330, 240}, nullptr));
    const Rect client = frame.GetClientRect();
    app.SetMainWindow(&frame);
    Pump();
    EXPECT_EQ(frame.GetClientRect(), client);
    EXPECT_EQ(GetDesktopSize(), (Size{client.Width(), client.Height()}));
    EXPECT_EQ(frame.GetWindowRect().left, 0);
    EXPECT_EQ(GetDisplayTitle(), "KEP");
}

TEST_F(MainWindowTest, TheProgramsIconGoesToTheDisplay) {
    CreateMain();
    EXPECT_FALSE(DisplayHasIcon());
    test_support::TempDir dir;
    EXPECT_FALSE(SetProgramIconFromFile(dir / "missing.png"));
    EXPECT_FALSE(DisplayHasIcon());
    Surface icon(32, 32, Surface::Format::kRgb32);
    EXPECT_TRUE(SetProgramIcon(icon));
    EXPECT_TRUE(DisplayHasIcon());
}

TEST(MainWindowDisplay, AProgramThatNeedsADisplayEndsAtOnceWithoutOne) {
    struct Client : Application {
        bool NeedsDisplay() const override { return true; }
        bool InitInstance() override {
            started = true;
            return true;
        }
        bool started = false;
    };
    {
        test_support::ScopedEnv backend("PLATFORM_BACKEND", "");
        test_support::ScopedEnv display("DISPLAY", "");
        test_support::ScopedEnv wayland("WAYLAND_DISPLAY", "");
        Client app;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app.Main(0, nullptr), kNoDisplayExitCode);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "no display: set DISPLAY, or PLATFORM_BACKEND=null for a headless run\n");
        EXPECT_FALSE(app.started);
    }
    // Chosen on purpose, the headless backend runs it.
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "null");
    test_support::ScopedEnv run("PLATFORM_NULL_RUN_MS", "0");
    Client app;
    EXPECT_EQ(app.Main(0, nullptr), 0);
    EXPECT_TRUE(app.started);
}

}  // namespace
}  // namespace window_test
