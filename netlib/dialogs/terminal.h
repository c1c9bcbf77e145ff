#pragma once
// The terminal window the link shows before play. Stand-in until the window itself is built: it
// keeps the text it is sent while "open" and reports Play at once.

#include <string>

#include "platform/types.h"

namespace qfnet {

bool IsTerminalOpen();
void SetTerminalOpen(bool open);
// Shows the terminal modally under the given name; 1 when the player pressed Play.
int RunTerminalWindow(platform::WindowHandle parent, const std::string& name, bool showBanner);
// What the open terminal was sent, for checks; bounded.
const std::string& TerminalText();
void ClearTerminalText();

}  // namespace qfnet
