/*
 * Turns a stream of bytes into a grid of coloured cells, obeying control codes and escape
 * sequences on the way. Feed and FeedWords hand each byte to FeedByte, where state_ decides
 * whether it is text or part of a sequence; because state_ and the collected numbers are members,
 * a sequence may be split between calls. The cursor stays inside the grid after each byte, and
 * cells_ and tabs_ are indexed by it unchecked, so every cursor move has to keep that bound.
 * Changed rows gather in changed_ until TakeChangedRows collects them.
 */
#include "dialogs/terminal_emulator.h"

#include <algorithm>
#include <cstdio>

namespace qfnet {

namespace {
constexpr std::uint8_t kBs = 8, kTab = 9, kLf = 10, kVt = 11, kFf = 12, kCr = 13, kSub = 26, kEsc = 27;
constexpr std::uint8_t kFirstPrintable = 32;
constexpr std::uint8_t kDel = 127;
constexpr int kTabSpacing = 8;
constexpr std::uint8_t kBright = 8;
constexpr int kAddressBias = 32;

constexpr std::uint32_t kColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAAAA00, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A missing number arrives as 0 and counts as 1, so ESC [ A moves up one row. most must be at
// least 1, as std::clamp needs ordered bounds.
int AtLeastOnce(int n, int most) {
    return std::clamp(n, 1, most);
}
}  // namespace

std::uint32_t TerminalEmulator::Colour(int index) {
    // The mask keeps any index inside the table: 19 & 15 gives 3.
    return kColours[index & 15];
}

// Restores the cursor, colours, scroll region, tab stops and parser, but neither clears the cells
// nor touches localEcho. ESC c therefore leaves the text standing.
void TerminalEmulator::Reset() {
    row_ = column_ = 0;
    foreground_ = kResetForeground;
    background_ = kResetBackground;
    bold_ = underline_ = blink_ = reverse_ = false;
    top_ = 0;
    bottom_ = kRows - 1;
    originMode_ = false;
    for (int c = 0; c < kColumns; ++c) tabs_[std::size_t(c)] = c % kTabSpacing == 0;
    savedRow_ = savedColumn_ = 0;
    state_ = 0;
    first_ = second_ = 0;
    pushedCount_ = 0;
    privateMode_ = false;
    lastPlacedBoth_ = false;
}

void TerminalEmulator::ClearScreen() {
    for (auto& row : cells_) row.fill(Blank());
    changed_.set();
    HomeAfterClear();
}

void TerminalEmulator::HomeAfterClear() {
    // With origin mode on, home is the top of the scroll region, not of the screen.
    row_ = originMode_ ? top_ : 0;
    column_ = 0;
}

std::string TerminalEmulator::RowText(int row) const {
    std::string text;
    for (const Cell& cell : cells_[std::size_t(row)]) text += char(cell.ch);
    return text;
}

// Reading also empties the set, so there can be only one consumer.
std::bitset<TerminalEmulator::kRows> TerminalEmulator::TakeChangedRows() {
    auto rows = changed_;
    changed_.reset();
    return rows;
}

void TerminalEmulator::Feed(std::string_view bytes) {
    for (char c : bytes) FeedByte(std::uint8_t(c));
}

// Feeds text with breaks between words. A word of 10 at column 75 would end at 85, past 80, so a
// new line comes first.
void TerminalEmulator::FeedWords(std::string_view text) {
    while (!text.empty()) {
        const std::size_t word = std::min(text.find_first_of(" \r\n"), text.size());
        // No break is made inside an escape sequence, whose bytes take no room, nor at column 0,
        // where a new line would not help a word that is too long.
        if (word > 0 && state_ == 0 && column_ > 0 && column_ + int(word) > kColumns) Feed("\r\n");
        // A separator at the front gives a word of length 0 and is fed alone, so each pass removes
        // at least one byte and the loop ends.
        Feed(text.substr(0, word == 0 ? 1 : word));
        text.remove_prefix(word == 0 ? 1 : word);
    }
}

void TerminalEmulator::FeedByte(std::uint8_t byte) {
    // State 0 is plain text, 1 follows ESC, 2 and 3 await the row and column bytes of ESC = or ESC
    // Y, 4 collects the first number after ESC [ and 5 the later ones.
    switch (state_) {
        case 0:
            if (byte >= kFirstPrintable && byte != kDel) {
                Print(byte);
            } else {
                Control(byte);
            }
            return;
        case 1:
            Escape(byte);
            return;
        case 2:
            // Row and column are sent with 32 added, so byte 37 means row 5. A value off the
            // screen is used up but leaves that coordinate as it was.
            if (byte - kAddressBias >= 0 && byte - kAddressBias < kRows) row_ = byte - kAddressBias;
            lastPlacedBoth_ = false;
            state_ = 3;
            return;
        case 3:
            if (byte - kAddressBias >= 0 && byte - kAddressBias < kColumns) column_ = byte - kAddressBias;
            state_ = 0;
            return;
        case 4:
            SequenceFirst(byte);
            return;
        default:
            SequenceSecond(byte);
            return;
    }
}

void TerminalEmulator::Print(std::uint8_t byte) {
    std::uint8_t fg = foreground_, bg = background_;
    // The swap comes before the brightening, so bold affects the colour the character is really
    // drawn in. With foreground 3 and background 4, reverse and bold give 12 on 3.
    if (reverse_) std::swap(fg, bg);
    if (bold_ && fg < kBright) fg = std::uint8_t(fg + kBright);
    cells_[std::size_t(row_)][std::size_t(column_)] = Cell{byte, fg, bg};
    changed_.set(std::size_t(row_));
    // Wraps as soon as the last column is filled, so column_ never rests at kColumns. Filling the
    // last cell of the scroll region's bottom row scrolls it at once.
    if (++column_ >= kColumns) {
        column_ = 0;
        LineDown();
    }
}

void TerminalEmulator::Control(std::uint8_t byte) {
    switch (byte) {
        case kBs:
            if (column_ > 0) --column_;
            break;
        case kTab:
            // Moves at least one column, even from a tab stop: from 3 or from 0 it goes to 8 with
            // the default stops. At the last column the step overshoots and the min below brings
            // it back.
            do {
                ++column_;
            } while (column_ < kColumns - 1 && !tabs_[std::size_t(column_)]);
            column_ = std::min(column_, kColumns - 1);
            break;
        case kLf:
            LineDown();
            break;
        case kVt:
            ReverseIndex();
            break;
        case kFf:
            column_ = std::min(column_ + 1, kColumns - 1);
            break;
        case kCr:
            column_ = 0;
            // With local echo on, CR also moves down a row, as the Enter key sends a CR without an
            // LF.
            if (localEcho) LineDown();
            break;
        case kSub:
            // The clear is skipped while the last absolute placement was a row and column pair
            // sent with ESC [ H or f. Relative moves do not alter that flag.
            if (!lastPlacedBoth_) ClearScreen();
            break;
        case kEsc:
            state_ = 1;
            break;
        default:
            break;
    }
}

void TerminalEmulator::Escape(std::uint8_t byte) {
    // Back to text by default, so an unknown byte ends the sequence; the cases that need more
    // bytes set the state again.
    state_ = 0;
    switch (byte) {
        case 'J':
            ClearScreen();
            break;
        case kEsc:
            state_ = 1;
            break;
        case '=':
        case 'Y':
            state_ = 2;
            break;
        case 'E':
            column_ = 0;
            LineDown();
            break;
        case 'D':
            LineDown();
            break;
        case 'H':
            tabs_[std::size_t(column_)] = true;
            break;
        case 'M':
            ReverseIndex();
            break;
        case '[':
            state_ = 4;
            first_ = second_ = 0;
            pushedCount_ = 0;
            privateMode_ = false;
            break;
        case 'c':
            Reset();
            break;
        default:
            break;
    }
}

void TerminalEmulator::AddDigit(int& number, std::uint8_t digit) {
    // The cap is applied at every digit, so a long run of digits cannot overflow the int.
    number = std::min(number * 10 + (digit - '0'), kMaxNumber);
}

void TerminalEmulator::SequenceFirst(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        AddDigit(first_, byte);
        return;
    }
    if (byte == ';') {
        // The number is kept for m, which takes a whole list. Once the list is full, further
        // numbers are dropped.
        if (pushedCount_ < kMaxPushed) pushed_[pushedCount_++] = first_;
        state_ = 5;
        return;
    }
    if (byte == '?') {
        privateMode_ = true;
        return;
    }
    // An ESC in the middle abandons the sequence and starts a new one.
    if (byte == kEsc) {
        state_ = 1;
        return;
    }
    state_ = 0;
    FinalSingle(byte);
}

// Handles sequences with at most one number, where n is 0 if none was sent. The A to D moves stop
// at the screen's edges and never scroll.
void TerminalEmulator::FinalSingle(std::uint8_t final) {
    const int n = first_;
    switch (final) {
        case 'A':
            row_ = std::max(row_ - AtLeastOnce(n, kRows), 0);
            break;
        case 'B':
            row_ = std::min(row_ + AtLeastOnce(n, kRows), kRows - 1);
            break;
        case 'C':
            column_ = std::min(column_ + AtLeastOnce(n, kColumns), kColumns - 1);
            break;
        case 'D':
            column_ = std::max(column_ - AtLeastOnce(n, kColumns), 0);
            break;
        case 'H':
        case 'f':
            // ESC [ 5 H goes to row_ 4, column 0. A row past the screen leaves row_ alone but
            // still returns to column 0.
            if (std::max(n, 1) <= kRows) row_ = std::max(n, 1) - 1;
            column_ = 0;
            lastPlacedBoth_ = false;
            break;
        case 'J':
            // Unlike ESC J, these erasures leave the cursor where it is.
            if (n == 0) {
                EraseCells(row_, column_, kColumns - 1);
                for (int r = row_ + 1; r < kRows; ++r) EraseCells(r, 0, kColumns - 1);
            } else if (n == 1) {
                for (int r = 0; r < row_; ++r) EraseCells(r, 0, kColumns - 1);
                EraseCells(row_, 0, column_);
            } else if (n == 2) {
                for (int r = 0; r < kRows; ++r) EraseCells(r, 0, kColumns - 1);
            }
            break;
        case 'K':
            if (n == 0) EraseCells(row_, column_, kColumns - 1);
            if (n == 1) EraseCells(row_, 0, column_);
            if (n == 2) EraseCells(row_, 0, kColumns - 1);
            break;
        case 'L':
        case 'M': {
            // Lines are inserted or deleted from the cursor's row to the region's bottom, or to
            // the last row when the cursor is below the region. At row_ 20 with bottom 23, a count
            // of 10 becomes 4.
            int bottom = row_ <= bottom_ ? bottom_ : kRows - 1;
            int count = AtLeastOnce(n, bottom - row_ + 1);
            if (final == 'L') {
                ScrollDown(row_, bottom, count);
            } else {
                ScrollUp(row_, bottom, count);
            }
            break;
        }
        case 'g':
            if (n == 0) {
                tabs_[std::size_t(column_)] = false;
            } else {
                tabs_.fill(false);
            }
            break;
        case 'h':
        case 'l':
            if (privateMode_ && n == 6) originMode_ = final == 'h';
            break;
        case 'm':
            Attribute(n);
            break;
        case 'n':
            if (n == 6 && answer) {
                char text[32];
                // The reply counts from 1: row_ 4 and column_ 9 are reported as 5;10.
                std::snprintf(text, sizeof text, "%c[%d;%dR", kEsc, row_ + 1, column_ + 1);
                answer(text);
            }
            break;
        case 'r':
            top_ = 0;
            bottom_ = kRows - 1;
            break;
        case 's':
            savedRow_ = row_;
            savedColumn_ = column_;
            break;
        case 'u':
            row_ = savedRow_;
            column_ = savedColumn_;
            break;
        default:
            break;
    }
}

void TerminalEmulator::SequenceSecond(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        AddDigit(second_, byte);
        return;
    }
    if (byte == ';') {
        if (pushedCount_ < kMaxPushed) pushed_[pushedCount_++] = second_;
        second_ = 0;
        return;
    }
    if (byte == kEsc) {
        state_ = 1;
        return;
    }
    state_ = 0;
    switch (byte) {
        case 'H':
        case 'f': {
            // Only when both fit does the cursor move, so ESC [ 5;10 H gives row_ 4, column_ 9,
            // and a pair with one bad value changes nothing.
            int row = std::max(first_, 1);
            int column = std::max(second_, 1);
            if (row <= kRows && column <= kColumns) {
                row_ = row - 1;
                column_ = column - 1;
                lastPlacedBoth_ = true;
            }
            break;
        }
        case 'm':
            // The last number is still in second_ and not in the list. ESC [ 1;33;44 m leaves 1
            // and 33 pushed and 44 in second_, so the three are applied in the order sent.
            for (std::size_t i = 0; i < pushedCount_; ++i) Attribute(pushed_[i]);
            Attribute(second_);
            break;
        case 'r':
            if (first_ == 0 || second_ == 0) {
                top_ = 0;
                bottom_ = kRows - 1;
            } else {
                // Keeps top_ <= bottom_ < kRows, which the scrolls rely on: 5;20 gives rows 4 to
                // 19, and the reversed pair 10;5 gives row 9 alone.
                top_ = std::min(first_ - 1, kRows - 1);
                bottom_ = std::clamp(second_ - 1, top_, kRows - 1);
            }
            break;
        default:
            break;
    }
}

// Affects only cells written later. Codes not listed are ignored.
void TerminalEmulator::Attribute(int n) {
    if (n == 0) {
        foreground_ = kResetForeground;
        background_ = kResetBackground;
        bold_ = underline_ = blink_ = reverse_ = false;
    } else if (n == 1) {
        bold_ = true;
    } else if (n == 4) {
        underline_ = true;
    } else if (n == 5) {
        blink_ = true;
    } else if (n == 7) {
        reverse_ = true;
    } else if (n >= 30 && n <= 37) {
        foreground_ = std::uint8_t(n % 10);
    } else if (n >= 40 && n <= 47) {
        background_ = std::uint8_t(n % 10);
    }
}

void TerminalEmulator::LineDown() {
    // Only the region's bottom row scrolls. Below the region the cursor moves down freely and
    // stops at the last row.
    if (row_ == bottom_) {
        ScrollUp(top_, bottom_, 1);
    } else if (row_ < kRows - 1) {
        ++row_;
    }
}

void TerminalEmulator::ReverseIndex() {
    if (row_ == top_) {
        ScrollDown(top_, bottom_, 1);
    } else if (row_ > 0) {
        --row_;
    }
}

// Copies from the top down, so each source row is read before it is overwritten; ScrollDown goes
// the other way for the same reason. The rows left free are blanked, and the whole range is marked
// changed.
void TerminalEmulator::ScrollUp(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    for (int r = top; r <= bottom; ++r) {
        if (r + count <= bottom) {
            cells_[std::size_t(r)] = cells_[std::size_t(r + count)];
        } else {
            cells_[std::size_t(r)].fill(Blank());
        }
        changed_.set(std::size_t(r));
    }
}

void TerminalEmulator::ScrollDown(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    for (int r = bottom; r >= top; --r) {
        if (r - count >= top) {
            cells_[std::size_t(r)] = cells_[std::size_t(r - count)];
        } else {
            cells_[std::size_t(r)].fill(Blank());
        }
        changed_.set(std::size_t(r));
    }
}

void TerminalEmulator::EraseCells(int row, int fromColumn, int toColumn) {
    for (int c = fromColumn; c <= toColumn; ++c) cells_[std::size_t(row)][std::size_t(c)] = Blank();
    changed_.set(std::size_t(row));
}

}  // namespace qfnet
