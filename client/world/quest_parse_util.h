#pragma once
// Small helpers the section parsers share: bounded text copies and argument access.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "play/script/quest_args.h"

// Copies at most maxChars characters of source into a field of size bytes, always terminated.
inline void CopyQuestText(char* field, std::size_t size, const char* source, std::size_t maxChars) {
    std::size_t limit = maxChars < size - 1 ? maxChars : size - 1;
    std::size_t n = strnlen(source, limit);
    std::memcpy(field, source, n);
    field[n] = '\0';
}

template <std::size_t N>
void CopyQuestField(char (&field)[N], const char* source, std::size_t maxChars = N - 1) {
    CopyQuestText(field, N, source, maxChars);
}

// One split line.
struct QuestLineArgs {
    QuestArgSplit split;
    int count = 0;
    void Split(const char* line) { count = split.Split(line); }
    // Only the first n arguments: the same texts and the same count up to n, for parsers that
    // look at a line's start before deciding it is theirs.
    void SplitFirst(const char* line, int n) { count = split.Split(line, n); }
    const char* Text(int i) const { return split.Text(i); }
    int Number(int i) const { return QuestNumber(Text(i)); }
    bool Empty(int i) const { return Text(i)[0] == '\0'; }
    // The dotted numbers of argument i into out[kMaxDottedInts].
    void Dotted(int i, int* out) const { ParseDottedInts(Text(i), out, kMaxDottedInts); }
};

// "prefix" + a random number 1..choices + ".wav", for a sound the line left out.
void MadeUpSoundName(char* field, std::size_t size, const char* prefix, int choices);

// An attack path argument: "-1" asks for a random one.
std::uint32_t QuestAttackPath(const char* text);

inline bool AtMost(int& value, int top) {
    if (value <= top) return false;
    value = top;
    return true;
}

// Whether a text equals a keyword, case-insensitively.
bool IsQuestKeyword(const char* text, const char* keyword);
