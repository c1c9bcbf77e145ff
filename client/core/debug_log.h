#pragma once
// The debug log window and the trace file that diagnostics go to.

#include <string_view>

// Before the frame exists nothing is written and the text's length is returned; afterwards the
// line goes to the debug log window (when it exists) and to the trace file (category 4), and the
// trace file's result is returned.
int PrintToLog(std::string_view text);
// Takes a diagnostic text and drops it.
void DebugTrace(std::string_view text);
