#pragma once
// The client's help file "morvane.hlp" in the program folder: its contents, keyword search and
// numbered topics open the game's own help pages in the in-game browser.

#include <string_view>

namespace platform {
class Window;
}

inline constexpr const char* kHelpFileName = "morvane.hlp";
inline constexpr int kHelpContextQuickstart = 10;
inline constexpr int kHelpContextWorldEditor = 11;
inline constexpr int kHelpContextChat = 12;
inline constexpr int kHelpContextPets = 13;
inline constexpr int kHelpContextAbout = 20;

// Makes the in-game browser the help file's viewer (the frame does so once it has its view).
void UseInGameBrowserForHelp();

void ShowHelpContents(platform::Window* owner);
// The keyword's page, or the keyword index.
void ShowHelpKeyword(platform::Window* owner, std::string_view keyword);
// A numbered topic; unknown numbers open the contents.
void ShowHelpContext(platform::Window* owner, int context);
