#pragma once
// The player's chat aliases kept in alias.ini, and leaving the away-from-keyboard state.

#include <cstddef>
#include <string>

inline constexpr char kAliasSection[] = "ALIAS";
inline constexpr std::size_t kAliasValueChars = 3997;
inline constexpr std::size_t kAliasRestChars = 1000;
inline constexpr int kAliasNotCommand = 0;
inline constexpr int kAliasExpanded = 1;
inline constexpr int kAliasConsumed = 2;

// 0 the line is no command; 1 it was replaced by its alias's expansion (cut to capacity - 1
// characters); 2 the line is consumed (an alias was stored, or none has that name).
int ExpandAlias(std::string& line, std::size_t capacity);
// Leaves the away state: told to the others, the own roster row refreshed.
void ClearAfk();
