#pragma once
// The incoming chat filters: ALL CAPS (lowered shouting, cut repeats) and the rewrites
// Shakespearean, 3l33t, Atin-Lay and DRUNK. They change only what this client shows.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The work text of a received line.
inline constexpr std::size_t kChatWorkTextChars = 10000;

enum PhraseMode : std::int32_t { kPhraseReplace = 1, kPhraseAfter = 2, kPhraseBefore = 3 };

struct PhraseRule {
    const char* pattern;
    const char* replacement;
    std::int32_t mode;
    std::int32_t chance;  // percent 1..100
};

std::span<const PhraseRule> ShakespeareanPhrases();
std::span<const PhraseRule> LeetPhrases();
std::span<const PhraseRule> DrunkPhrases();

bool IsVowel(char c);
// 1 when the text had at least 11 letters, at most 42 percent lower case, and was lowered.
int LowerShouting(std::string& out, std::string_view in);
// 1 when a character would have been the 9th or later of a run and was dropped.
int CollapseRepeats(std::string& out, std::string_view in);
void ToPigLatin(std::string& out, std::string_view in);
// The output stops at the work text's size, keeping what fits; always 1.
int ApplyPhraseTable(std::string& out, std::string_view in, std::span<const PhraseRule> table);

struct PhraseMatch {
    std::size_t length = 0;
    std::string_view matched;
    std::string_view replacement;
};
// 1 when the row matches at the start of in.
int MatchPhraseAt(std::string_view in, const PhraseRule& row, PhraseMatch& match, bool atWordStart);
