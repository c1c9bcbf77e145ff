#pragma once
// The desktop: one per process, the SDL window or an in-memory surface (backend_choice.h decides).
// Its size is 800x600 unless PLATFORM_DESKTOP_SIZE=WxH or SetDesktopSize says otherwise.

#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

inline constexpr Size kDefaultDesktopSize{800, 600};

// Started on first use of any window function; Shutdown destroys every window, writes the null
// backend's screenshot when one was asked for, and closes the display.
void StartWindowSystem();
void ShutdownWindowSystem();

Size GetDesktopSize();
// Resizes the desktop; top-level windows are kept on it.
void SetDesktopSize(Size size);
// True when a real display shows the desktop; false in the headless backend, where nobody can
// answer a box the program raises by itself.
bool HasDisplay();
// The composed picture (32-bit).
const Surface& DesktopSurface();
// Composes every changed area now and hands it to the display.
void ComposeDesktop();

}  // namespace platform
