#pragma once
// The vessa's profile file (kill statistics and the other per-vessa keys), the player-kill rating
// and the recording of kills.

#include <cstdint>
#include <string>
#include <string_view>

#include "play/vessa_profile.h"

struct Hero;

inline constexpr int kRatingThousandths = 1000;  // ratings are kept in thousandths of a point
inline constexpr double kRatingStep = 0.0025;
inline constexpr double kRatingSwing = 100.0;
inline constexpr std::uint32_t kMapFlagRatedPK = 16;
inline constexpr std::uint32_t kAdmissionChangedWorld = 2;

inline constexpr char kSectionMonstersKilled[] = "monsters killed";
inline constexpr char kSectionKilledByMonster[] = "killed by monster";
inline constexpr char kSectionPlayersKilled[] = "players killed";
inline constexpr char kSectionKilledByPlayer[] = "killed by player";
inline constexpr char kSectionMonstersSeen[] = "monsters seen";

// The key of another player: "%08X.<name>" with the name made safe for a profile key.
std::string PlayerKillKey(std::uint32_t serial, std::string_view name);

int GetRating(const Hero& hero);
void SetRating(Hero& hero, int rating);
// The rating change in thousandths for the attacker against the victim (won or lost).
int PKRatingDelta(std::uint32_t attackerSerial, std::uint32_t victimSerial, bool won);
void RecordKill(int victimSlot, int killerSerial, int monsterId);

struct KillStats {
    int killed = 0;
    int killedBy = 0;
    int seen = -1;  // monsters only; -1 when never seen
};
KillStats ReadKillStats(std::string_view name, std::uint32_t serial, int monsterId);
