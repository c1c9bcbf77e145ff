/*
 * Rewrites a line of chat text into a caller's string, one filter per function. LowerShouting
 * leaves the output untouched when it returns 0; the others clear it first, so the input must not
 * be a view of the output. Pig Latin and the phrase tables can lengthen a line and therefore
 * append through AppendBounded, which cuts at kChatWorkTextChars.
 */
#include "chat/chat_filters.h"

#include <cctype>
#include <cstring>

#include "chat/chat_text_util.h"
#include "platform/game_random.h"

namespace {
constexpr int kShoutMinLetters = 11;
constexpr int kShoutMaxLowerPercent = 42;
constexpr int kMaxRun = 8;
constexpr int kPercent = 100;

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

void AppendBounded(std::string& out, std::string_view piece) {
    std::size_t room = kChatWorkTextChars > out.size() ? kChatWorkTextChars - out.size() : 0;
    out.append(piece.substr(0, room));
}
}  // namespace

bool IsVowel(char c) {
    char l = LowerAscii(c);
    return l == 'a' || l == 'e' || l == 'i' || l == 'o' || l == 'u';
}

int LowerShouting(std::string& out, std::string_view in) {
    int letters = 0, lower = 0;
    for (char c : in) {
        if (!IsLetter(c)) continue;
        ++letters;
        if (std::tolower(static_cast<unsigned char>(c)) == static_cast<unsigned char>(c)) ++lower;
    }
    // The letter minimum is tested first and also keeps the division from zero. The percentage is
    // truncated: 6 lower-case letters of 14 give 42 and are lowered, 6 of 12 give 50 and are not.
    if (letters < kShoutMinLetters || lower * kPercent / letters > kShoutMaxLowerPercent) return 0;
    out.clear();
    for (char c : in) out += char(std::tolower(static_cast<unsigned char>(c)));
    return 1;
}

int CollapseRepeats(std::string& out, std::string_view in) {
    out.clear();
    int run = 0, cut = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The run is counted on the input, not the output, so dropped characters still extend it:
        // ten "!" leave eight.
        run = (i > 0 && in[i] == in[i - 1]) ? run + 1 : 1;
        if (run > kMaxRun) {
            cut = 1;
            continue;
        }
        out += in[i];
    }
    return cut;
}

void ToPigLatin(std::string& out, std::string_view in) {
    out.clear();
    std::size_t i = 0;
    while (i < in.size()) {
        if (!IsLetter(in[i])) {
            AppendBounded(out, in.substr(i++, 1));
            continue;
        }
        std::size_t end = i;
        while (end < in.size() && IsLetter(in[end])) ++end;
        std::string_view word = in.substr(i, end - i);
        std::string piece;
        // The size test guards word[1] below. Examples: "apple" gives "apple-yay", "hello" gives
        // "ello-hay", "chat" gives "at-chay".
        if (IsVowel(word[0]) || word.size() < 2) {
            piece = std::string(word) + "-yay";
        } else if (IsVowel(word[1])) {
            piece = std::string(word.substr(1)) + "-" + word[0] + "ay";
        } else {
            piece = std::string(word.substr(2)) + "-" + word[0] + word[1] + "ay";
        }
        AppendBounded(out, piece);
        i = end;
    }
}

int MatchPhraseAt(std::string_view in, const PhraseRule& row, PhraseMatch& match, bool atWordStart) {
    std::string_view pattern = row.pattern;
    std::size_t n = pattern.size();
    // Lets a pattern ending in a space match the last word of a line: "you " matches a remaining
    // "you" with n cut from 4 to 3.
    if (n > 1 && pattern[n - 1] == ' ' && in.size() <= n - 1) n = n - 1;
    if (n > 0 && in.size() >= n && EqualsNoCase(in.substr(0, n), pattern.substr(0, n))) {
        match = PhraseMatch{n, in.substr(0, n), row.replacement};
        return 1;
    }
    // At a word start the pattern's leading space has no counterpart in the input, so " my"
    // matches "my", and the replacement loses its first character too.
    if (atWordStart && n > 1 && pattern[0] == ' ' && in.size() >= n - 1 &&
        EqualsNoCase(in.substr(0, n - 1), pattern.substr(1, n - 1))) {
        std::string_view replacement = row.replacement;
        match = PhraseMatch{n - 1, in.substr(0, n - 1),
                            replacement.empty() ? replacement : replacement.substr(1)};
        return 1;
    }
    return 0;
}

int ApplyPhraseTable(std::string& out, std::string_view in, std::span<const PhraseRule> table) {
    out.clear();
    bool atWordStart = true;
    std::size_t pos = 0;
    while (pos < in.size() && out.size() < kChatWorkTextChars) {
        std::string_view rest = in.substr(pos);
        const PhraseRule* applied = nullptr;
        PhraseMatch match;
        for (const PhraseRule& row : table) {
            // The dice are rolled only for a row that matches; a failed roll lets later rows try.
            // A chance of 100 always passes, as the remainder is at most 99.
            if (MatchPhraseAt(rest, row, match, atWordStart) &&
                platform::GameRand().Next() % kPercent < row.chance) {
                applied = &row;
                break;
            }
        }
        if (!applied) {
            AppendBounded(out, in.substr(pos++, 1));
            atWordStart = false;
            continue;
        }
        if (applied->mode == kPhraseAfter) AppendBounded(out, match.matched);
        AppendBounded(out, match.replacement);
        if (applied->mode == kPhraseBefore) AppendBounded(out, match.matched);
        // The match may have swallowed the space before the next word, so patterns with a leading
        // space may match without it here.
        atWordStart = true;
        pos += match.length;
    }
    return 1;
}
