// The chat text window: speaker prefixes, the chat sound, bleeping, the daily chat log, the size
// limit and the pause of following the end while the player reads back.
#include <string>

#include "chat/bleep_words.h"
#include "chat/chat_colours.h"
#include "chat/daily_log.h"
#include "chat_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "test_support.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace chat_test {
namespace {

// 2026-12-19 09:05:03 local time.
std::int64_t FixedNow() {
    platform::clock::LocalTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 19;
    t.hour = 9;
    t.minute = 5;
    t.second = 3;
    // The fields are taken as local time, so the stamps and file names below come out the same in
    // any time zone.
    return platform::clock::FromLocalTime(t);
}

// Fixes the daily log's clock and clears the time of the last chat sound, which is global, so that
// the first spoken line of a test is free to sound. The destructor takes the clock away again, or
// later tests would write under the fixed date.
class ChatTextTest : public ChatTest {
protected:
    ChatTextTest() {
        SetDailyLogClock(FixedNow);
        LastChatSoundTick() = 0;
        pane->Log().Clear();
    }
    ~ChatTextTest() override { SetDailyLogClock({}); }
    CChatTextWnd& Log() { return pane->Log(); }
};

TEST_F(ChatTextTest, SpeakerLinesArePrefixedByTheirFirstCharacter) {
    // With a speaker the first characters choose the form and are dropped from the text. Without
    // one there is nobody to shout or wave, so the same marks print as they are.
    struct Case {
        const char* speaker;
        const char* text;
        const char* shown;
    } cases[] = {
        {"Ann", "!hi", "Ann shouts: hi\n"},
        {"Ann", "'hi", "Ann gossips: hi\n"},
        {"Ann", "/a waves", "Ann waves\n"},
        {"Ann", "hi", "Ann:  hi\n"},
        {"", "!hi", "!hi\n"},
        {"", "'hi", "'hi\n"},
        {"", "/a waves", "/a waves\n"},
        {"", "hi", "hi\n"},
    };
    for (const Case& c : cases) {
        Log().Clear();
        Log().AddChatLine(c.speaker, c.text, 0x00FF00);
        EXPECT_EQ(LogText(), c.shown) << c.speaker << " " << c.text;
    }
    Log().Clear();
    Log().AddChatLine("Ann", "hi", 0x00FF00);
    EXPECT_EQ(Log().GetCharFormatAt(0).colour, ChatColour(kHeroNamesSlot)) << "the name in Hero Names";
    // "Ann:  " takes positions 0 to 5, so position 6 is the first letter of the text.
    EXPECT_EQ(Log().GetCharFormatAt(6).colour, 0x00FF00u) << "the text in its own colour";
    Log().Clear();
    Log().AddChatLine("Ann", "!hi", 0x00FF00);
    EXPECT_EQ(Log().GetCharFormatAt(0).colour, 0x00FF00u) << "a shout's prefix in the line's colour";
}

TEST_F(ChatTextTest, TheChatSoundComesOncePerHalfMinuteUnlessTheLineNamesMe) {
    Log().AddChatLine("Ann", "hello", 0xFFFFFF);
    const std::uint32_t first = LastChatSoundTick();
    EXPECT_NE(first, 0u);
    platform::null_backend::AdvanceTime(1000);
    Log().AddChatLine("Bob", "hello again", 0xFFFFFF);
    EXPECT_EQ(LastChatSoundTick(), first) << "too soon for another";
    Log().AddChatLine("Bob", "!a shout makes no sound", 0xFFFFFF);
    EXPECT_EQ(LastChatSoundTick(), first);
    // A line with the player's name ignores the gap but also restarts it: the next wait is counted
    // from first + 1000, not from first.
    Log().AddChatLine("Bob", "where is Ysolde?", 0xFFFFFF);
    EXPECT_EQ(LastChatSoundTick(), first + 1000) << "my own name sounds at once";
    platform::null_backend::AdvanceTime(kChatSoundGapMs);
    Log().AddChatLine("Ann", "later", 0xFFFFFF);
    EXPECT_EQ(LastChatSoundTick(), first + 1000 + kChatSoundGapMs);
}

TEST_F(ChatTextTest, BleepingReplacesFragmentsInAnyCaseAndTheDailyLogKeepsTheWords) {
    Prefs().bleeper = 1;
    StoreOption(kOptionLogAllChat, 1);
    Log().AddChatLine("Ann", "oh SHIT, that hurt", 0xFFFFFF);
    EXPECT_EQ(LogText(), "Ann:  oh bleep, that hurt\n");
    Log().AddChatLine("", "a line without speaker", 0xFFFFFF);
    // The file keeps the word that the window bleeped. Only the line with a speaker gets a time
    // stamp, whose hour is padded with a space, not a zero.
    EXPECT_EQ(test_support::ReadWholeFile(programDir / "chatLog/2026-12-19.txt"),
              "[ 9:05:03]: Ann:  oh SHIT, that hurt\r\na line without speaker\r\n");

    // The missions panel keeps no log.
    Log().SetLogToFile(0);
    // The option to log all chat is still on, so it is the window's own switch that keeps this
    // line out of the file.
    Log().AddChatLine("", "not logged", 0xFFFFFF);
    EXPECT_EQ(test_support::ReadWholeFile(programDir / "chatLog/2026-12-19.txt").find("not logged"),
              std::string::npos);
}

TEST_F(ChatTextTest, TooLongATextIsRefusedAndAFullLogDropsItsOldestText) {
    // One character over the maximum refuses the whole text and returns 0; nothing is cut to fit.
    // Exactly the maximum is taken, and its length is returned.
    EXPECT_EQ(Log().AppendRaw(std::string(kChatAppendMaxChars + 1, 'x'), true), 0);
    EXPECT_EQ(Log().GetTextLength(), 0);
    EXPECT_EQ(Log().AppendRaw(std::string(kChatAppendMaxChars, 'x'), false), int(kChatAppendMaxChars));

    Log().Clear();
    const std::string line(98, 'a');  // 100 with its line end
    // Each line adds 100 characters, so the loop fills the log just up to the limit.
    for (int i = 0; i < kChatTextTrimAbove / 100; ++i) Log().AppendRaw(line, true);
    // "one more" and its line end are 10 characters. The log is at the limit but not above it when
    // this text arrives, so nothing is dropped, although it ends up over. The next text finds it
    // too long and makes room.
    Log().AddText("one more", true);
    EXPECT_EQ(Log().GetTextLength(), kChatTextTrimAbove + 10) << "not above the limit yet";
    Log().AddText("the newest", true);
    EXPECT_LT(Log().GetTextLength(), kChatTextTrimAbove) << "5,000 characters went";
    std::string text = Log().GetText();
    EXPECT_EQ(text.substr(text.size() - 12), "the newest\r\n");
}

TEST_F(ChatTextTest, ReadingBackPausesFollowingForTwentySeconds) {
    // The window is made too low for 60 lines; without something to scroll, the checks below would
    // prove nothing.
    Log().MoveWindow({0, 0, 300, 80});
    for (int i = 0; i < 60; ++i) Log().AddText("line " + std::to_string(i), true);
    ASSERT_GT(Log().GetLineCount(), Log().VisibleLineCount());
    Log().SendMessage(platform::WM_VSCROLL, platform::SB_PAGEUP);
    const int readingAt = Log().GetFirstVisibleLine();
    Log().AddText("new while reading", true);
    EXPECT_EQ(Log().GetFirstVisibleLine(), readingAt) << "the log stays where the player reads";
    platform::null_backend::AdvanceTime(kChatScrollPauseMs - 1);
    Log().AddText("still reading", true);
    EXPECT_EQ(Log().GetFirstVisibleLine(), readingAt);
    // In total the clock is now one millisecond past the pause. The lines added meanwhile did not
    // extend it, or the log would still stand still.
    platform::null_backend::AdvanceTime(2);
    Log().AddText("after the pause", true);
    EXPECT_GT(Log().GetFirstVisibleLine(), readingAt) << "twenty seconds on, the end shows again";

    // Scrolling back to the bottom ends the pause at once.
    Log().SendMessage(platform::WM_VSCROLL, platform::SB_PAGEUP);
    Log().SendMessage(platform::WM_VSCROLL, platform::SB_BOTTOM);
    // A tick of 0 means that no pause is running.
    EXPECT_EQ(Log().scrollPauseTick, 0u);

    // The missions panel never follows.
    Log().SendMessage(platform::WM_VSCROLL, platform::SB_TOP);
    // Scrolling to the top has started a pause of its own. It is cleared by hand so that only the
    // no-scroll setting can keep the log at the top.
    Log().scrollPauseTick = 0;
    Log().SetNoAutoScroll(1);
    Log().AddText("missions do not scroll", true);
    EXPECT_EQ(Log().GetFirstVisibleLine(), 0);
}

TEST(DailyLog, LinesAndFilesCarryTheLocalDateAndTime) {
    test_support::TempDir dir;
    // The daily log gets a bare folder name, so the current folder has to be the temporary one for
    // the file to land there.
    platform::fs::SetCurrentFolder(dir.Path());
    SetDailyLogClock(FixedNow);
    // The return value counts the stamp and the text: 12 + 9 = 21 characters.
    EXPECT_EQ(AppendDailyLog("hit for 3", 0, "battleLog"), int(std::string("[ 9:05:03]: hit for 3").size()));
    // With 0 the text gets a stamp but no line end; with 1 it gets a line end but no stamp. So the
    // two calls together make one line of the file.
    AppendDailyLog("bare", 1, "battleLog");
    EXPECT_EQ(test_support::ReadWholeFile(dir / "battleLog/2026-12-19.txt"), "[ 9:05:03]: hit for 3bare\r\n");
    EXPECT_EQ(AppendLogLine("", dir / "deaths.txt"), 0);
    AppendLogLine("Ann was sentenced", dir / "deaths.txt");
    EXPECT_EQ(test_support::ReadWholeFile(dir / "deaths.txt"),
              "[2026-12-19  9:05:03]: Ann was sentenced\r\n");
    // A missing folder is not created here, so nothing is written and the result is 0. The daily
    // log above did create its battleLog folder.
    EXPECT_EQ(AppendLogLine("x", dir / "no/such/folder/file.txt"), 0);
    SetDailyLogClock({});
}

}  // namespace
}  // namespace chat_test
