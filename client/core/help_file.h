#pragma once
// The client's help file "morvane.hlp". Stand-in until a help viewer exists: opening it does
// nothing.

namespace platform {
class Window;
}

// stand-in: opens the help file at its contents.
void ShowHelpContents(platform::Window* owner);
