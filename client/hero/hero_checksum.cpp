/*
 * Folds bytes into a 32-bit sum that starts at a fixed seed, by one of two formulas. A hero record
 * names its own formula, so its checksumVariant must be set before the sum is taken; plain buffers
 * go through Variant1.
 */
#include "hero/hero_checksum.h"

#include "hero/hero.h"

namespace {

constexpr int kVariant1ShiftCycle = 24;

std::uint32_t Variant1(const unsigned char* bytes, std::size_t length) {
    std::uint32_t sum = kChecksumSeed;
    // With the shift held to 0 to 23, a byte reaches bit 30 at most, so none of its bits fall off
    // the sum.
    for (std::size_t i = 0; i < length; ++i) sum ^= std::uint32_t(bytes[i]) << (i % kVariant1ShiftCycle);
    return sum;
}

// Files from older programs: sign-extended bytes and a shift on every odd non-zero position.
std::uint32_t Variant0(const unsigned char* bytes, std::size_t length) {
    std::uint32_t sum = kChecksumSeed;
    for (std::size_t i = 0; i < length; ++i) {
        // A byte of 0x80 enters as 0xFFFFFF80 and flips the high bits too.
        sum ^= std::uint32_t(std::int32_t(std::int8_t(bytes[i])));
        if (bytes[i] != 0) sum <<= (i % 2);
    }
    return sum;
}

}  // namespace

std::uint32_t HeroChecksum(const Hero& hero) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&hero);
    switch (hero.checksumVariant) {
        case 1:
            return Variant1(bytes, kHeroChecksummedBytes);
        case 0:
            return Variant0(bytes, kHeroChecksummedBytes);
        default:
            return kChecksumSeed;
    }
}

std::uint32_t BufferChecksum(const void* buffer, std::ptrdiff_t length) {
    if (buffer == nullptr || length < 1) return kChecksumSeed;
    return Variant1(static_cast<const unsigned char*>(buffer), std::size_t(length));
}
