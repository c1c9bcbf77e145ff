#pragma once
// The game's one random generator: the classic linear congruential one (state * 214013 + 2531011,
// result bits 16..30, values 0..32767). Peers agree on its sequence, so never use the C library's.

#include <cstdint>
#include <optional>

namespace platform {

class GameRandom {
public:
    static constexpr int kMax = 32767;
    explicit GameRandom(std::uint32_t seed = 1) : state_(seed) {}
    void Seed(std::uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

private:
    std::uint32_t state_;
};

// The program-wide generator (the C runtime's one in the original).
GameRandom& GameRand();

// Seeds the program-wide generator from the clock. A run that must draw the same every time (a
// scenario against golden pictures) sets PLATFORM_RANDOM_SEED=<n> and gets seed n instead.
void SeedGameRandFromClock();
// The seed PLATFORM_RANDOM_SEED fixes, if it holds a number.
std::optional<std::uint32_t> FixedRandomSeed();

}  // namespace platform
