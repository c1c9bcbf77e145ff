#pragma once
// Entry points for the backends: raw input in desktop coordinates, routed here to windows as
// queued messages (capture, hit testing, focus, double clicks, key state).

#include <cstdint>
#include <string_view>

#include "platform/types.h"

namespace platform::input_events {

enum class Button { kLeft, kRight, kMiddle };

// True while a mouse or key message routed here still waits in the queue. Backends hand over the
// next raw event only then: each is routed to the window that is there once the one before has
// been handled (a click that opens a panel, then a click on that panel).
bool InputQueued();

void MouseMoved(Point desktop);
void MouseButton(Button button, bool down, Point desktop);
void MouseWheel(int delta, Point desktop);
// virtualKey is the generic code (VK_SHIFT); sideKey the left/right one (VK_LSHIFT) or 0.
void Key(std::uint32_t virtualKey, std::uint32_t sideKey, bool down, bool repeat);
// A key the display kept for itself (Alt+Enter for full screen): a lone Alt it was not.
void KeyTakenByDisplay();
void Text(std::string_view utf8);
// The display's connection closed; the window system goes headless at its next look for messages.
void DisplayLost();
void DisplayFocus(bool focused);
// The display's close button: WM_CLOSE to the main window, else WM_QUIT.
void CloseRequested();
// The system window was resized (by the user, the window manager or full screen).
void DisplayResized(Size size);
enum class DisplayState { kMinimized, kMaximized, kRestored };
void DisplayStateChanged(DisplayState state);

}  // namespace platform::input_events
