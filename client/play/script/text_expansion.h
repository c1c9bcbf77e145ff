#pragma once
// Expanding the references in game texts: "#name" script variables and %-codes.
// Stand-in until the script variables and %-codes are built.

#include <cstddef>

// Replaces each "#<name>" in text (size bytes) by the variable's value.
void ExpandVariableRefs(char* text, std::size_t size);
// Copies source without its leading blanks, replacing %-codes, at most maxLength characters.
void ExpandPercentCodes(char* destination, const char* source, std::size_t maxLength);
