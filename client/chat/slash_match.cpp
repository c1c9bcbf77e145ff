/*
 * Matches a typed word without regard to case and turns the digits that follow it into a number.
 * The three matchers test the same rest of the line and leave it unchanged, and NumberIn puts a
 * range check on top of ParseNumber.
 */
#include "chat/slash_match.h"

#include "chat/chat_text_util.h"

bool SlashMatch::Word(std::string_view w) const {
    return EqualsNoCase(rest, w);
}
bool SlashMatch::WordArg(std::string_view w, std::string_view& arg) const {
    if (!StartsWithNoCase(rest, w)) return false;
    arg = rest.substr(w.size());
    return true;
}
bool SlashMatch::Prefix(std::string_view w) const {
    return StartsWithNoCase(rest, w);
}

std::optional<long long> ParseNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Digits stop counting once v reaches the limit, so an endless number cannot overflow and is
    // still too large for an int range.
    constexpr long long kLimit = 1LL << 40;  // far beyond every id and count
    long long v = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        if (v < kLimit) v = v * 10 + (text[i] - '0');
    // A lone sign or blank text is no number, while text after the digits is ignored: "12abc"
    // gives 12.
    if (digits == 0) return std::nullopt;
    return negative ? -v : v;
}

std::optional<int> NumberIn(std::string_view text, long long lo, long long hi) {
    std::optional<long long> n = ParseNumber(text);
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return int(*n);
}
