#pragma once
// The built-in rude words that names and chat are checked against.

#include <string_view>

// stand-in: the position of the first built-in rude word in the text, or -1 (none while the word
// list is not built).
int FindBleepWord(std::string_view text);
