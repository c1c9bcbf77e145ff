#pragma once
// Expanding the references in game texts: "#<name>" script variables and %-codes.

#include <cstddef>
#include <string>

inline constexpr std::size_t kRefTextMax = 3023;
inline constexpr std::size_t kRefNameMax = 1023;

// Replaces each "#<name>" in text (size bytes) by the variable's value; "*#<name>" inserts the value
// of the variable the value names. An unterminated reference is dropped.
void ExpandVariableRefs(char* text, std::size_t size);
// Copies source without its leading blanks, replacing %-codes, at most maxLength characters;
// returns the length.
std::size_t ExpandPercentCodes(char* destination, const char* source, std::size_t maxLength);
std::string ExpandPercentCodes(const std::string& source, std::size_t maxLength);
// The text of one %-code (letter in any case, or '0'..'9').
std::string PercentCodeText(char letter, int number);
