#pragma once
// The chat text window: the read-only coloured log of the chat pane, the private chat windows and
// the missions panel. It prefixes speakers, keeps itself under its size, pauses following the end
// while the player reads back, bleeps every line and writes the daily chat log.

#include <cstdint>
#include <string>
#include <string_view>

#include "chat/bleep_words.h"
#include "platform/controls_rich_edit.h"

inline constexpr int kDefaultChatTextSize = 100;  // tenths of a point
inline constexpr char kDefaultChatFontName[] = "Verdana";
inline constexpr std::size_t kChatFontNameChars = 999;
inline constexpr std::size_t kChatFormatFaceChars = 31;
inline constexpr std::uint32_t kChatEffectBold = 1;
inline constexpr std::uint32_t kChatEffectItalic = 2;
inline constexpr std::uint32_t kDefaultChatTextColour = 0x00FFFF;
inline constexpr int kChatTextTrimAbove = 160000;  // characters held before the oldest go
inline constexpr int kChatTextTrimChars = 5000;
inline constexpr std::size_t kChatAppendMaxChars = 9900;
inline constexpr std::size_t kChatBleepLimit = 4000;
inline constexpr std::uint32_t kChatScrollPauseMs = 20000;
inline constexpr std::uint32_t kChatSoundGapMs = 30001;
inline constexpr int kChatSoundId = 58;  // "listen.wav"
inline constexpr int kOptionLogAllChat = 11;

class CChatTextWnd : public platform::RichEdit {
public:
    CChatTextWnd();
    // A speaker's line: the prefix by the text's first character, then the text in its colour.
    int AddChatLine(std::string_view speaker, std::string_view text, std::uint32_t colour);
    // Appends in the current text colour: to the daily log first, then bleeped into the window.
    int AddText(std::string_view text, bool lineEnd);
    // The length appended; 0 for a text over 9,900 characters, which is not shown.
    int AppendRaw(std::string_view text, bool lineEnd);
    void Clear();
    void SetBackgroundColor(std::uint32_t colour);
    void SetLogToFile(int flag) { logToFile = flag; }
    void SetNoAutoScroll(int flag) { noAutoScroll = flag; }
    void SetEffects(std::uint32_t bits) { effects = bits; }
    void SetTextColor(std::uint32_t colour) { textColour = colour; }
    void SetBold(bool bold) { effects = bold ? (effects | kChatEffectBold) : (effects & ~kChatEffectBold); }
    void SetTextSize(int tenths) { textSize = tenths; }
    bool MayAutoScroll();

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    std::uint32_t scrollPauseTick = 0;  // 0: not paused
    int textSize = kDefaultChatTextSize;
    std::uint32_t textColour = kDefaultChatTextColour;
    std::uint32_t backgroundColour = 0;
    std::uint32_t effects = 0;
    std::string faceName = kDefaultChatFontName;
    int logToFile = 1;  // also enables the right-button menu
    int noAutoScroll = 0;

private:
    void OnVScroll(std::uint32_t code);
    void ScrollStamped();
};

// The tick of the last chat sound (0 none), shared by every chat window.
std::uint32_t& LastChatSoundTick();
