/*
 * Builds the stored form of a password and checks answers against it. Both sides are lower-cased
 * before comparing, which makes letter case irrelevant and accepts a stored hash with upper-case
 * digits.
 */
#include "password_hash.h"

#include "key_value.h"
#include "platform/crypto.h"

namespace kep {

std::string HashPassword(std::string_view password, std::string_view salt) {
    return kPasswordHashPrefix +
           platform::crypto::HexText(platform::crypto::Pbkdf2Sha256(LowerCase(password), salt,
                                                                    kPasswordHashIterations));
}

bool IsHashedPassword(std::string_view stored) {
    return StartsWithNoCase(stored, kPasswordHashPrefix);
}

PasswordCheck CheckPassword(std::string_view answer, std::string_view stored, std::string_view salt) {
    if (stored.empty()) return PasswordCheck::kNoMatch;
    if (IsHashedPassword(stored))
        return platform::crypto::ConstantTimeEquals(HashPassword(answer, salt), LowerCase(stored))
                   ? PasswordCheck::kMatch
                   : PasswordCheck::kNoMatch;
    // A stored value without the prefix is compared as clear text, and the separate result lets
    // the caller tell this case apart.
    return platform::crypto::ConstantTimeEquals(LowerCase(answer), LowerCase(stored))
               ? PasswordCheck::kLegacyMatch
               : PasswordCheck::kNoMatch;
}

}  // namespace kep
