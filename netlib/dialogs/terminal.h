#pragma once
// The terminal window the link shows before play. Its screen and link side are real; the window
// itself is a stand-in until the platform has its fixed font and caret: it keeps the text it is
// sent while "open" and reports Play at once.

#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/terminal_emulator.h"
#include "platform/types.h"

namespace qfnet {

bool IsTerminalOpen();
void SetTerminalOpen(bool open);
// Shows the terminal modally under the given name; 1 when the player pressed Play.
int RunTerminalWindow(platform::WindowHandle parent, const std::string& name, bool showBanner);
// What the open terminal was sent, for checks; bounded.
const std::string& TerminalText();
void ClearTerminalText();

// The open terminal's screen; SendToTerminal and the link's bytes feed it.
TerminalEmulator& TerminalScreen();
// The window's timer step: reads up to kTerminalReadMax bytes of the link; rules lines are
// stored, other lobby lines dropped, anything else goes to the screen. The bytes read.
inline constexpr std::int32_t kTerminalReadMax = 800;
std::int32_t TerminalReadStep();
// What the player types: one byte at a time down the link, echoed with "Local Echo".
void TerminalTyped(std::string_view bytes);

}  // namespace qfnet
