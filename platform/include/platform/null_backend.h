#pragma once
// Test hooks of the headless backend: injected input and a virtual clock. Under the null backend
// a wait for a timer advances the virtual tick instead of sleeping, so loops run at once and in
// the same order every time. PLATFORM_NULL_RUN_MS=<n> posts WM_QUIT once n ms have passed and the
// program has nothing left waiting (so it has painted), and
// PLATFORM_NULL_SCREENSHOT=<file.png> writes the desktop when the program ends.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform::null_backend {

enum class MouseAction { kMove, kLeftDown, kLeftUp, kRightDown, kRightUp, kMiddleDown, kMiddleUp, kWheel };

// Queued as if the user did it; delivered by the next message retrieval.
void InjectMouse(MouseAction action, Point desktop, int wheelDelta = 0);
// A key by virtual-key code (down or up).
void InjectKey(std::uint32_t virtualKey, bool down);
// Typed text in UTF-8, as the desktop's text input delivers it.
void InjectText(std::string_view utf8);
// The user resizes, minimises, maximises or restores the system window, or presses its close box.
void ResizeDisplay(Size size);
enum class DisplayAction { kMinimize, kMaximize, kRestore };
void ChangeDisplay(DisplayAction action);
void CloseDisplay();
// Whether the program's display has the input focus (foreground); true at start.
void SetFocused(bool focused);

// Installs a tick source that only moves when a wait advances it (or AdvanceTime does); the
// window system uses it from then on. Returns the tick it starts at.
std::uint32_t UseVirtualClock(std::uint32_t start = 1000);
// Back to the real clock, whose waits take their time (the state of a fresh process).
void UseRealClock();
void AdvanceTime(std::uint32_t ms);
// How many times the desktop was handed to the display.
int PresentCount();
// The desktop's clipboard, in UTF-8 as other programs put and find it.
std::string DesktopClipboard();
void SetDesktopClipboard(std::string_view utf8);

}  // namespace platform::null_backend
