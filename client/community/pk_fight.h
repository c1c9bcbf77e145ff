#pragma once
// Player-killer challenges: the duel state shared with the scene code, the weariness between two
// attacks, the challenge made from the player menu and the one received from another player.

#include <cstdint>
#include <string_view>

struct Hero;

inline constexpr std::uint32_t kPkWearinessStartMs = 45000;
inline constexpr std::uint32_t kPkWearinessMaxMs = 600000;
inline constexpr int kPkReachCells = 25;
inline constexpr std::uint32_t kPkStartBackdateMs = 10000;
inline constexpr std::int64_t kPkRecentChallengeSeconds = 86400;

inline constexpr int kPkModeChallenger = 1;
inline constexpr int kPkModeChallenged = 2;

struct PKFightState {
    std::uint32_t challengerSerial = 0;  // set on the challenged side
    int mode = 0;                        // 3 while the arena step runs
    std::uint32_t startTick = 0;
    std::uint32_t victimSerial = 0;  // set by the challenger
};
PKFightState& ThePKFightState();

struct PKWeariness {
    std::uint32_t lastAttack = 0;
    std::uint32_t period = kPkWearinessStartMs;
};
PKWeariness& ThePKWeariness();

// Hero words the challenge keeps: the aggressiveness counter and the last challenge made.
std::int32_t& HeroAggressiveness(Hero& hero);
std::int32_t& HeroLastPkChallenge(Hero& hero);
// The bravery value: the flee score that running from a fight lowers.
std::int32_t& HeroBravery(Hero& hero);

// 1 refuses the attack (still weary), 0 lets it go on.
int CheckPKWeariness();
// Command 1230 on the player of that serial.
void OnPKAttack(std::uint32_t targetSerial);
// Packet 'k' addressed to the local player, after the dispatcher's checks.
void OnPKChallenged(std::uint32_t challenger, std::int32_t b, std::int32_t c, std::int32_t d,
                    std::string_view text);
