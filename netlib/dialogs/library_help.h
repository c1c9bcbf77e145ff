#pragma once
// The library's help file "qfnet.hlp": its numbered topics open our own pages in the game folder's
// "help" folder with the desktop's opener.

namespace qfnet {

inline constexpr char kLibraryHelpFile[] = "qfnet.hlp";
inline constexpr int kHelpContextChooser = 1;
inline constexpr int kHelpContextAddressBook = 2;
inline constexpr int kHelpContextTerminal = 3;
inline constexpr int kHelpContextOptions = 4;

inline constexpr char kHelpChooserPage[] = "help\\netchooser.htm";
inline constexpr char kHelpAddressBookPage[] = "help\\netbook.htm";
inline constexpr char kHelpTerminalPage[] = "help\\netterminal.htm";
inline constexpr char kHelpOptionsPage[] = "help\\netoptions.htm";

// Opens the topic's page; unknown numbers open the chooser's page, which leads to the others.
// False when there is no page to open or no opener.
bool ShowLibraryHelp(int context);

}  // namespace qfnet
