#include "platform/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "system/lazy_library.h"

namespace platform::crypto {

namespace {

// Unlike the other lazy libraries there is no going on without this one: a hash that came out
// empty would be stored in place of a password, so a missing library ends the program when first
// asked for (LazyLibrary::Function), as it once ended it at start.
LazyLibrary& CryptoLibrary() {
    static LazyLibrary library(PLATFORM_CRYPTO_SONAME);
    return library;
}

#define PLATFORM_CRYPTO_FUNCTION(name) const LazyFunction<decltype(&::name)> name{CryptoLibrary, #name};
PLATFORM_CRYPTO_FUNCTION(PKCS5_PBKDF2_HMAC)
PLATFORM_CRYPTO_FUNCTION(EVP_sha256)
PLATFORM_CRYPTO_FUNCTION(CRYPTO_memcmp)
#undef PLATFORM_CRYPTO_FUNCTION

}  // namespace

std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations,
                         std::size_t outputSize) {
    if (iterations < 1 || outputSize == 0) return {};
    std::string out(outputSize, '\0');
    int ok =
        PKCS5_PBKDF2_HMAC(password.data(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()), iterations,
                          EVP_sha256(), int(outputSize), reinterpret_cast<unsigned char*>(out.data()));
    if (ok != 1) return {};
    return out;
}

std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0xF]);
    }
    return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace platform::crypto
