/*
 * Owns the one shared generator and seeds it from PLATFORM_RANDOM_SEED when that is usable,
 * otherwise from the clock.
 */
#include "platform/game_random.h"

#include <cerrno>
#include <cstdlib>

#include "platform/clock.h"

namespace platform {

GameRandom& GameRand() {
    static GameRandom generator;
    return generator;
}

std::optional<std::uint32_t> FixedRandomSeed() {
    const char* text = std::getenv("PLATFORM_RANDOM_SEED");
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // The minus sign needs its own check because strtoull negates in unsigned arithmetic:
    // "-18446744073709551615" would come back as 1.
    if (errno != 0 || *end != '\0' || *text == '-' || value > 0xFFFFFFFFull) return std::nullopt;
    return std::uint32_t(value);
}

void SeedGameRandFromClock() {
    const std::optional<std::uint32_t> fixed = FixedRandomSeed();
    GameRand().Seed(fixed ? *fixed : std::uint32_t(clock::SecondsSince1970()));
}

}  // namespace platform
