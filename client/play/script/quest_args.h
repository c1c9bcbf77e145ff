#pragma once
// Reading the arguments of a quest-file line: splitting, numbers, dotted numbers and attack paths.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kMaxQuestArgs = 32;
inline constexpr std::size_t kQuestArgSize = 260;  // 259 characters and the terminator
inline constexpr int kMaxDottedInts = 10;

struct QuestArgs {
    char arg[kMaxQuestArgs][kQuestArgSize];
};

// A line split where it lies: a copy of the line whose arguments are cut in place, so no argument
// is copied out. The texts stay valid until the next Split. Same rules as SplitQuestArgs.
class QuestArgSplit {
public:
    int Split(const char* line, int n = kMaxQuestArgs);
    // The argument texts; "" past the ones the line filled.
    const char* Text(int i) const { return i >= 0 && i < filled_ ? text_[i] : ""; }
    int Filled() const { return filled_; }

private:
    // A line no argument can outgrow whose quotes each open or close a whole argument: all its
    // arguments at once. -1 for any other line.
    int SplitShort(const char* line, std::size_t length, int n);

    std::vector<char> copy_;
    // Where unquoted and quoted runs may end, and the commas, one bit a byte of the copy.
    std::vector<std::uint64_t> plainEnds_, quotedEnds_, commas_;
    // A short line's arguments are taken 64 bytes' worth at a time before the count is looked
    // at: room for as many past the most a line keeps.
    const char* text_[kMaxQuestArgs + 64] = {};
    int filled_ = 0;
};

// Splits a line into arguments separated by commas or blanks (bytes up to 32); a double quote
// starts a quoted run that may hold both. An empty argument between commas counts, and the end of the
// text counts the last started argument once more when it received characters (so a trailing blank
// or comma adds an empty argument). Clears all entries first; each keeps at most 259 characters.
// Returns the count, at most n (an empty line gives 1).
int SplitQuestArgs(const char* line, QuestArgs& args, int n = kMaxQuestArgs);

// A decimal integer read from the start of a text (0 when there is none), saturated to 32 bits.
int QuestNumber(const char* text);

// Reads up to n '.'-separated decimal numbers into out (the rest 0); returns how many were read.
int ParseDottedInts(const char* text, int* out, int n);

// The attack-path marker ParseAttackPath gives for "-1": a random path is wanted.
inline constexpr std::uint32_t kRandomPathMarker = 0xFC000000u;
std::uint32_t ParseAttackPath(const char* text);
std::uint32_t RandomAttackPath();
