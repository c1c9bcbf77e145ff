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
// stand-in: the player's minutes played, of the player and not of a vessa; set by whoever knows
// them until the play-time counter is built.
std::int32_t PlayerMinutesPlayed();
void SetPlayerMinutesPlayed(std::int32_t minutes);
