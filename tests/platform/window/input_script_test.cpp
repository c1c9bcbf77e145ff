// Input scripts of the headless display: the lines it takes, the line number of one it refuses,
// and events delivered at their times while the program waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../../platform/backends/null/null_input_script.h"
#include "platform/controls_list_view.h"
#include "platform/controls_lists.h"
#include "platform/desktop.h"
#include "platform/game_random.h"
#include "platform/input.h"
#include "platform/message_ids.h"
#include "test_support.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using platform::null_input::ParseScript;
using platform::null_input::ScriptEvent;

// The lines are out of order on purpose: the click at 100 must come before the Enter at 500, which
// is written first. The comment and the blank line give no event, which leaves 7, and the "\r"
// before one line end must not become part of the key's name.
TEST(InputScript, EventsAreReadInTimeOrder) {
    std::vector<ScriptEvent> events;
    auto error = ParseScript(
        "# a comment\n"
        "at 500 key Enter\r\n"
        "\n"
        "at 100 click 320 240\n"
        "at 900 text \"/connect \\\"x\\\"\"\n"
        "at 950 screenshot shot.png\n"
        "at 960 skip 120000\n"
        "at 970 seed 4000000000\n"
        "at 1000 quit\n",
        events);
    ASSERT_FALSE(error) << error->what;
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::kClick);
    EXPECT_EQ(events[0].x, 320);
    EXPECT_EQ(events[1].vk, VK_RETURN);
    EXPECT_EQ(events[2].text, "/connect \"x\"");
    EXPECT_EQ(events[3].text, "shot.png");
    EXPECT_EQ(events[4].skipMs, 120000u);
    // 4000000000 does not fit a signed 32-bit number, so this also shows that seeds are read as
    // unsigned. The malformed cases below have 99999999999, which is too large even for that.
    EXPECT_EQ(events[5].seed, 4000000000u);
    EXPECT_EQ(events[6].kind, ScriptEvent::Kind::kQuit);
}

TEST(InputScript, AMalformedLineIsNamedByItsNumber) {
    const struct {
        const char* script;
        int line;
    } cases[] = {
        {"at 1 quit\nclick 1 2\n", 2},
        {"at x quit\n", 1},
        {"at 1 click 5\n", 1},
        {"\n\nat 1 key nosuchkey\n", 3},
        {"at 1 text unquoted\n", 1},
        {"at 1 quit now\n", 1},
        {"at 1 jump\n", 1},
        {"at 1 screenshot\n", 1},
        {"at 1 click -1 4\n", 1},
        {"at 1 rclick 5\n", 1},
        {"at 1 move 5\n", 1},
        {"at 1 text \"a\"b\"\n", 1},
        {"at 1 skip\n", 1},
        {"at 1 skip -5\n", 1},
        {"at 1 seed\n", 1},
        {"at 1 seed -1\n", 1},
        {"at 1 seed 99999999999\n", 1},
        {"at 1 wait\n", 1},
        {"at 1 wait screen \"x\"\n", 1},
        {"at 1 wait window \"\"\n", 1},
        {"at 1 wait file \"x\"\n", 1},
        {"at 1 wait file log.txt\n", 1},
        {"at 1 wait row\n", 1},
        {"at 1 click \"\"\n", 1},
        {"at 1 click \"OK\" 4\n", 1},
        {"at 1 keydown\n", 1},
        {"at 1 keyup nosuchkey\n", 1},
        {"at 1 resize 1280\n", 1},
        {"at 1 resize 0 600\n", 1},
        {"at 1 resize 1280 99999\n", 1},
    };
    for (const auto& c : cases) {
        std::vector<ScriptEvent> events;
        auto error = ParseScript(c.script, events);
        ASSERT_TRUE(error) << c.script;
        EXPECT_EQ(error->line, c.line) << c.script;
    }
}

class ScriptedRunTest : public ::testing::Test {
protected:
    // The members are ready before this body runs, so PLATFORM_NULL_INPUT already names the script
    // file. The body then writes that file, switches to the virtual clock and only then starts the
    // window system, so that the script and the clock are both in place at the start.
    explicit ScriptedRunTest(
        const char* text =
            "at 200 move 40 50\nat 300 click 20 30\nat 400 rclick 20 30\nat 600 key a\nat 700 text \"hi\"\n"
            "at 1000 quit\n") {
        // "@" stands for the test's own folder.
        std::string body = text;
        for (std::size_t at; (at = body.find('@')) != std::string::npos;) body.replace(at, 1, dir.Path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the window system starts.
        std::ofstream(script) << body;
        DrainQueue();
        // The tests subtract this reading from later ones, which makes their times comparable with
        // those in the script.
        start = platform::null_backend::UseVirtualClock();
        platform::StartWindowSystem();
    }
    // A destructor's body runs before its members are destroyed, so the window system is shut down
    // while the script's folder and the environment setting still exist.
    ~ScriptedRunTest() override {
        platform::ShutdownWindowSystem();
        DrainQueue();
    }
    test_support::TempDir dir;
    std::string script = dir.Path() + "/input.txt";
    // The order of these members matters: script is built from dir, and env from script.
    test_support::ScopedEnv env{"PLATFORM_NULL_INPUT", script};
    std::uint32_t start = 0;
};

TEST_F(ScriptedRunTest, EventsArriveAtTheirTimesAndQuitEndsTheLoop) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    std::uint32_t moveAt = 0, clickAt = 0, rightClickAt = 0, keyAt = 0;
    std::string typed;
    Message m;
    while (GetMessage(m)) {
        // The position is checked as well, so a pointer message for another place is not taken for
        // the scripted move. The test for 0 keeps the first match.
        if (m.id == WM_MOUSEMOVE && moveAt == 0 && PointOf(m.lParam) == (Point{40, 50}))
            moveAt = platform::clock::TickCount() - start;
        if (m.id == WM_LBUTTONDOWN) clickAt = platform::clock::TickCount() - start;
        if (m.id == WM_RBUTTONDOWN) rightClickAt = platform::clock::TickCount() - start;
        if (m.id == WM_KEYDOWN && m.wParam == 'A') keyAt = platform::clock::TickCount() - start;
        if (m.id == WM_CHAR) typed += char(m.wParam);
        TranslateMessage(m);
        DispatchMessage(m);
    }
    EXPECT_EQ(moveAt, 200u);
    EXPECT_EQ(clickAt, 300u);
    EXPECT_EQ(rightClickAt, 400u);
    EXPECT_EQ(keyAt, 600u);
    EXPECT_NE(typed.find("hi"), std::string::npos);
    // The loop ends when GetMessage returns false, which must not happen before the quit line's
    // time.
    EXPECT_GE(platform::clock::TickCount() - start, 1000u);
}

class SkippingRunTest : public ScriptedRunTest {
protected:
    SkippingRunTest() : ScriptedRunTest("at 300 skip 120000\nat 600 key a\nat 1000 quit\n") {}
};

TEST_F(SkippingRunTest, ASkipMovesTheClockButNotTheScriptsOwnTimes) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    std::uint32_t keyAt = 0;
    Message m;
    while (GetMessage(m)) {
        if (m.id == WM_KEYDOWN && m.wParam == 'A') keyAt = platform::clock::TickCount() - start;
        TranslateMessage(m);
        DispatchMessage(m);
    }
    // The skip adds its 120000 ms to the clock, but the key line stays 300 ms behind the skip
    // line: 600 + 120000 = 120600.
    EXPECT_EQ(keyAt, 120600u);
}

class HeldKeyRunTest : public ScriptedRunTest {
protected:
    HeldKeyRunTest()
        : ScriptedRunTest("at 300 keydown space\nat 600 keyup space\nat 700 key space\nat 1000 quit\n") {}
};

// A game that looks at the keyboard on its own tick sees a held key, never a tapped one.
TEST_F(HeldKeyRunTest, AKeyHeldBetweenItsLinesIsDownForTheTicksBetween) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    std::uint32_t firstDown = 0, lastDown = 0;
    Message m;
    while (GetMessage(m)) {
        const std::uint32_t now = platform::clock::TickCount() - start;
        // The top bit means that the key is down at this moment. The look is taken once for each
        // message that the loop gets.
        if (platform::GetAsyncKeyState(VK_SPACE) & 0x8000) {
            if (firstDown == 0) firstDown = now;
            lastDown = now;
        }
        TranslateMessage(m);
        DispatchMessage(m);
    }
    // If the key were never seen down, firstDown would stay 0 and fail here. The bound on lastDown
    // covers two things: the release at 600 takes effect, and the tap at 700 is never seen as a
    // held key.
    EXPECT_GE(firstDown, 300u);
    EXPECT_LT(lastDown, 600u);
}

class SeedingRunTest : public ScriptedRunTest {
protected:
    SeedingRunTest() : ScriptedRunTest("at 300 seed 42\nat 1000 quit\n") {}
};

TEST_F(SeedingRunTest, ASeedRestartsTheGamesGeneratorAtItsTime) {
    // A different seed is set first, so the generator can match one seeded with 42 only if the
    // script's line took effect. The match is made on the very next number, so nothing may draw
    // from the generator between the seed line and the end of the loop.
    platform::GameRand().Seed(7);
    Message m;
    while (GetMessage(m)) {
        TranslateMessage(m);
        DispatchMessage(m);
    }
    platform::GameRandom fromSeed(42);
    EXPECT_EQ(platform::GameRand().Next(), fromSeed.Next());
}

class ResizingRunTest : public ScriptedRunTest {
protected:
    ResizingRunTest() : ScriptedRunTest("at 300 resize 1200 960\nat 1000 quit\n") {}
};

// The main window follows the display's new size, as when the player makes the window larger.
TEST_F(ResizingRunTest, AResizeLineGivesTheMainWindowTheDisplaysNewSize) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 640, 480}, nullptr));
    // This has to come before the loop, so that w is already the main window when the resize line
    // falls due at 300 ms.
    AdoptMainWindow(w);
    std::uint32_t resizedAt = 0;
    Message m;
    while (GetMessage(m)) {
        // The window is created 640 wide, frame included, so a client area wider than 640 can only
        // come from the resize. In the end the client area has the display's full 1200 by 960,
        // with nothing taken off for a frame.
        if (resizedAt == 0 && w.GetClientRect().Width() > 640)
            resizedAt = platform::clock::TickCount() - start;
        TranslateMessage(m);
        DispatchMessage(m);
    }
    EXPECT_GE(resizedAt, 300u);
    EXPECT_EQ(w.GetClientRect().Width(), 1200);
    EXPECT_EQ(w.GetClientRect().Height(), 960);
}

// A wait splits the script into sections, and sorting stays inside a section. Before the first
// wait, b at 100 moves ahead of a at 900. The wait itself stays third although its time is 50, and
// c at 300 stays ahead of the second wait at 10, because each section's times start afresh.
TEST(InputScript, TimesAreOrderedOnlyBetweenWaits) {
    std::vector<ScriptEvent> events;
    auto error = ParseScript(
        "at 900 key a\nat 100 key b\nat 50 wait file log/trace.txt \"joined \\\"x\\\"\"\n"
        "at 300 key c\nat 10 wait window \"Enter Password\"\nat 20 quit\n",
        events);
    ASSERT_FALSE(error) << error->what;
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].vk, std::uint32_t('B'));
    EXPECT_EQ(events[1].vk, std::uint32_t('A'));
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::kWaitFile);
    EXPECT_EQ(events[2].path, "log/trace.txt");
    EXPECT_EQ(events[2].text, "joined \"x\"");
    EXPECT_EQ(events[3].vk, std::uint32_t('C'));
    EXPECT_EQ(events[4].kind, ScriptEvent::Kind::kWaitWindow);
    EXPECT_EQ(events[4].text, "Enter Password");
}

// The window gets its title at 1,000 ms; the key after the wait comes 200 ms after that.
class WaitingRunTest : public ScriptedRunTest {
protected:
    WaitingRunTest()
        : ScriptedRunTest("at 100 wait window \"Enter Password\"\nat 200 key a\nat 300 quit\n") {}
};

TEST_F(WaitingRunTest, LinesAfterAWaitCountFromTheMomentItIsMet) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    w.SetTimer(1, 1000);
    std::uint32_t keyAt = 0;
    Message m;
    while (GetMessage(m)) {
        if (m.id == WM_TIMER) {
            // A timer repeats until it is killed, so this makes the title change happen once.
            w.KillTimer(1);
            w.SetWindowText("Enter Password");
        }
        if (m.id == WM_KEYDOWN && m.wParam == 'A') keyAt = platform::clock::TickCount() - start;
        TranslateMessage(m);
        DispatchMessage(m);
    }
    // The title appears at 1000 and the key line says 200, which gives 1200. Counted from the
    // start of the run, the key would have come at 200. The 100 ms above the lower bound leave
    // room for the wait to notice the title.
    EXPECT_GE(keyAt, 1200u);
    EXPECT_LT(keyAt, 1300u);
}

class FileWaitRunTest : public ScriptedRunTest {
protected:
    // The key line has time 0, so it is due as soon as the wait is met, and keyAt shows when that
    // was.
    FileWaitRunTest() : ScriptedRunTest("at 0 wait file @/log.txt \"joined\"\nat 0 key a\nat 100 quit\n") {}
};

// The file shows up at 500 ms without the text, which comes at 900 ms.
TEST_F(FileWaitRunTest, AFileWaitHoldsUntilTheTextIsThere) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    w.SetTimer(1, 500);
    w.SetTimer(2, 900);
    std::uint32_t keyAt = 0;
    Message m;
    while (GetMessage(m)) {
        if (m.id == WM_TIMER) {
            w.KillTimer(m.wParam);
            // Opening the stream empties the file, so the second timer writes both lines again.
            // The timer's number is in wParam, which also lets the line above stop just the one
            // that fired.
            std::ofstream(dir.Path() + "/log.txt") << (m.wParam == 1 ? "starting\n" : "starting\njoined\n");
        }
        if (m.id == WM_KEYDOWN && m.wParam == 'A') keyAt = platform::clock::TickCount() - start;
        TranslateMessage(m);
        DispatchMessage(m);
    }
    // A wait that was content with the file's mere existence would let the key through at about
    // 500.
    EXPECT_GE(keyAt, 900u);
    EXPECT_LT(keyAt, 1000u);
}

class DatedFileWaitRunTest : public ScriptedRunTest {
protected:
    // This body runs after the base constructor, so the folder and the first day's file appear
    // once the window system has started, but before the test reads any message. That first file
    // lacks the text and must not meet the wait.
    DatedFileWaitRunTest()
        : ScriptedRunTest("at 0 wait file @/log/*.txt \"joined\"\nat 0 key a\nat 100 quit\n") {
        std::filesystem::create_directory(dir.Path() + "/log");
        std::ofstream(dir.Path() + "/log/2026-12-24.txt") << "starting\n";
    }
};

// A log named by its day: the line comes into the next day's file, made at 500 ms.
TEST_F(DatedFileWaitRunTest, AWildcardFileWaitIsMetByWhicheverMatchingFileHoldsTheText) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    w.SetTimer(1, 500);
    std::uint32_t keyAt = 0;
    Message m;
    while (GetMessage(m)) {
        if (m.id == WM_TIMER) {
            w.KillTimer(1);
            std::ofstream(dir.Path() + "/log/2026-12-25.txt") << "joined\n";
        }
        if (m.id == WM_KEYDOWN && m.wParam == 'A') keyAt = platform::clock::TickCount() - start;
        TranslateMessage(m);
        DispatchMessage(m);
    }
    EXPECT_GE(keyAt, 500u);
    EXPECT_LT(keyAt, 600u);
}

// A row wait: a list box's line or a list view's later column, in a shown list only. The hidden list
// holds the text from the start; the shown list box gets a line without it at 500 ms, the list
// view's second column gets it at 1,000 ms.
class RowWaitRunTest : public ScriptedRunTest {
protected:
    RowWaitRunTest() : ScriptedRunTest("at 0 wait row \"Fresh\"\nat 0 key a\nat 100 quit\n") {}
};

TEST_F(RowWaitRunTest, ARowWaitIsMetByAShownListsRowInAnyColumn) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 300, 300}, nullptr));
    ListBox hidden, lines;
    ListView rows;
    // Without WS_VISIBLE this list stays hidden, so its matching line must not count.
    ASSERT_TRUE(hidden.Create("", WS_CHILD, Rect{0, 0, 100, 100}, &w, 1));
    ASSERT_TRUE(lines.Create("", WS_CHILD | WS_VISIBLE, Rect{0, 100, 100, 200}, &w, 2));
    ASSERT_TRUE(rows.Create("", WS_CHILD | WS_VISIBLE | LVS_REPORT, Rect{100, 0, 300, 200}, &w, 3));
    hidden.AddString("Fresh, but hidden");
    rows.InsertColumn(0, "World");
    rows.InsertColumn(1, "Status");
    w.SetTimer(1, 500);
    w.SetTimer(2, 1000);
    std::uint32_t keyAt = 0;
    Message m;
    while (GetMessage(m)) {
        if (m.id == WM_TIMER && m.wParam == 1) {
            w.KillTimer(1);
            lines.AddString("Stale");
        }
        if (m.id == WM_TIMER && m.wParam == 2) {
            w.KillTimer(2);
            // InsertItem returns the new row's index, which is then used to fill column 1. The
            // first column holds "bramble", so a search of that column alone would never end the
            // wait.
            rows.SetItemText(rows.InsertItem(0, "bramble"), 1, "Fresh");
        }
        if (m.id == WM_KEYDOWN && m.wParam == 'A') keyAt = platform::clock::TickCount() - start;
        TranslateMessage(m);
        DispatchMessage(m);
    }
    // An earlier key would mean that the hidden list, filled before the loop, or the "Stale" line
    // at 500 had met the wait.
    EXPECT_GE(keyAt, 1000u);
    EXPECT_LT(keyAt, 1100u);
}

// A click by label: held until a clickable window shows it, then aimed at its middle. Three show
// "Yes" by then: one disabled, one covered by the top one, and the top one, which takes the click.
class LabelClickRunTest : public ScriptedRunTest {
protected:
    LabelClickRunTest() : ScriptedRunTest("at 100 click \"Yes\"\nat 200 key a\nat 300 quit\n") {}
};

TEST_F(LabelClickRunTest, TheTopmostEnabledWindowShowingTheLabelIsClickedOnceItShows) {
    Recorder disabled, covered, top;
    // This window shows the label from the start, so at 100 ms it is the only candidate. Being
    // disabled, it must leave the click waiting.
    ASSERT_TRUE(
        disabled.CreateEx(0, "&Yes", WS_POPUP | WS_VISIBLE | WS_DISABLED, Rect{300, 0, 400, 50}, nullptr));
    ASSERT_TRUE(covered.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    covered.SetTimer(1, 500);
    std::uint32_t keyAt = 0;
    Message m;
    while (GetMessage(m)) {
        if (m.id == WM_TIMER) {
            covered.KillTimer(1);
            // Both remaining labels appear while one timer message is handled, so the click cannot
            // go to covered before top lies over it. The '&' marks are not part of the label:
            // "&Yes" and "Ye&s" both match "Yes".
            covered.SetWindowText("&Yes");
            ASSERT_TRUE(top.CreateEx(0, "Ye&s", WS_POPUP | WS_VISIBLE, Rect{50, 50, 150, 150}, nullptr));
        }
        if (m.id == WM_KEYDOWN && m.wParam == 'A') keyAt = platform::clock::TickCount() - start;
        TranslateMessage(m);
        DispatchMessage(m);
    }
    EXPECT_EQ(disabled.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(covered.Count(WM_LBUTTONDOWN), 0);
    ASSERT_EQ(top.Count(WM_LBUTTONDOWN), 1);
    // The top window spans 50 to 150 both ways, so its middle is (100, 100) on the screen and (50,
    // 50) in its own coordinates.
    EXPECT_EQ(PointOf(top.Last(WM_LBUTTONDOWN)->lParam), (Point{50, 50}));
    // The held click acts as a wait too: the label appears at 500, and the key's 200 ms count from
    // there, which gives 700.
    EXPECT_GE(keyAt, 700u);
    EXPECT_LT(keyAt, 800u);
}

}  // namespace
}  // namespace window_test
