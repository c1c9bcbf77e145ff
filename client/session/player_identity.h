#pragma once
// The local player's serial and minutes played, kept in the client's settings. Stand-in until the
// session start and the play-time counter are built: the values are set by whoever knows them.

#include <cstdint>

// stand-in
std::uint32_t PlayerSerial();
void SetPlayerSerial(std::uint32_t serial);
// stand-in: the player's minutes played, of the player and not of a vessa.
std::int32_t PlayerMinutesPlayed();
void SetPlayerMinutesPlayed(std::int32_t minutes);
