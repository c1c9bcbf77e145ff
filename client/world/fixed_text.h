#pragma once
// Text in the fixed char fields of raw records: bounded copies, reads that never run past the field,
// and the case-blind comparison the game uses for names.

#include <cstddef>
#include <string_view>

// Copies at most size - 1 characters and zero-fills the rest of the field.
void CopyFixedText(char* field, std::size_t size, std::string_view text);
// The text up to the first zero, or the whole field when it has none.
std::string_view FixedText(const char* field, std::size_t size);
// Forces the field's last byte to zero, for fields read raw from a file.
inline void TerminateFixedText(char* field, std::size_t size) {
    if (size > 0) field[size - 1] = '\0';
}
// ASCII letters compared without regard to case, as the game compares names.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// The same letters ordered: below, at or above zero as a sorts before, with or after b.
int CompareIgnoreCase(std::string_view a, std::string_view b);

template <std::size_t N>
void CopyFixedText(char (&field)[N], std::string_view text) {
    CopyFixedText(field, N, text);
}
template <std::size_t N>
std::string_view FixedText(const char (&field)[N]) {
    return FixedText(field, N);
}
template <std::size_t N>
void TerminateFixedText(char (&field)[N]) {
    TerminateFixedText(field, N);
}
