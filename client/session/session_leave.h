#pragma once
// Ending a session: a player who left, quitting the world, closing the channels and the network.

#include <cstdint>
#include <functional>
#include <string>

inline constexpr char kFleeBlockedText[] = "You attempt to flee, but are drawn back.";

// reason 0: said good-bye; 1: fell silent.
void PlayerLeft(std::uint32_t serial, int reason);
// "VESSA %d" for a serial of 1 or more with bit 30 clear, else "%08X".
std::string FormatVessaId(std::uint32_t serial);
void QuitGame(int silent);
void RequestQuitGame(int silent);
int CloseChannels(int silent);
// The program ends without the player's leave (a quit signal, say): the vessa is saved and the
// session said good-bye to, once.
void LeaveSessionForProgramEnd();

// Whether a fight in progress holds the player, asked once per attempt (the frame's flee test);
// tests replace the question.
std::function<bool()>& FleeBlockedCheck();
bool IsFleeBlocked();
