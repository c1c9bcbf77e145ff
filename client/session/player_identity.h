#pragma once
// The local player's serial, drawn once on the client's first start and kept in its settings, and
// the player's minutes played.

#include <cstdint>

namespace platform {
class Settings;
}

inline constexpr std::uint32_t kSerialBits = 0x3FFFFFFFu;
inline constexpr char kSerialSection[] = "MISC";
inline constexpr char kSerialKey[] = "serialNumber";

// A non-zero 30-bit random number from the game's generator and the tick count.
std::uint32_t MakeSerialNumber();
// Reads the kept serial; on the first start (none kept) draws one and stores it. Returns it.
std::uint32_t LoadOrMakePlayerSerial(platform::Settings& settings);

std::uint32_t PlayerSerial();
void SetPlayerSerial(std::uint32_t serial);
// The player's minutes played, of the player and not of a vessa: a plain counter kept with the
// settings, that grows with the time any vessa of this player is played.
inline constexpr char kMinutesPlayedKey[] = "minutesPlayed";
std::int32_t PlayerMinutesPlayed();
void SetPlayerMinutesPlayed(std::int32_t minutes);
// Reads the kept count; called once at start.
void LoadPlayerMinutesPlayed(platform::Settings& settings);
// Adds seconds played; every whole minute they complete is counted and kept at once.
void AddPlayerSecondsPlayed(platform::Settings& settings, std::uint32_t seconds);
