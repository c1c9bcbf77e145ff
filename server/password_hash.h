#pragma once
// Stored passwords of the server: the server password and the remote administrators' passwords are
// kept as salted slow hashes of their lower-cased text; clear values of older files still match.

#include <string>
#include <string_view>

namespace kep {

inline constexpr const char kPasswordHashPrefix[] = "pbkdf2-sha256$";
// Enough to make guessing slow while a check on the window's thread stays short.
inline constexpr int kPasswordHashIterations = 20000;

// The stored form of a password: prefix and the hexadecimal derived key.
std::string HashPassword(std::string_view password, std::string_view salt);
bool IsHashedPassword(std::string_view stored);

enum class PasswordCheck { kNoMatch, kMatch, kLegacyMatch };
// Compares the answer with a stored hash, or (legacy) with a clear stored value, letter case
// ignored either way and in constant time; an empty stored value never matches.
PasswordCheck CheckPassword(std::string_view answer, std::string_view stored, std::string_view salt);

}  // namespace kep
