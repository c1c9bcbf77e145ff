#pragma once
// The chat log window: a read-only rich text of speaker lines. Stand-in until the chat text window
// with its bleeper and daily logs is built: the speaker prefixes and colours only.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/controls_rich_edit.h"

inline constexpr int kDefaultChatTextSize = 100;  // tenths of a point
inline constexpr char kDefaultChatFontName[] = "Verdana";
inline constexpr std::size_t kChatFontNameChars = 999;
inline constexpr std::size_t kChatFormatFaceChars = 31;
inline constexpr std::uint32_t kChatEffectBold = 1;
inline constexpr std::uint32_t kChatEffectItalic = 2;

// stand-in: the chat text window.
class CChatTextWnd : public platform::RichEdit {
public:
    // stand-in: the prefix by the text's first character ("/A ", '!', '\''), else "name:  " in
    // "Hero Names", then the text in its colour with a line end.
    void AddChatLine(std::string_view speaker, std::string_view text, std::uint32_t colour);
    void SetBackgroundColor(std::uint32_t colour) { SetBackgroundColour(false, colour); }
    void ClearLog();

    std::uint32_t effects = 0;
    int textSize = kDefaultChatTextSize;
    std::string faceName = kDefaultChatFontName;

private:
    void AddText(std::string_view text, std::uint32_t colour, bool lineEnd);
};

// stand-in: loads (mode 0), adds (1) or removes (-1) bleeper words.
void EditBleeperWords(int mode, std::string_view word);
// stand-in: the bleeper's rewrite of a text; the text itself until the bleeper is built.
std::string BleepText(std::string_view text, std::size_t limit);
