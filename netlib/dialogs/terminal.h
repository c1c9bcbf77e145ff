#pragma once
// The terminal window the direct links show before play: its screen, the open window the
// transports write to, and what its timer and keys do with the link.

#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/terminal_emulator.h"
#include "platform/types.h"

namespace qfnet {

class CTerminalDlg;

// The open terminal window, null when none.
CTerminalDlg* OpenTerminal();
inline bool IsTerminalOpen() {
    return OpenTerminal() != nullptr;
}
// Opening a session forgets a window left from the last one; it stops being fed.
void ForgetTerminal();
// Shows the terminal modally under the given name; 1 when the player pressed Play Game.
int RunTerminalWindow(platform::WindowHandle parent, const std::string& name, bool showBanner);

// The terminal's screen; SendToTerminal and the link's bytes feed it.
TerminalEmulator& TerminalScreen();
// The window's timer step: reads up to kTerminalReadMax bytes of the link; rules lines are
// stored, other lobby lines dropped, anything else goes to the screen. The bytes read.
inline constexpr std::int32_t kTerminalReadMax = 800;
std::int32_t TerminalReadStep();
// What the player types: one byte at a time down the link, echoed with "Local Echo".
void TerminalTyped(std::string_view bytes);
// Keys that stand for a sequence (the arrows): down the link, never echoed.
void TerminalSendKey(std::string_view sequence);

}  // namespace qfnet
