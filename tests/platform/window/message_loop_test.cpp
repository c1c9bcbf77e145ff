/*
 * Exercises the message queue, timers, modal loops, idle rounds and message maps of the window
 * system, mostly on a virtual clock, so elapsed times are compared exactly. Most tests give
 * Recorder windows a hook that reacts to a message, run PeekMessage, GetMessage, RunModalLoop or
 * an application's Run, then check the windows' logs and counts. Time moves when a test advances
 * it or when a blocking wait runs it on to the next deadline. Where an application is used,
 * InitInstance must come before Run, because it creates the windows and queues the message or
 * timer that will end the loop.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/application.h"
#include "platform/frame_window.h"
#include "window_fixture.h"

namespace window_test {
namespace {

// Lies in the range from WM_USER up, so the test can tell its own posts from the system's messages
// in the same queue.
constexpr std::uint32_t kWorkerMessage = WM_USER + 0x64;

TEST_F(WindowTest, PostsFromAnotherThreadArriveInOrderAndWakeTheWait) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    constexpr int kCount = 200;
    // The worker gets a copy of the handle, not the window, so it posts without touching the
    // Recorder, whose log the main thread is filling.
    std::thread worker([h = w.Handle()] {
        for (int i = 0; i < kCount; ++i) Window::PostMessageTo(h, kWorkerMessage, std::uintptr_t(i), 0);
    });
    int received = 0;
    Message m;
    // GetMessage blocks when the queue is empty, so the loop finishes only if a post from the
    // worker wakes it. Other messages are dispatched too but not counted.
    while (received < kCount && GetMessage(m)) {
        DispatchMessage(m);
        if (m.id == kWorkerMessage) ++received;
    }
    // The join stands before the first ASSERT that could return, since destroying a std::thread
    // that is still joinable ends the program.
    worker.join();
    std::vector<std::uintptr_t> order;
    for (const auto& e : w.log)
        if (e.message == kWorkerMessage) order.push_back(e.wParam);
    // Asserted rather than expected, so that the indexing below stays in range.
    ASSERT_EQ(order.size(), std::size_t(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(order[i], std::uintptr_t(i));
}

// The queue holds 1 for a, then 2 and 3 for b (each above WM_USER). The peek for b sees 2 and
// leaves it, the range filter takes 3 from behind the others, and the unfiltered peeks then give 1
// and 2. The second sight of 2 proves that PM_NOREMOVE kept it.
TEST_F(WindowTest, PeekHonoursWindowAndRangeFiltersAndNoRemove) {
    Recorder a, b;
    ASSERT_TRUE(a.CreateEx(0, "", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    ASSERT_TRUE(b.CreateEx(0, "", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    a.PostMessage(WM_USER + 1);
    b.PostMessage(WM_USER + 2);
    b.PostMessage(WM_USER + 3);
    Message m;
    ASSERT_TRUE(PeekMessage(m, b.Handle(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.id, WM_USER + 2);
    ASSERT_TRUE(PeekMessage(m, kNoWindow, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.window, b.Handle());
    ASSERT_TRUE(PeekMessage(m, kNoWindow, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.id, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(m, kNoWindow, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.id, WM_USER + 2);
    EXPECT_FALSE(PeekMessage(m, kNoWindow, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, TimersFireByTheTickAndStopWhenKilled) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP, Rect{0, 0, 10, 10}, nullptr));
    EXPECT_EQ(w.SetTimer(22, 100), 22u);
    EXPECT_EQ(w.SetTimer(0, 100), 0u) << "id 0 is refused";
    Message m;
    EXPECT_FALSE(PeekMessage(m));
    // One millisecond short of the interval must give nothing; the next millisecond makes the
    // timer due at exactly 100.
    null_backend::AdvanceTime(99);
    EXPECT_FALSE(PeekMessage(m));
    null_backend::AdvanceTime(1);
    ASSERT_TRUE(PeekMessage(m, kNoWindow, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.id, WM_TIMER);
    ASSERT_TRUE(PeekMessage(m)) << "no-remove leaves the timer due";
    EXPECT_EQ(m.wParam, 22u);
    EXPECT_FALSE(PeekMessage(m)) << "removing restarts the interval";
    // Blocking waits let the virtual clock run to the next deadline.
    for (int i = 0; i < 3; ++i) {
        // Nothing advances the clock here, so each pass returns only because the wait itself moved
        // time on by one interval.
        ASSERT_TRUE(GetMessage(m));
        EXPECT_EQ(m.id, WM_TIMER);
    }
    // The first call finds the timer and the second has nothing left to kill, which the return
    // values tell apart.
    EXPECT_TRUE(w.KillTimer(22));
    EXPECT_FALSE(w.KillTimer(22));
    // Ten intervals go by, so a timer that had survived would show up in the peek.
    null_backend::AdvanceTime(1000);
    EXPECT_FALSE(PeekMessage(m));
}

// A frame with the game's 100 ms timer; a dialog whose own timer ends its modal loop.
TEST_F(WindowTest, TimersKeepFiringInsideAModalLoopWithTheOwnerDisabled) {
    Recorder frame, dialog;
    ASSERT_TRUE(frame.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 300, 200}, nullptr));
    ASSERT_TRUE(dialog.CreateEx(0, "", WS_POPUP | WS_CAPTION | WS_VISIBLE, Rect{20, 20, 120, 120}, &frame));
    // Ticks fall at 100, 200, 300, 400 and 500 before the dialog's timer ends the loop at 550,
    // hence the count of 5. Since 550 is no multiple of 100, the two timers are never due
    // together.
    frame.SetTimer(22, 100);
    dialog.SetTimer(1, 550);
    bool ownerDisabledInside = false;
    dialog.hook = [&](std::uint32_t m, std::uintptr_t, std::intptr_t, bool& handled) -> std::intptr_t {
        if (m == WM_TIMER) {
            // Read inside the handler, because the owner is enabled again by the time RunModalLoop
            // has returned.
            ownerDisabledInside = !frame.IsWindowEnabled();
            // The 7 given here is what RunModalLoop returns.
            dialog.EndModalLoop(7);
            handled = true;
        }
        return 0;
    };
    EXPECT_EQ(dialog.RunModalLoop(), 7);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_EQ(frame.Count(WM_TIMER), 5);
}

TEST_F(WindowTest, ModalLoopEndsWhenItsWindowIsDestroyed) {
    Recorder owner;
    ASSERT_TRUE(owner.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 100}, nullptr));
    // DestroyWindow ends the window but not this object, which must outlive the RunModalLoop
    // running on it; it is deleted once that call is back.
    auto* box = new Recorder;
    ASSERT_TRUE(box->CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 50, 50}, &owner));
    box->SetTimer(1, 10);
    box->hook = [box](std::uint32_t m, std::uintptr_t, std::intptr_t, bool&) -> std::intptr_t {
        if (m == WM_TIMER) box->DestroyWindow();
        return 0;
    };
    // The loop had no result from EndModalLoop, so -1 marks an end that came from outside.
    EXPECT_EQ(box->RunModalLoop(), -1);
    delete box;
    EXPECT_TRUE(owner.IsWindowEnabled());
    // The owner must be enabled and active again although the modal window vanished from within
    // its own loop.
    EXPECT_EQ(Window::GetActiveWindow(), &owner);
}

// The application's loop, a message box inside a dialog, and a quit posted from the innermost.
class QuitApp : public Application {
public:
    Recorder frame, dialog, box;
    // Both start at 0, so a -1 found later must have come from a modal loop.
    int dialogResult = 0, boxResult = 0;

    // Only the hooks and the first message are set up here. The dialog and the box are created
    // later, when Run dispatches WM_USER to the frame.
    bool InitInstance() override {
        if (!frame.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 300, 200}, nullptr))
            return false;
        SetMainWindow(&frame);
        frame.hook = [this](std::uint32_t m, std::uintptr_t, std::intptr_t, bool& handled) -> std::intptr_t {
            if (m != WM_USER) return 0;
            handled = true;
            dialog.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{10, 10, 100, 100}, &frame);
            // Posted before the modal loop starts, so that this loop, and not the application's,
            // dispatches it and opens the box one level deeper.
            dialog.PostMessage(WM_USER);
            dialogResult = dialog.RunModalLoop();
            return 0;
        };
        dialog.hook = [this](std::uint32_t m, std::uintptr_t, std::intptr_t, bool& handled) -> std::intptr_t {
            if (m != WM_USER) return 0;
            handled = true;
            box.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{20, 20, 60, 60}, &dialog);
            // The quit is already waiting when the box's loop starts, so the innermost of the
            // three loops meets it first.
            PostQuitMessage(3);
            boxResult = box.RunModalLoop();
            return 0;
        };
        frame.PostMessage(WM_USER);
        return true;
    }
};

// The quit code 3 has to pass through each level: the box's loop gives -1, the dialog's loop then
// gives -1, and Run returns 3. Each modal loop must also enable its owner again on the way out,
// the dialog for the box and the frame for the dialog.
TEST_F(WindowTest, QuitEndsEveryNestedLoopInTurn) {
    QuitApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.Run(), 3);
    EXPECT_EQ(app.boxResult, -1);
    EXPECT_EQ(app.dialogResult, -1);
    EXPECT_TRUE(app.frame.IsWindowEnabled());
    EXPECT_TRUE(app.dialog.IsWindowEnabled());
}

// Idle rounds run while nothing waits, until OnIdle asks for no more; a message starts them over.
TEST_F(WindowTest, TheDefaultLoopIdlesThenSleepsUntilTheNextMessage) {
    struct App : Application {
        Recorder frame;
        std::vector<long> idle;
        bool InitInstance() override {
            frame.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 100}, nullptr);
            frame.SetTimer(1, 100);
            frame.hook = [this](std::uint32_t m, std::uintptr_t, std::intptr_t, bool&) -> std::intptr_t {
                // The Recorder has logged the message before its hook runs, so the count is
                // already 2 at the second tick, 200 ms after the start.
                if (m == WM_TIMER && frame.Count(WM_TIMER) == 2) PostQuitMessage(4);
                return 0;
            };
            return true;
        }
        bool OnIdle(long count) override {
            idle.push_back(count);
            // Rounds 0 and 1 ask for another and round 2 does not, which gives three rounds before
            // each sleep. The first tick starts them over from 0; the second posts the quit, so no
            // third set follows.
            return count < 2;
        }
    } app;
    ASSERT_TRUE(app.InitInstance());
    std::uint32_t start = clock::TickCount();
    EXPECT_EQ(app.Run(), 4);
    EXPECT_EQ(app.idle, (std::vector<long>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(clock::TickCount() - start, 200u) << "the loop slept until each timer";
}

// Idle work that leaves a window to paint (a game's tick) has it painted before the loop sleeps,
// not at whatever next wakes the wait.
TEST_F(WindowTest, AWaitDoesNotSleepWhileAWindowWaitsToBePainted) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 100}, nullptr));
    // Takes the paint due from the window's creation, so that the Invalidate below is the only one
    // outstanding.
    ASSERT_TRUE(Pump());
    w.SetTimer(1, 100);
    w.Invalidate();
    const std::uint32_t start = clock::TickCount();
    // The timer is still 100 ms away, so the wait can return without time passing only because of
    // the unpainted window.
    WaitMessage(-1);
    EXPECT_EQ(clock::TickCount(), start) << "no time passed before the paint";
    Message m;
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.id, WM_PAINT);
    // Dispatching the paint clears the update area; otherwise the next wait would return at once
    // as well.
    DispatchMessage(m);
    WaitMessage(-1);
    EXPECT_EQ(clock::TickCount() - start, 100u) << "painted, it sleeps until the timer";
}

// The posted WM_CLOSE is handled by FrameWindow itself, which destroys the window. As that is the
// main window, its end must post the quit that lets Run return 0.
TEST_F(WindowTest, DestroyingTheMainFrameEndsTheApplication) {
    struct App : Application {
        FrameWindow frame;
        bool InitInstance() override {
            frame.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 300, 200}, nullptr);
            SetMainWindow(&frame);
            frame.PostMessage(WM_CLOSE);
            return true;
        }
    } app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(app.frame.IsWindow());
}

TEST_F(WindowTest, RunLimitPostsQuit) {
    // The limit is read when the window system starts.
    ShutdownWindowSystem();
    setenv("PLATFORM_NULL_RUN_MS", "250", 1);
    StartWindowSystem();
    // Removed once it has been read, so that a window system started later does not inherit the
    // limit.
    unsetenv("PLATFORM_NULL_RUN_MS");
    std::uint32_t start = clock::TickCount();
    Message m;
    // No window or timer exists here, so the wait can only run the clock on to the limit.
    // GetMessage returns false for the quit but still fills in the message, which is checked
    // below.
    while (GetMessage(m)) {
    }
    EXPECT_EQ(m.id, WM_QUIT);
    EXPECT_EQ(clock::TickCount() - start, 250u);
}

// Message maps: typed handlers, commands through the frame to its view, notifications and the
// base class's table.
class View : public Window {
public:
    int saves = 0, lastRange = 0;
    // The table is built once, on the first call, and points to the base class's table, where the
    // search goes on when no entry here fits.
    const MessageMap& GetMessageMap() const override {
        static const MessageMap map{&Window::GetMessageMap(),
                                    {
                                        OnCommand(100, &View::OnSave),
                                        OnCommandRange(200, 210, &View::OnPick),
                                    }};
        return map;
    }
    void OnSave() { ++saves; }
    // A range shares one handler, so the handler is given the id that was chosen, for example 205.
    void OnPick(int id) { lastRange = id; }
};

// Has one handler for each kind of map entry, and each handler's parameters show how the message's
// raw values are unpacked for it. Command 100 is in the View's table too, so that the routing
// order can be seen.
class Frame : public FrameWindow {
public:
    int frameSaves = 0, quits = 0, changes = 0, clicks = 0;
    Point lastClick;
    std::uintptr_t lastTimer = 0;
    std::intptr_t leaveResult = 0;
    std::uint32_t notifyCode = 0;
    const MessageMap& GetMessageMap() const override {
        static const MessageMap map{&FrameWindow::GetMessageMap(),
                                    {
                                        OnMessage(WM_TIMER, &Frame::OnTimer),
                                        OnMessage(WM_LBUTTONDOWN, &Frame::OnDown),
                                        OnMessage(0x46E, &Frame::OnLeave),
                                        OnMessage(WM_GETMINMAXINFO, &Frame::OnMinMax),
                                        OnCommand(100, &Frame::OnSave),
                                        OnCommand(101, &Frame::OnQuit),
                                        OnControl(0x300, 1154, &Frame::OnChange),
                                        OnNotify(0xFFFFFFFE, 1324, &Frame::OnClick),
                                    }};
        return map;
    }
    void OnTimer(std::uintptr_t id) { lastTimer = id; }
    void OnDown(std::uint32_t, Point p) { lastClick = p; }
    // Takes both raw values, and its result becomes the answer of SendMessage: 2 + 3 gives 5.
    std::intptr_t OnLeave(std::uintptr_t w, std::intptr_t l) { return std::intptr_t(w) + l; }
    void OnMinMax(MinMaxInfo* info) { info->minTrackSize = {640, 480}; }
    void OnSave() { ++frameSaves; }
    void OnQuit() { ++quits; }
    void OnChange() { ++changes; }
    // The answer to a notification goes back through the result pointer, so the 5 stored here is
    // what SendMessage returns for WM_NOTIFY.
    void OnClick(NotifyHeader* h, std::intptr_t* result) {
        notifyCode = h->code;
        *result = 5;
    }
};

TEST_F(WindowTest, MessageMapsDispatchTypedHandlersAndRouteCommands) {
    Frame frame;
    View view;
    ASSERT_TRUE(frame.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 700, 500}, nullptr));
    ASSERT_TRUE(view.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 100, 100}, &frame));
    frame.SetActiveView(&view);
    frame.SendMessage(WM_TIMER, 22);
    EXPECT_EQ(frame.lastTimer, 22u);
    // The negative x checks that each half of the packed point is read as a signed 16-bit number;
    // read unsigned, -5 would arrive as 65531.
    frame.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(-5, 40));
    EXPECT_EQ(frame.lastClick, (Point{-5, 40}));
    EXPECT_EQ(frame.SendMessage(0x46E, 2, 3), 5);

    frame.SendMessage(WM_COMMAND, MakeWParam(100, 0));
    EXPECT_EQ(view.saves, 1) << "the active view is asked first";
    EXPECT_EQ(frame.frameSaves, 0);
    // The view has no entry for 101, so the command goes on to the frame. The 1 in the high word
    // marks an accelerator where a menu has 0.
    frame.SendMessage(WM_COMMAND, MakeWParam(101, 1));
    EXPECT_EQ(frame.quits, 1) << "accelerators count as commands";
    frame.SendMessage(WM_COMMAND, MakeWParam(205, 0));
    EXPECT_EQ(view.lastRange, 205);
    frame.SendMessage(WM_COMMAND, MakeWParam(1154, 0x300));
    // Same control but another code, so it must not reach OnChange, and the count stays at 1.
    frame.SendMessage(WM_COMMAND, MakeWParam(1154, 0x400));
    EXPECT_EQ(frame.changes, 1);
    NotifyHeader h{view.Handle(), 1324, 0xFFFFFFFE};
    EXPECT_EQ(frame.SendMessage(WM_NOTIFY, 1324, reinterpret_cast<std::intptr_t>(&h)), 5);
    EXPECT_EQ(frame.notifyCode, 0xFFFFFFFEu);
    // With no active view to ask, command 100 now falls to the frame's own handler.
    frame.SetActiveView(nullptr);
    frame.SendMessage(WM_COMMAND, MakeWParam(100, 0));
    EXPECT_EQ(frame.frameSaves, 1);
    // The base table still answers what this one leaves alone: WM_CLOSE destroys the frame.
    frame.SendMessage(WM_CLOSE);
    EXPECT_FALSE(frame.IsWindow());
    // The child window goes with its parent, though nobody closed it.
    EXPECT_FALSE(view.IsWindow());
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

// A program that replaces the loop the way the game does: idle rounds while nothing waits, and in
// the background only one round per batch of messages, so its frame timer paces it.
class ReplacedLoopApp : public Application {
public:
    Recorder frame;
    int idleRounds = 0;
    bool InitInstance() override {
        frame.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 300, 200}, nullptr);
        SetMainWindow(&frame);
        frame.SetTimer(22, 100);
        frame.hook = [this](std::uint32_t m, std::uintptr_t, std::intptr_t, bool&) -> std::intptr_t {
            if (m == WM_TIMER && frame.Count(WM_TIMER) == 5) PostQuitMessage(0);
            return 0;
        };
        return true;
    }
    // Peeks without removing, so that PumpMessage below still finds the message that ended the
    // idle rounds. When PumpMessage meets the quit it returns false, and the result of
    // ExitInstance becomes that of Run.
    int Run() override {
        long idleCount = 0;
        for (;;) {
            while (!PeekMessage(CurrentMessage(), kNoWindow, 0, 0, PM_NOREMOVE)) {
                OnIdle(idleCount++);
                ++idleRounds;
                Window* fg = Window::GetForegroundWindow();
                // Without the foreground the program leaves after one idle round, and PumpMessage
                // then blocks until a message comes. In the foreground the rounds go on while the
                // queue is empty.
                if (!fg || fg->GetTopLevelParent() != &frame) break;
            }
            do {
                if (!PumpMessage()) return ExitInstance();
                if (IsIdleMessage(CurrentMessage())) idleCount = 0;
            } while (PeekMessage(CurrentMessage(), kNoWindow, 0, 0, PM_NOREMOVE));
        }
    }
};

TEST_F(WindowTest, AReplacedLoopInTheBackgroundSleepsBetweenTimerMessages) {
    ReplacedLoopApp app;
    ASSERT_TRUE(app.InitInstance());
    // A paint left over from creation would form a batch of its own and add an idle round to the
    // five expected.
    Pump();  // the first paint
    null_backend::SetFocused(false);
    std::uint32_t start = clock::TickCount();
    EXPECT_EQ(app.Run(), 0);
    // Five ticks of 100 ms, each reached by a blocking wait.
    EXPECT_EQ(clock::TickCount() - start, 500u);
    EXPECT_EQ(app.idleRounds, 5) << "one idle round before each wait";
    null_backend::SetFocused(true);
}

}  // namespace
}  // namespace window_test
