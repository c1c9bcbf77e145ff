#pragma once
// Password hashing and comparison for stored secrets: PBKDF2 over HMAC-SHA256 and a compare whose
// time does not depend on where two texts differ.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::crypto {

inline constexpr std::size_t kSha256Size = 32;

// The derived key of password and salt as raw bytes (outputSize of them); empty when the library
// refuses (iterations below 1 or a size of 0).
std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations,
                         std::size_t outputSize = kSha256Size);

// Lower-case hexadecimal of raw bytes.
std::string HexText(std::string_view bytes);

// True when a and b hold the same bytes; the time taken depends only on their lengths.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace platform::crypto
