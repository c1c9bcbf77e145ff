#pragma once
// What the terminal window shows, as text: its rows without their trailing blanks, each ended by
// a line feed.

#include <string>

#include "dialogs/terminal.h"

namespace netlib_test {

inline std::string ShownOnTerminal() {
    std::string shown;
    for (int row = 0; row < qfnet::TerminalEmulator::kRows; ++row) {
        std::string text = qfnet::TerminalScreen().RowText(row);
        text.erase(text.find_last_not_of(' ') + 1);
        shown += text + "\n";
    }
    return shown;
}

}  // namespace netlib_test
