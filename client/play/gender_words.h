#pragma once
// Words that change with a vessa's gender column, from the world's gender.ini.

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kGenderWordSize = 80;

// Copies word into out (at most size-1 characters), then, when the world has "gender.ini", the
// file's value for the word in the section named by the variant (0..3). Returns out.
char* GenderizeWord(int variant, std::string_view word, char* out, std::size_t size);
// Forgets whether the world has a gender.ini; world loading calls it.
void ResetGenderWordCache();
