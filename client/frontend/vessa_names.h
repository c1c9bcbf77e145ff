#pragma once
// The rules a new vessa's name must meet, and the cleaning of names that become file names and
// settings keys.

#include <cstdint>
#include <string>
#include <string_view>

// Removes leading and trailing blanks, masks each character to 7 bits and replaces the characters
// that files and settings keys cannot hold by '_'. Returns the blanks removed plus the characters
// replaced.
int TrimName(std::string& text);
int TrimName(char* text);
// The first letter beyond 7 bits, which TrimName would change into another: names are refused
// for it where they are typed rather than saved changed. Empty when there is none.
std::string FirstEightBitLetter(std::string_view text);
// The line that refuses such text, naming the letter: what is "A name", "A category", ...
std::string EightBitLetterLine(std::string_view what, std::string_view letter);
// 0 when the name may be used; otherwise 1 with the text replaced by the reason.
int ValidateVessaName(std::string& text);
// The serial that may use the reserved names: the setting Preferences/gameMasterSerial (hex);
// 0, the default, lets none.
std::uint32_t GameMasterSerial();
