#pragma once
// Case-blind comparisons of chat text (ASCII letters only; the input line holds nothing else).

#include <string>
#include <string_view>

char LowerAscii(char c);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string LowerAsciiCopy(std::string_view text);
