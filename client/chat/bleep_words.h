#pragma once
// The bleeper: the built-in rude fragments, the player's own word list ("Bleeper"/"badWords") and
// the rewrite that replaces each match by "bleep".

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

inline constexpr int kRudeWordCount = 37;
inline constexpr int kBleeperWordSlots = 100;
inline constexpr std::size_t kBleeperWordChars = 31;  // a word of 32 or more is refused
inline constexpr char kBleeperSection[] = "Bleeper";
inline constexpr char kBleeperKey[] = "badWords";
inline constexpr char kBleepReplacement[] = "bleep";
inline constexpr std::size_t kBleepLimitMargin = 100;  // output stops this far short of its limit

// The built-in fragments, lower case; one that begins with a blank matches only after a blank.
std::span<const char* const> RudeWords();
// The player's own list; an empty slot is free.
std::array<std::string, kBleeperWordSlots>& BleeperWords();

// Mode 0 loads (and rewrites) the list, 1 adds the word, -1 removes it ("all" empties the list).
int EditBleeperWords(int mode, std::string_view word);
// Length of the first built-in fragment matching at the start of text, ignoring case; else 0.
int MatchRudeWordAt(std::string_view text);
// Length of the first built-in fragment found anywhere in text (whatever the settings), else 0.
int FindBleepWord(std::string_view text);
// What the bleeper takes at the start of text: 0 while bleeping is off.
int BleepWordLengthAt(std::string_view text);
// Rewrites in into out, which stops limit - 100 characters in; the number of words replaced.
int BleepText(std::string& out, std::string_view in, std::size_t limit);
// The rewritten text alone.
std::string BleepText(std::string_view in, std::size_t limit);
