#pragma once
// Received chat lines: which kinds are printed and how, who is heard, the colour and display name
// of the sender, and the receive side of a whisper. The dispatcher hands them over
// (OnReceivedChat, OnWhisperReceived in session/session_services.h).

#include <cstdint>
#include <string>
#include <string_view>

struct Hero;

inline constexpr std::uint32_t kMapFlagNoEavesdrop = 256;
inline constexpr int kBuddyHeart = 1;
inline constexpr int kBuddyDunce = 3;
inline constexpr int kBuddyRelations = 8;

// Prints a received line through the incoming filters under the sender's display name; 1.
int PrintChatFrom(const Hero* sender, std::string_view text, std::uint32_t colour);
// Slots in use whose name equals the text, ignoring case.
int CountHeroesNamed(std::string_view name);
// How the sender is named in the log: the name, "name (h.mm)" for two of a name, or
// "Lost Vessa #serial(last name)".
std::string SenderDisplayName(const Hero& sender);
