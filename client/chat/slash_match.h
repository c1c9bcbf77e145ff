#pragma once
// How a slash command's word matches the line after its '/': the whole rest, a word with its
// blank and argument, or a prefix; and the decimal numbers typed after them.

#include <optional>
#include <string_view>

struct SlashMatch {
    std::string_view rest;  // the line after its '/'
    // "word": the whole rest.
    bool Word(std::string_view w) const;
    // "word ": begins the rest, blank included; the argument follows.
    bool WordArg(std::string_view w, std::string_view& arg) const;
    bool Prefix(std::string_view w) const;
};

// A decimal number (leading blanks and a sign allowed) or nothing.
std::optional<long long> ParseNumber(std::string_view text);
// The number when it lies in lo..hi, else nothing.
std::optional<int> NumberIn(std::string_view text, long long lo, long long hi);
