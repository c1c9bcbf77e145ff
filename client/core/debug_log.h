#pragma once
// The debug log window and the trace file that diagnostics go to.

#include <string_view>

// Adds a line to the debug log window and the trace file; returns what the trace file write
// returns, or the text's length before the frame exists.
int PrintToLog(std::string_view text);
