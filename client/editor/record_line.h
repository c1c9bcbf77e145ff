#pragma once
// The lines of the world's record files (monsters.txt, items.txt, spells.txt, trophies.txt) as the
// property editor reads and writes them: cleaning, splitting, dotted sub-fields and the aligned
// format it writes back.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kDottedFieldCount = 11;
inline constexpr std::size_t kDottedFieldSize = 1000;
inline constexpr int kMaxDottedPieces = 10;
inline constexpr std::size_t kRecordLineChars = 8000;
inline constexpr int kRecordArgCount = 32;
inline constexpr std::size_t kRecordArgChars = 259;

// Cuts text at every '.' into fields 0, 1, ... (at most 10 pieces, empty pieces skipped); clears all
// 11 fields first. Returns the number of pieces. The text is not needed afterwards.
int SplitDottedFields(char* text, char (*fields)[kDottedFieldSize]);
// The same into strings (always 11 of them).
int SplitDottedFields(std::string_view text, std::vector<std::string>& fields);

// Replaces sub-field n of a dotted value; the gap up to it is filled with "0" and the value ends at
// its last non-empty field.
std::string SetDottedSubField(std::string_view value, int n, std::string_view text);
// Sub-field n of a dotted value, empty when it has fewer.
std::string DottedSubField(std::string_view value, int n);

// Outside double quotes a ';' ends the line, a TAB becomes a blank and other control bytes end it.
std::string CleanRecordLine(std::string_view line);
// The arguments of a cleaned line (at most 32 of at most 259 characters); fewer than two means the
// line is no record.
std::vector<std::string> SplitRecordArgs(std::string_view line);

// The line the editor writes: a TAB, then each argument up to lastArg followed by a ',' and TABs
// up to its column; a value with a blank, ',', TAB or ';' is quoted. Ends in CR LF.
std::string FormatRecordLine(const std::vector<std::string>& args, int lastArg, const int* widths);
