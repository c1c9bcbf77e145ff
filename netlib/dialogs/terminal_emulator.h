#pragma once
// The terminal window's screen: a 24 by 80 cell grid fed one byte at a time, understanding the
// VT52 cursor address and a subset of the ANSI/VT100 control sequences. No window here: the grid,
// the cursor and the answers it sends back down the link.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qfnet {

class TerminalEmulator {
public:
    static constexpr int kRows = 24;
    static constexpr int kColumns = 80;
    static constexpr int kMaxNumber = 9999;
    static constexpr std::size_t kMaxPushed = 32;
    static constexpr std::uint8_t kResetForeground = 7;
    static constexpr std::uint8_t kResetBackground = 0;

    struct Cell {
        std::uint8_t ch = ' ';
        std::uint8_t foreground = kResetForeground;
        std::uint8_t background = kResetBackground;
    };

    TerminalEmulator() {
        Reset();
        ClearScreen();
    }

    // What the emulator sends back down the link (the cursor report).
    std::function<void(const std::string&)> answer;
    // "Local Echo": a received CR also moves to the next line.
    bool localEcho = false;

    void Reset();
    void ClearScreen();
    void Feed(std::string_view bytes);
    // The library's own messages: a word that would run past the last column starts the next line
    // instead of being split across two.
    void FeedWords(std::string_view text);
    void FeedByte(std::uint8_t byte);

    const Cell& At(int row, int column) const { return cells_[std::size_t(row)][std::size_t(column)]; }
    std::string RowText(int row) const;
    int Row() const { return row_; }
    int Column() const { return column_; }
    int State() const { return state_; }
    int ScrollTop() const { return top_; }
    int ScrollBottom() const { return bottom_; }
    bool TabStop(int column) const { return tabs_[std::size_t(column)]; }

    // Rows changed since the last call, for the painter.
    std::bitset<kRows> TakeChangedRows();

    // The 16 colours as 0x00BBGGRR.
    static std::uint32_t Colour(int index);

private:
    void Print(std::uint8_t byte);
    void Control(std::uint8_t byte);
    void Escape(std::uint8_t byte);
    void SequenceFirst(std::uint8_t byte);
    void SequenceSecond(std::uint8_t byte);
    void FinalSingle(std::uint8_t final);
    void Attribute(int n);
    void LineDown();
    void ReverseIndex();
    void ScrollUp(int top, int bottom, int count);
    void ScrollDown(int top, int bottom, int count);
    void EraseCells(int row, int fromColumn, int toColumn);
    void HomeAfterClear();
    static void AddDigit(int& number, std::uint8_t digit);
    Cell Blank() const { return Cell{' ', foreground_, background_}; }

    std::array<std::array<Cell, kColumns>, kRows> cells_{};
    std::bitset<kRows> changed_;
    std::array<bool, kColumns> tabs_{};
    int row_ = 0;
    int column_ = 0;
    std::uint8_t foreground_ = kResetForeground;
    std::uint8_t background_ = kResetBackground;
    bool bold_ = false;
    bool underline_ = false;
    bool blink_ = false;
    bool reverse_ = false;
    int top_ = 0;
    int bottom_ = kRows - 1;
    bool originMode_ = false;
    int savedRow_ = 0;
    int savedColumn_ = 0;
    int state_ = 0;
    int first_ = 0;
    int second_ = 0;
    std::array<int, kMaxPushed> pushed_{};
    std::size_t pushedCount_ = 0;
    bool privateMode_ = false;
    // SUB leaves the screen alone right after a control sequence placed both row and column.
    bool lastPlacedBoth_ = false;
};

}  // namespace qfnet
