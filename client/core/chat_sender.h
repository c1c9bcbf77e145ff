#pragma once
// The frame's chat line sender: the length cut, the target of each kind of line, the flood
// control with its mute, the bleeper's scolding and packet 'C'.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kChatLineMaxChars = 800;
inline constexpr std::size_t kLastChatLineChars = 260;
inline constexpr std::size_t kBleepCopyLimit = 8000;
inline constexpr std::uint32_t kFloodWindowMs = 5000;
inline constexpr std::uint32_t kFloodMuteMs = 60000;
inline constexpr int kFloodLinesPerWindow = 3;
inline constexpr std::int64_t kFloodAverageLimit = 201;  // a third line this long on average mutes
inline constexpr int kBleepResponseCount = 55;

// Targets of packet 'C'.
inline constexpr int kChatTargetEveryone = 0;
inline constexpr int kChatTargetChannel = 2;
inline constexpr int kChatTargetWhisper = 4;
inline constexpr int kChatTargetScene = 5;
inline constexpr int kChatTargetPet = 6;
inline constexpr int kChatTargetNothing = 100;
inline constexpr int kChatChannelKindOpen = 4;
inline constexpr int kChatChannelKindChannel = 6;

// The kinds of line message 0x477 carries.
inline constexpr int kChatKindOpen = 0;
inline constexpr int kChatKindChannel = 2;
inline constexpr int kChatKindWhisper = 4;
inline constexpr int kChatKindPrivate = 5;

struct FloodState {
    std::uint32_t window = 0;
    int lines = 0;
    std::int64_t chars = 0;
    bool muted = false;
    std::uint32_t mutedAt = 0;  // tick of the last refused line
};
FloodState& TheFloodState();
// The first 260 characters of the last line sent; the scene script reads it.
std::string& LastChatLine();

// 1 when the line must not be sent because the player is flooding.
int FloodCheck(std::size_t length);
// The bleeper's scolding line by index (0..54), empty outside.
std::string_view BleepResponseText(int index);
// Prints one of the scolding lines, chosen at random, into the chat pane.
void BleepResponse();
// Sends one line of that kind; text may be null. Does not free it.
void SendChatLine(int kind, const char* text);
