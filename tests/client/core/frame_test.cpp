// The main frame: the game and frame tick pace, the modal halving, the server's idle limit, the
// posted messages without effect and the fatal-error message, and its small services.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/app_state.h"
#include "core/debug_log.h"
#include "core/frame_services.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "minigames/tactics/tactics_data.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "session/session_services.h"
#include "spine_fixture.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace {

// What an earlier run of the program's parts left behind (a world's map table, a tactics battle)
// is gone once the program has made its frame.
TEST_F(SpineTest, TheProgramStartsWithoutAnEarlierMapTableOrTacticsBattle) {
    // These values are written straight into the shared tables before the app object exists, so
    // the zeros checked below can come only from making and starting the program. Without them the
    // checks would also pass on tables that nobody had cleared.
    SmallTables().maps[3].inUse = 1;
    CopyFixedText(SmallTables().maps[3].mapName, "Old Fen");
    Battle().phase = 3;
    Battle().slots[0].serial = 0x00B0B0B0;
    TestApp app;
    ASSERT_TRUE(StartApp(app));
    EXPECT_EQ(SmallTables().maps[3].inUse, 0);
    EXPECT_STREQ(SmallTables().maps[3].mapName, "");
    EXPECT_EQ(Battle().phase, 0);
    EXPECT_EQ(Battle().slots[0].serial, 0u);
}

// RunGameTick answers 1 when it did a tick and 0 when it was too early or there is no frame. The
// refused call at 19 ms must not restart the interval: 19 + 1 = 20 ms since the last tick that ran
// is enough for the next.
TEST_F(SpineTest, GameTickRunsAtMostEveryTwentyMilliseconds) {
    EXPECT_EQ(RunGameTick(), 0) << "no frame yet";
    CMainFrame frame;
    EXPECT_EQ(RunGameTick(), 1);
    platform::null_backend::AdvanceTime(19);
    EXPECT_EQ(RunGameTick(), 0);
    platform::null_backend::AdvanceTime(1);
    EXPECT_EQ(RunGameTick(), 1);
}

// The frame's own pace is 25 ms: refused at 24, done at 24 + 1.
TEST_F(SpineTest, FrameTickPaceAndModalHalving) {
    CMainFrame frame;
    EXPECT_EQ(frame.FrameTick(), 1);
    platform::null_backend::AdvanceTime(24);
    EXPECT_EQ(frame.FrameTick(), 0);
    platform::null_backend::AdvanceTime(1);
    EXPECT_EQ(frame.FrameTick(), 1);

    // A modal dialog alone changes nothing; with option 10 every second tick does the work.
    ModalDialogOpen() = true;
    // A full interval passes first, so the pace cannot refuse this tick and only the modal rule is
    // tested.
    platform::null_backend::AdvanceTime(25);
    EXPECT_EQ(frame.FrameTick(), 1);
    StoreOption(kOptionSlowComputer, 1);
    int worked = 0;
    // Each round waits the full 25 ms, so any 0 comes from the halving. Six rounds give 3
    // whichever tick of a pair is skipped.
    for (int i = 0; i < 6; ++i) {
        platform::null_backend::AdvanceTime(25);
        worked += frame.FrameTick();
    }
    EXPECT_EQ(worked, 3);
    ModalDialogOpen() = false;
}

TEST_F(SpineTest, IdleLimitClosesTheSessionOnceWithTheRightEnding) {
    struct Case {
        int minutes;
        const char* words;
    };
    // The two cases cover the singular and the plural wording of the message.
    for (const Case& c : {Case{1, "AFK for 1 minute, per"}, Case{2, "AFK for 2 minutes, per"}}) {
        // The messages outlast the frame, so without this the second case would start with the
        // first one's text.
        ClearAdminMessages();
        CMainFrame frame;
        frame.sessionOpen = 1;
        frame.maxAfkMinutes = c.minutes;
        frame.idleLimitArmed = true;
        App().lastInputTick = platform::clock::TickCount();
        // This lands exactly on the limit, for example 2 * 60000 = 120000 ms after the last input,
        // where the session must still be open. The extra second below takes it past.
        platform::null_backend::AdvanceTime(std::uint32_t(c.minutes) * 60000);
        frame.FrameTick();
        EXPECT_EQ(frame.sessionOpen, 1) << "not yet past the limit";
        platform::null_backend::AdvanceTime(1000);
        frame.FrameTick();
        EXPECT_EQ(frame.sessionOpen, 0);
        EXPECT_NE(AdminMessages().find(c.words), std::string::npos) << AdminMessages();
        std::string once = AdminMessages();
        // The session is opened again by hand and left idle for another minute, so a limit that
        // was still armed would have something to close and would add a second message.
        frame.sessionOpen = 1;
        platform::null_backend::AdvanceTime(60000);
        frame.FrameTick();
        EXPECT_EQ(AdminMessages(), once) << "the limit is disarmed after firing";
    }
}

TEST_F(SpineTest, PrintToLogBeforeTheFrameWritesNothing) {
    platform::fs::SetCurrentFolder(programDir.Path());
    SetTraceMask(6);
    // The result is the length of the text, 5 + 1 + 5 = 11, even though no file is made.
    EXPECT_EQ(PrintToLog("early words"), 11);
    EXPECT_FALSE(platform::fs::Exists(programDir / "trace.txt"));
}

TEST_F(SpineTest, ScaleFontKeepsTheDesignedSize) {
    struct Case {
        int height, points, expected;
    };
    // The expected sizes follow points * 17 / height with the fraction dropped: 10 * 17 / 20 = 8.5
    // gives 8, and 110 * 17 / 34 gives 55.
    for (const Case& c :
         {Case{17, 10, 10}, Case{20, 10, 8}, Case{17, 110, 110}, Case{34, 110, 55}, Case{1, 10, 170}}) {
        SetTextHeight(c.height);
        EXPECT_EQ(ScaleFont(c.points), c.expected) << c.height << " " << c.points;
    }
    SetTextHeight(0);
    EXPECT_EQ(TextHeight(), 1) << "a height below 1 counts as 1";
    // The text height is shared by the whole process, so the design value is put back for the
    // tests that follow.
    SetTextHeight(kDesignTextHeight);
}

TEST_F(SpineTest, TrackedAllocCountsEveryBlock) {
    // The totals run on through the whole process, so only the difference is compared: 100 + 60 =
    // 160.
    std::uint64_t before = TrackedAllocStats().totalBytes;
    void* a = TrackedAlloc(100);
    void* b = TrackedAlloc(60);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(TrackedAllocStats().totalBytes - before, 160u);
    EXPECT_GE(TrackedAllocStats().highest, reinterpret_cast<std::uintptr_t>(b));
    std::free(a);
    std::free(b);
}

TEST_F(SpineTest, MessageWithoutEffectChangesNothing) {
    TestApp app;
    ASSERT_TRUE(StartApp(app));
    Pump();
    CMainFrame* frame = app.Frame();
    int mode = ViewMode();
    EXPECT_EQ(frame->SendMessage(kMsgNothing), 0);
    Pump();
    EXPECT_TRUE(frame->IsWindow());
    EXPECT_EQ(ViewMode(), mode);
    EXPECT_EQ(frame->alreadyLeft, 0);
    EXPECT_EQ(frame->sessionOpen, 0);
}

TEST(FatalError, NoticeByKind) {
    FatalErrorNotice disk = FatalErrorNoticeFor(3);
    EXPECT_STREQ(disk.caption, "File System Error - but Don't Panic!");
    // A result of 0 from rfind with start position 0 means that the text begins with these words;
    // what follows them is left open.
    EXPECT_EQ(std::string(disk.text).rfind(
                  "Please check to see if your disk drive is full, or write-protected.\r\n", 0),
              0u);
    for (int kind : {0, 1, 4}) {
        EXPECT_STREQ(FatalErrorNoticeFor(kind).caption, "Code Blue");
        EXPECT_STREQ(FatalErrorNoticeFor(kind).text, "aaaaargh!");
    }
}

TEST_F(SpineTest, FatalErrorEndsTheProgramAfterItsBox) {
    TestApp app;
    ASSERT_TRUE(StartApp(app));
    Pump();
    // The player presses OK in the box.
    platform::null_backend::InjectKey(platform::VK_RETURN, true);
    platform::null_backend::InjectKey(platform::VK_RETURN, false);
    // SendMessage does not return until the box is closed, so the Enter key has to be waiting in
    // the queue before this call.
    app.Frame()->SendMessage(kMsgFatalError, 3);
    EXPECT_TRUE(app.Frame()->IsWindow()) << "the program ends through the posted leave and close";
    // Run works off the posted leave and close. The frame object outlives its window, which is why
    // its fields can still be read afterwards.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(app.Frame()->IsWindow());
    EXPECT_EQ(app.Frame()->alreadyLeft, 1);
}

}  // namespace
