#pragma once
// What the chat keeps for the whole program: whisper targets, gossip mode, the incoming filters,
// the experience bar's glow and the slash commands' state.

#include <cstdint>
#include <string>

inline constexpr std::size_t kAwayMessageChars = 256;
inline constexpr char kDefaultAwayMessage[] = "I am away from keyboard.";

// The experience bar's glow.
struct XpBarFlash {
    std::int32_t shown = 0;
    std::int32_t lastXp = 0;
    std::int32_t target = 0;
    std::uint32_t startTick = 0;  // 0 when no glow runs
};

struct ChatState {
    std::uint32_t oneShotWhisperTarget = 0;  // set by "/r", used by the next ';' line
    std::int32_t gossipMode = 0;
    // The incoming filters beside ALL CAPS (kept with the preferences).
    std::int32_t shakespearean = 0;
    std::int32_t leet = 0;
    std::int32_t pigLatin = 0;
    std::int32_t drunk = 0;
    XpBarFlash xpBar;
    // Slash commands.
    std::int32_t hiddenCommands = 0;
    bool afk = false;
    std::uint32_t afkStartTick = 0;
    std::string afkMessage = kDefaultAwayMessage;
    std::string lastDice;
    // Display toggles that play reads.
    bool peekMode = false;
    bool coordinateDisplay = false;
    std::int32_t paletteOverride = 0;
    std::int32_t attackPathColour = 0;
};

ChatState& TheChatState();
// The current comm channel (0 none).
std::int32_t CurrentChannel();
void SetCurrentChannel(std::int32_t channel);
