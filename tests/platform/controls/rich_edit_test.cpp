// Rich text: coloured runs, appending a long log, line access, finding, formats and streams.
#include <algorithm>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "platform/glyph_cost.h"
#include "platform/rich_edit_stream.h"
#include "test_support.h"

namespace controls_test {
namespace {

using RichEditTest = ControlsTest;

TEST_F(RichEditTest, LogOfTenThousandColouredLinesKeepsItsNewestLinesAndColours) {
    RichEdit log;
    Make(log, ES_MULTILINE | ES_READONLY, Rect{0, 0, 300, 200});
    // The lines add up to 108,890 characters: 70,000 for "line " and the line ends, and 38,890
    // digits. That is 8,890 over the limit, so the oldest lines have to go.
    log.LimitText(100000);
    const Colour colours[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(255, 255, 0)};
    std::size_t expectedLength = 0;
    for (int i = 0; i < 10000; ++i) {
        std::string line = "line " + std::to_string(i) + "\r\n";
        expectedLength += line.size();
        log.AppendText(line, colours[i % 3]);
    }
    EXPECT_LE(log.GetTextLength(), 100000);
    EXPECT_LT(std::size_t(log.GetTextLength()), expectedLength) << "the oldest lines went";
    // The final line end leaves an empty last line, so the newest text is on the line before it.
    const int last = log.GetLineCount() - 2;  // the text ends with a line end
    EXPECT_EQ(log.GetLine(last), "line 9999");
    EXPECT_EQ(log.GetLine(0).substr(0, 5), "line ") << "whole lines are dropped, never half ones";
    // 9999 % 3 is 0, red, and 9998 % 3 is 2, yellow. Dropping text from the front must shift the
    // colour runs by the same amount, or these would be off.
    EXPECT_EQ(log.GetCharFormatAt(log.LineIndex(last)).colour, colours[9999 % 3]);
    EXPECT_EQ(log.GetCharFormatAt(log.LineIndex(last - 1)).colour, colours[9998 % 3]);
    EXPECT_GE(log.GetFirstVisibleLine() + log.VisibleLineCount(), log.GetLineCount() - 1)
        << "the log follows its end";
    std::size_t runLength = 0;
    for (const auto& r : log.Runs()) runLength += std::size_t(r.length);
    // The runs must cover the text exactly, with no gap or leftover, even after old lines were cut
    // away.
    EXPECT_EQ(runLength, std::size_t(log.GetTextLength()));
}

TEST_F(RichEditTest, LinesFindAndSelectionFormats) {
    RichEdit edit;
    Make(edit, ES_MULTILINE, Rect{0, 0, 300, 200});
    edit.SetWindowText("Quest one\r\nthe Dragon waits\r\ndragonfly");
    EXPECT_EQ(edit.GetLineCount(), 3);
    EXPECT_EQ(edit.GetLine(1), "the Dragon waits");
    EXPECT_EQ(edit.LineLength(1), 16);
    EXPECT_EQ(edit.LineFromChar(edit.LineIndex(2)), 2);
    struct Case {
        std::uint32_t flags;
        int start;
        int end;
        const char* what;
        int found;
    };
    // An end of -1 searches to the end of the text. Case is ignored unless asked for, so "dragon"
    // finds 15 first; with FR_MATCHCASE it finds 29. As a whole word it never matches inside
    // "dragonfly", so a search from 16 fails. An empty text finds nothing.
    const Case cases[] = {
        {FR_DOWN, 0, -1, "dragon", 15},
        {FR_DOWN | FR_MATCHCASE, 0, -1, "dragon", 29},
        {FR_DOWN | FR_WHOLEWORD, 0, -1, "dragon", 15},
        {FR_DOWN | FR_WHOLEWORD, 16, -1, "dragon", -1},
        {0, 0, -1, "dragon", 29},  // backwards from the end
        {FR_DOWN, 0, -1, "", -1},
        {FR_DOWN, 30, -1, "dragonfly", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edit.FindText(c.flags, c.start, c.end, c.what), c.found) << c.what << " " << c.flags;
    edit.SetSel(15, 21);
    CharFormat red;
    red.mask = CFM_COLOR | CFM_BOLD;
    red.colour = Rgb(255, 0, 0);
    red.effects = CFE_BOLD;
    edit.SetSelectionCharFormat(red);
    EXPECT_EQ(edit.GetCharFormatAt(15).colour, Rgb(255, 0, 0));
    EXPECT_EQ(edit.GetCharFormatAt(15).effects & CFE_BOLD, CFE_BOLD);
    // The selection is half open: 15 to 21 covers "Dragon", and the space at 21 keeps its colour.
    EXPECT_NE(edit.GetCharFormatAt(21).colour, Rgb(255, 0, 0));
    EXPECT_EQ(edit.GetSelText(), "Dragon");
    edit.ReplaceSel("Wyrm");
    EXPECT_EQ(edit.GetLine(1), "the Wyrm waits");
    edit.SetSel(0, 5);
    edit.Copy();
    // In this control -1, -1 puts the caret at the end of the text, so the copied "Quest" is
    // pasted after "dragonfly".
    edit.SetSel(-1, -1);
    edit.Paste();
    EXPECT_EQ(edit.GetLine(2), "dragonflyQuest");
}

TEST_F(RichEditTest, RtfRoundTripKeepsTextAndLooks) {
    RichEdit edit;
    Make(edit, ES_MULTILINE, Rect{0, 0, 300, 200});
    // Braces and the backslash are RTF syntax, so they survive the trip only if written escaped
    // and read back unescaped. The text is 21 characters long, which makes 21 the first bold red
    // one.
    edit.AppendText("plain {braces} \\ and ", Rgb(0, 0, 0));
    edit.AppendText("red bold\r\n", Rgb(255, 0, 0), CFE_BOLD);
    edit.AppendText("caf\xe9", Rgb(0, 0, 255), CFE_ITALIC);
    const std::string rtf = edit.StreamOut(SF_RTF);
    EXPECT_EQ(rtf.substr(0, 6), "{\\rtf1");
    RichEdit copy;
    Make(copy, ES_MULTILINE, Rect{0, 0, 300, 200}, 101);
    copy.StreamIn(SF_RTF, rtf);
    EXPECT_EQ(copy.GetText(), edit.GetText());
    EXPECT_EQ(copy.GetCharFormatAt(21).colour, Rgb(255, 0, 0));
    EXPECT_EQ(copy.GetCharFormatAt(21).effects & CFE_BOLD, CFE_BOLD);
    EXPECT_EQ(copy.GetCharFormatAt(copy.GetTextLength() - 1).effects & CFE_ITALIC, CFE_ITALIC);
    EXPECT_EQ(copy.StreamOut(SF_TEXT), edit.GetText());
    // Unknown groups and words are skipped; runaway nesting stops without harm.
    copy.StreamIn(SF_RTF, "{\\rtf1{\\*\\generator x;}{\\info{\\title t}}\\unknownword12 ok\\par}");
    // \par turns into a line end, and the space that ends the unknown word is not part of the
    // text.
    EXPECT_EQ(copy.GetText(), "ok\r\n");
    copy.StreamIn(SF_RTF, "{\\rtf1 " + std::string(1000, '{') + "deep");
    // At most the four letters of "deep" may come through; the thousand open braces must neither
    // fail nor show up as text.
    EXPECT_LE(copy.GetTextLength(), 4);
    copy.StreamIn(SF_TEXT, "{\\rtf1 not parsed}");
    EXPECT_EQ(copy.GetText(), "{\\rtf1 not parsed}");
}

TEST_F(RichEditTest, CallbackStreamsMoveBlocksStopOnErrorsAndKeepToTheLimit) {
    RichEdit edit;
    Make(edit, ES_MULTILINE, Rect{0, 0, 300, 200});
    const std::string source(10000, 'q');
    std::size_t at = 0;
    std::vector<long> asked;
    // The callback puts up to count bytes into the buffer, reports how many in done and returns 0
    // to go on. A done of 0 ends the stream.
    EditStream in{[&](char* buffer, long count, long* done) {
        asked.push_back(count);
        *done = long(std::min<std::size_t>(std::size_t(count), source.size() - at));
        std::copy_n(source.data() + at, *done, buffer);
        at += std::size_t(*done);
        return 0;
    }};
    EXPECT_EQ(StreamIn(edit, SF_TEXT, in), 10000);
    EXPECT_EQ(edit.GetText(), source);
    // 10,000 bytes arrive as 4096, 4096 and 1808, and the fourth request gets nothing.
    EXPECT_EQ(asked, (std::vector<long>{4096, 4096, 4096, 4096})) << "the last read of 0 ends it";

    edit.LimitText(5000);
    // The lambda keeps its place in this variable, so it is rewound before the source is read a
    // second time.
    at = 0;
    EXPECT_EQ(StreamIn(edit, SF_TEXT, in), 5000) << "no more than the control holds";

    std::string out;
    EditStream sink{[&](char* buffer, long count, long* done) {
        out.append(buffer, std::size_t(count));
        *done = count;
        return 0;
    }};
    EXPECT_EQ(StreamOut(edit, SF_TEXT, sink), 5000);
    EXPECT_EQ(out, edit.GetText());
    EXPECT_EQ(sink.error, 0);

    int calls = 0;
    // The 5,000 characters go out as 4096 and 904. The second call reports 452, so the stream
    // stops with error -1, and the total counts the full first block alone.
    EditStream failing{[&](char*, long count, long* done) {
        *done = ++calls == 1 ? count : count / 2;  // the second block is written short
        return 0;
    }};
    EXPECT_EQ(StreamOut(edit, SF_TEXT, failing), 4096);
    EXPECT_EQ(failing.error, -1);
    EditStream refusing{[](char*, long, long* done) {
        *done = 0;
        return 7;
    }};
    StreamIn(edit, SF_TEXT, refusing);
    EXPECT_EQ(refusing.error, 7);
    // Streaming in replaces the text even when the callback refuses at once: the 5,000 characters
    // held before are gone.
    EXPECT_EQ(edit.GetText(), "") << "nothing was read";
}

// Where ink lies on the control's first text row: the columns (client x) that differ from the
// background.
std::vector<int> InkColumns(RichEdit& edit) {
    ComposeDesktop();
    const Surface& desk = DesktopSurface();
    const Rect r = edit.GetWindowRect();
    // The background is sampled at the bottom right corner, so callers must keep text, borders and
    // scroll bars off that pixel.
    const std::uint32_t background = desk.Row32(r.top + r.Height() - 1)[r.right - 1];
    std::vector<int> ink;
    for (int x = 0; x < r.Width(); ++x)
        for (int y = 2; y < 16; ++y)
            if (desk.Row32(r.top + y)[r.left + x] != background) {
                ink.push_back(x);
                // One pixel is enough: each column is listed once, and the list rises from left to
                // right, which the search in the tab test relies on.
                break;
            }
    return ink;
}

// The pixels of the glyph pictures one paint of the control renders.
std::int64_t GlyphPixelsOfAPaint(RichEdit& edit) {
    const std::int64_t before = RenderedGlyphPixels();
    edit.InvalidateRect(nullptr, true);
    // Paints at once instead of waiting for the message loop, so the glyphs are counted before the
    // second reading is taken.
    edit.UpdateWindow();
    return RenderedGlyphPixels() - before;
}

TEST_F(RichEditTest, AHugeFontSizeIsBoundedAndALineIsRenderedOnlyAsFarAsItShows) {
    constexpr int kWidth = 300, kHeight = 40;
    // Heights are in twips, twenty to a point, so 72 points are 1440.
    constexpr int kMaxTwips = 72 * 20;
    RichEdit edit;
    Make(edit, ES_MULTILINE, Rect{0, 0, kWidth, kHeight}, 130);
    edit.StreamIn(SF_RTF,
                  test_support::ReadWholeFile(test_support::TestDataDir() + "/hostile/font_size_5550.rtf"));
    EXPECT_EQ(edit.GetText(), "Hello!");
    EXPECT_EQ(edit.GetCharFormatAt(0).height, kMaxTwips) << "2,775 points become 72";
    const std::int64_t huge = GlyphPixelsOfAPaint(edit);
    // Guards the upper bound below, which a control that painted nothing would also meet.
    EXPECT_GT(huge, 0);
    // The visible width and one cut glyph more, each at most twice the line's 72 points high.
    EXPECT_LT(huge, std::int64_t(kWidth + 200) * 200);

    // A long line of ordinary text costs the width it shows, not its own.
    edit.SetWindowText(std::string(20000, 'w'));
    const std::int64_t longLine = GlyphPixelsOfAPaint(edit);
    EXPECT_GT(longLine, 0);
    // The bound is 400 by 100, or 40,000 pixels, for a line of 20,000 letters in a control 300
    // wide.
    EXPECT_LT(longLine, std::int64_t(kWidth + 100) * 100);
}

TEST_F(RichEditTest, TabsMoveTheTextToTheStopsAndDrawNothing) {
    struct Case {
        std::vector<int> stops;  // twips
        int b;                   // where "b" starts, pixels from the text's left edge
        int c;
    };
    // 1440 twips are an inch, 96 pixels here, and 720 are 48. In the last case 720 and -5 do not
    // rise above 1440 and are dropped, so "c" goes to the next half-inch stop after 96, at 144.
    const Case cases[] = {
        {{1440, 2880}, 96, 192},
        {{}, 48, 96},                // half-inch stops by default
        {{1440, 720, -5}, 96, 144},  // a stop that does not rise is dropped; defaults follow
    };
    int id = 110;
    for (const Case& c : cases) {
        RichEdit edit;
        Make(edit, ES_MULTILINE | ES_AUTOHSCROLL, Rect{0, 0, 300, 40}, id++);
        edit.SetWindowText("a\tb\tc");
        ParaFormat format;
        format.mask = PFM_TABSTOPS;
        format.tabCount = int(c.stops.size());
        std::copy(c.stops.begin(), c.stops.end(), format.tabs.begin());
        edit.SetParaFormat(format);
        Pump();
        const std::vector<int> ink = InkColumns(edit);
        ASSERT_FALSE(ink.empty());
        // The first inked column at or after x, or -1 when there is none, which fails the
        // comparisons below.
        auto firstInkFrom = [&](int x) {
            for (int i : ink)
                if (i >= x) return i;
            return -1;
        };
        const int margin = 2;  // the text's left edge; a glyph's ink may start a pixel later
        EXPECT_NEAR(ink.front(), margin, 1);
        // The search starts 10 pixels in, past the ink of "a", so anything drawn for the TAB would
        // be found before "b".
        EXPECT_NEAR(firstInkFrom(margin + 10), margin + c.b, 1) << "nothing drawn for the TAB, b at its stop";
        EXPECT_NEAR(firstInkFrom(margin + c.b + 10), margin + c.c, 1);
        // Characters are a 0, TAB 1, b 2, TAB 3, c 4. A click in the gap goes to the nearer side
        // of the TAB: 20 pixels in gives 1, before it, and 4 pixels short of "b" gives 2, after
        // it.
        const struct {
            int x;
            int index;
        } clicks[] = {{margin + 20, 1}, {margin + c.b - 4, 2}, {margin + c.b + 1, 2}, {margin + c.c + 1, 4}};
        for (const auto& click : clicks) {
            Click(edit, {click.x, 5});
            Pump();
            int start = 0, end = 0;
            edit.GetSel(start, end);
            EXPECT_EQ(end, click.index) << "click at " << click.x;
        }
        edit.DestroyWindow();
    }
}

TEST_F(RichEditTest, WrappedLinesTakeMoreRowsWhenFollowingTheEnd) {
    auto firstVisibleAfterTenLines = [&](int width, std::uint32_t extraStyle, int id) {
        RichEdit log;
        Make(log, ES_MULTILINE | ES_READONLY | extraStyle, Rect{0, 0, width, 200}, id);
        for (int i = 0; i < 10; ++i) {
            // The line end goes before every line but the first, so no empty line follows the last
            // one and the count is exactly ten.
            if (i) log.AppendText("\r\n", Rgb(0, 0, 0));
            log.AppendText("the quick brown fox jumps over the lazy dog " + std::to_string(i), Rgb(0, 0, 0));
        }
        const int first = log.GetFirstVisibleLine();
        // Lines are counted by line ends, not by the rows they wrap to, so the narrow control also
        // reports ten.
        EXPECT_EQ(log.GetLineCount(), 10);
        log.DestroyWindow();
        return first;
    };
    const int wide = firstVisibleAfterTenLines(390, 0, 101);
    const int narrow = firstVisibleAfterTenLines(90, 0, 102);
    const int sideways = firstVisibleAfterTenLines(90, ES_AUTOHSCROLL, 103);
    EXPECT_GT(narrow, wide) << "wrapped lines leave room for fewer of them";
    EXPECT_EQ(sideways, wide) << "a control that scrolls sideways does not wrap";
    EXPECT_LE(narrow, 9) << "the last line is always shown";
}

TEST_F(RichEditTest, ScrollingUpStopsFollowingTheEndUntilTheEndIsReachedAgain) {
    RichEdit log;
    Make(log, ES_MULTILINE | ES_READONLY | WS_VSCROLL, Rect{0, 0, 300, 100});
    for (int i = 0; i < 50; ++i) log.AppendText("line " + std::to_string(i) + "\r\n", Rgb(0, 0, 0));
    // With the view at the end, this is the highest first line the control can have; later checks
    // are relative to it.
    const int end = log.GetFirstVisibleLine();
    ASSERT_GT(end, 0);
    Click(log, {300 - kScrollBarSize / 2, kScrollBarSize / 2});  // the up arrow
    Pump();
    EXPECT_EQ(log.GetFirstVisibleLine(), end - 1);
    log.AppendText("one more\r\n", Rgb(0, 0, 0));
    EXPECT_EQ(log.GetFirstVisibleLine(), end - 1) << "a reader scrolled back is left where he is";
    Click(log, {300 - kScrollBarSize / 2, 100 - kScrollBarSize / 2});  // down to the end again
    // Two clicks are needed: the first undoes the step up, and the second makes up for the line
    // added meanwhile. That goes from end - 1 to end + 1, and the next appended line moves the
    // view to end + 2.
    Click(log, {300 - kScrollBarSize / 2, 100 - kScrollBarSize / 2});
    Pump();
    log.AppendText("and another\r\n", Rgb(0, 0, 0));
    EXPECT_EQ(log.GetFirstVisibleLine(), end + 2) << "at the end again, the log follows";
}

}  // namespace
}  // namespace controls_test
