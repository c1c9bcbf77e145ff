// The terminal's screen: the sequences a modem, a text service or a hostile peer sends, checked
// on the cell grid.
#include "dialogs/terminal_emulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using qfnet::TerminalEmulator;
// Feeds escape sequences to a fresh terminal and checks the result on its 24 by 80 grid, by cell,
// row text, cursor and scroll region. Sequences count rows and columns from one while the grid
// counts from zero, so the expected numbers are one less than those sent. State builds up over
// successive Feed calls on one object, and the order of the calls within a test therefore matters.
// The last test takes its input from the system's tput instead of writing the sequences by hand.
constexpr char kEsc = 27;

std::string Esc(const std::string& rest) {
    return std::string(1, kEsc) + rest;
}

TEST(TerminalEmulator, CursorPlacementAndClearing) {
    TerminalEmulator t;
    t.Feed("hello");
    t.Feed(Esc("[2J"));
    EXPECT_EQ(t.RowText(0), std::string(80, ' '));
    // Row 10 and column 20 become cell (9, 19); writing the letter then moves the cursor on to
    // column 20.
    t.Feed(Esc("[10;20H") + "x");
    EXPECT_EQ(t.At(9, 19).ch, 'x');
    EXPECT_EQ(t.Row(), 9);
    EXPECT_EQ(t.Column(), 20);
    // VT52 address: row and column biased by 32.
    t.Feed(Esc("Y") + char(32 + 3) + char(32 + 5) + "v");
    EXPECT_EQ(t.At(3, 5).ch, 'v');
    // With the column left out it counts as 1, so the cursor lands at the start of row 4.
    t.Feed(Esc("[5H"));
    EXPECT_EQ(t.Row(), 4);
    EXPECT_EQ(t.Column(), 0);
}

TEST(TerminalEmulator, ColoursAndAttributes) {
    TerminalEmulator t;
    // Bold adds 8 to the colour, so red 1 becomes 9. The last group asks for green 2 on blue 4,
    // and reverse turns that into 4 on 2.
    t.Feed(Esc("[1;31m") + "R" + Esc("[0m") + "n" + Esc("[7;32;44m") + "v");
    EXPECT_EQ(t.At(0, 0).foreground, 9) << "bold red is bright red";
    EXPECT_EQ(t.At(0, 0).background, 0);
    EXPECT_EQ(t.At(0, 1).foreground, 7);
    EXPECT_EQ(t.At(0, 2).foreground, 4) << "reverse swaps the colours";
    EXPECT_EQ(t.At(0, 2).background, 2);
    // Red is the lowest byte of the value, followed by green and blue.
    EXPECT_EQ(TerminalEmulator::Colour(9), 0x5555FFu);
}

TEST(TerminalEmulator, CursorReportGoesDownTheLink) {
    TerminalEmulator t;
    std::string answered;
    t.answer = [&](const std::string& a) { answered += a; };
    // The report counts from one again, so the position sent comes back with the same numbers.
    t.Feed(Esc("[3;7H") + Esc("[6n"));
    EXPECT_EQ(answered, Esc("[3;7R"));
}

TEST(TerminalEmulator, WrapAndScroll) {
    TerminalEmulator t;
    // Eighty letters fill row 0 and the other five wrap, leaving the cursor at row 1, column 5.
    t.Feed(std::string(85, 'a'));
    EXPECT_EQ(t.RowText(0), std::string(80, 'a'));
    EXPECT_EQ(t.RowText(1).substr(0, 6), "aaaaa ");
    EXPECT_EQ(t.Row(), 1);
    EXPECT_EQ(t.Column(), 5);

    TerminalEmulator s;
    s.Feed("top");
    // From row 0, 23 line feeds reach the bottom and the 24th scrolls.
    for (int i = 0; i < 24; ++i) s.Feed("\n");
    EXPECT_EQ(s.Row(), 23);
    EXPECT_EQ(s.RowText(0).substr(0, 3), "   ") << "the first line scrolled off";

    TerminalEmulator r;
    r.Feed(Esc("[5;10r") + Esc("[10;1H") + "B" + Esc("[5;1H") + "T\n\n\n\n\n\n");
    EXPECT_EQ(r.Row(), 9) << "the cursor stays on the region's bottom";
    EXPECT_EQ(r.At(4, 0).ch, ' ') << "the region scrolled by one";
    EXPECT_EQ(r.At(8, 0).ch, 'B');
}

TEST(TerminalEmulator, TabsAndControls) {
    TerminalEmulator t;
    t.Feed("ab\t");
    EXPECT_EQ(t.Column(), 8);
    // This sequence clears every tab stop, the default ones at each eighth column included.
    t.Feed(Esc("[3g") + "\t");
    EXPECT_EQ(t.Column(), 79) << "no stops left: to the last column";
    // The CR goes to column 0, and the backspaces must stop there and not run into the row above.
    t.Feed("\r\b\b");
    EXPECT_EQ(t.Column(), 0);
    t.Feed(Esc("H") + "\r\t");
    EXPECT_EQ(t.Column(), 79) << "a stop set at column 0 is not a stop to the right";
}

TEST(TerminalEmulator, SubClearsUnlessLastPlacedBoth) {
    TerminalEmulator t;
    // The byte 0x1a clears the screen, but not when the last placement gave both row and column,
    // as here. With "[3H" further down the column is missing, so the screen is cleared.
    t.Feed("keep" + Esc("[2;2H") + "\x1a");
    EXPECT_EQ(t.At(0, 0).ch, 'k');
    t.Feed(Esc("[3H") + "\x1a");
    EXPECT_EQ(t.At(0, 0).ch, ' ');
}

TEST(TerminalEmulator, HostileSequencesStayOnTheScreen) {
    struct Case {
        std::string bytes;
        int row, column;
    };
    // Moves that are too large stop at the edge, as with row 23 or column 79. A placement off the
    // screen leaves the cursor at home, and numbers of forty digits, too big for an integer, must
    // not upset the parser.
    const Case cases[] = {
        {Esc("[999999999A"), 0, 0},
        {Esc("[999999999B"), 23, 0},
        {Esc("[999999999C"), 0, 79},
        {Esc("[0;0H"), 0, 0},
        {Esc("[99;99H"), 0, 0},
        {Esc("[1;99r") + Esc("[99999L") + Esc("[99999M"), 0, 0},
        {Esc("[") + std::string(40, '1') + ";" + std::string(40, '2') + "m", 0, 0},
    };
    for (const Case& c : cases) {
        TerminalEmulator t;
        t.Feed(c.bytes);
        EXPECT_EQ(t.Row(), c.row) << c.bytes.substr(1);
        EXPECT_EQ(t.Column(), c.column) << c.bytes.substr(1);
        // State 0 means the parser is finished with the sequence, so text that follows is shown
        // and not swallowed.
        EXPECT_EQ(t.State(), 0);
        EXPECT_LE(t.ScrollBottom(), 23);
    }
    TerminalEmulator many;
    std::string forty = Esc("[");
    // Forty times 31 and a final 1 make 41 numbers. Red comes from those kept and bold from the
    // last, which gives 9 once more.
    for (int i = 0; i < 40; ++i) forty += "31;";
    many.Feed(forty + "1mx");
    EXPECT_EQ(many.At(0, 0).foreground, 9)
        << "past 32 pushed numbers the rest are dropped, the last still applies";
}

TEST(TerminalEmulator, OriginModeHomesToTheRegion) {
    TerminalEmulator t;
    t.Feed(Esc("[4;20r") + Esc("[?6h") + Esc("J"));
    // With origin mode on, home is the region's first line: 4 in the sequence, row 3 on the grid.
    // Switching the mode off makes it row 0.
    EXPECT_EQ(t.Row(), 3);
    t.Feed(Esc("[?6l") + Esc("J"));
    EXPECT_EQ(t.Row(), 0);
}

// What a program on the far side writes for a VT100, as the system's own terminal database says.
TEST(TerminalEmulator, TputOutputForAVt100) {
    const char* script =
        "export TERM=vt100; tput clear; printf menu; tput cup 4 9; tput bold; printf HOT; tput sgr0; "
        "printf ' plain'; tput cup 10 0; printf abcdef; tput cub1; tput cub1; tput el; tput cup 10 20; "
        "tput rev; printf R; tput sgr0; tput csr 2 10; tput cup 12 0; tput cuu 3; printf up";
    std::string out;
    if (FILE* p = popen(script, "r")) {
        char buffer[256];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        pclose(p);
    }
    // If tput or the shell gives nothing, the test stops here with a clear cause and not with a
    // row of failed cells.
    ASSERT_FALSE(out.empty());
    TerminalEmulator t;
    // Old text on row 0 shows whether the clear at the start of the script really erases.
    t.Feed(std::string(30, 'x') + "\r\n");
    t.Feed(out);
    EXPECT_EQ(t.RowText(0).substr(0, 5), "menu ") << "cleared first";
    EXPECT_EQ(t.RowText(4).substr(9, 9), "HOT plain");
    EXPECT_EQ(t.At(4, 9).foreground, 15) << "bold is the bright colour";
    EXPECT_EQ(t.At(4, 13).foreground, 7) << "sgr0 resets it";
    // Six letters end at column 6, two steps left give column 4, and erasing from there removes
    // "ef".
    EXPECT_EQ(t.RowText(10).substr(0, 8), "abcd    ") << "erased from the cursor";
    EXPECT_EQ(t.At(10, 20).ch, 'R');
    EXPECT_EQ(t.At(10, 20).foreground, 0) << "reverse swaps the colours";
    EXPECT_EQ(t.At(10, 20).background, 7);
    // tput counts from zero and adds one when it builds the sequence, so its 2 and 10 return
    // unchanged on the grid.
    EXPECT_EQ(t.ScrollTop(), 2);
    EXPECT_EQ(t.ScrollBottom(), 10);
    EXPECT_EQ(t.RowText(9).substr(0, 2), "up") << "cup 12 0 then three lines up";
}

}  // namespace
