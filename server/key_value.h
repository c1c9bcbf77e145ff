#pragma once
// Switch and key lookup shared by the command line, check-in texts and PlayerInfo strings.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace kep {

// The token matches when it begins with key (letter case ignored). The value starts one character
// after the key (right after it when the key ends in ':' or '='); a token no longer than the key
// plus one character matches with the default.
std::optional<std::string> GetKeyValue(std::string_view token, std::string_view key,
                                       std::string_view defaultValue);

// The value of the first comma-separated field of text that matches key, as above with an empty
// default.
std::optional<std::string> FindInfoValue(std::string_view text, std::string_view key);

bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string LowerCase(std::string_view text);

// The bytes before the first NUL of data's first limit bytes (a datagram read as text).
inline std::size_t TextLength(const char* data, int limit) {
    std::string_view bytes(data, limit > 0 ? std::size_t(limit) : 0);
    return std::min(bytes.find('\0'), bytes.size());
}

}  // namespace kep
