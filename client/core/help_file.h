#pragma once
// The client's help file "morvane.hlp": its contents, keyword search and numbered topics open our
// own help pages (HTML in the game folder's "help" folder) with the desktop's opener.

#include <string>
#include <string_view>

namespace platform {
class Window;
}

inline constexpr const char* kHelpFileName = "morvane.hlp";
inline constexpr const char* kHelpContentsPage = "help\\contents.htm";
inline constexpr const char* kHelpKeywordPage = "help\\keywords.htm";
inline constexpr const char* kHelpQuickstartPage = "help\\quickstart.htm";
inline constexpr int kHelpContextQuickstart = 10;
inline constexpr const char* kHelpPetsPage = "help\\pets.htm";
inline constexpr int kHelpContextPets = 13;
inline constexpr const char* kHelpWorldEditorPage = "help\\worldeditor.htm";
inline constexpr int kHelpContextWorldEditor = 11;

// Hands a help page's Windows path (under the program folder) to the opener; the desktop's by default.
using HelpOpener = bool (*)(const std::string& windowsPath);
void SetHelpOpener(HelpOpener opener);

void ShowHelpContents(platform::Window* owner);
// The keyword index; the pages have no search of their own, so the keyword only names the wish.
void ShowHelpKeyword(platform::Window* owner, std::string_view keyword);
// A numbered topic; unknown numbers open the contents.
void ShowHelpContext(platform::Window* owner, int context);
