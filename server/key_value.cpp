/*
 * Matches tokens against keys by prefix, folding letter case one byte at a time, and cuts out the
 * value behind the key. FindInfoValue splits a text at its commas and hands the fields to
 * GetKeyValue in turn until one matches.
 */
#include "key_value.h"

#include <cctype>

namespace kep {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> GetKeyValue(std::string_view token, std::string_view key,
                                       std::string_view defaultValue) {
    if (key.empty() || !StartsWithNoCase(token, key)) return std::nullopt;
    // With the key "port", the token "port=" has 5 characters and gives the default, while
    // "port=80" goes on with start 5 and gives "80".
    if (token.size() <= key.size() + 1 && !(key.back() == ':' || key.back() == '='))
        return std::string(defaultValue);
    std::size_t start = (key.back() == ':' || key.back() == '=') ? key.size() : key.size() + 1;
    // Reached when a key ending in ':' or '=' is the whole token.
    if (start >= token.size()) return std::string(defaultValue);
    return std::string(token.substr(start));
}

std::optional<std::string> FindInfoValue(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view token = text.substr(0, comma);
        // A matching field without a value yields an empty string, not nullopt, so it still ends
        // the search.
        if (auto value = GetKeyValue(token, key, "")) return value;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return std::nullopt;
}

}  // namespace kep
