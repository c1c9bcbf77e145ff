#pragma once
// The desktop: one per process, the SDL window or an in-memory surface (backend_choice.h decides).
// The application's main window is the system's window: once it is set the desktop is its client
// area, the display shows its title and icon, and the user's resizes of the system window are its.
// Before that (and in programs without one) the desktop is 800x600 unless PLATFORM_DESKTOP_SIZE=WxH
// or SetDesktopSize says otherwise.

#include <string>

#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

inline constexpr Size kDefaultDesktopSize{800, 600};

// Started on first use of any window function; Shutdown destroys every window, writes the null
// backend's screenshot when one was asked for, and closes the display.
void StartWindowSystem();
void ShutdownWindowSystem();

Size GetDesktopSize();
// Resizes the desktop (and the main window, and the system window); top-level windows are kept on it.
void SetDesktopSize(Size size);

class Window;
// Makes a created top-level window the system's window (Application::SetMainWindow calls it; a
// window set as main window before it is created becomes it while it is created).
void AdoptMainWindow(Window& window);

// The program runs without a display (the null backend).
bool IsHeadless();
// A display was wanted (PLATFORM_BACKEND did not choose null) but there is none.
bool DisplayMissing();
// A program that serves others (the server) goes on headless when its display goes away; any
// other program ends, as when its window is closed.
void KeepRunningWithoutDisplay(bool keep);
// Without a display nobody sees the windows: a program that says so (the server) has them painted
// only when the desktop's picture is wanted (DesktopSurface, ComposeDesktop, a screenshot).
void PaintOnlyWhenSeen(bool onlyWhenSeen);
// The system window as the display has it.
std::string GetDisplayTitle();
Size GetDisplayMinimumSize();
bool DisplayHasIcon();
// The program's icon on the system window; from a PNG file, false when it cannot be read.
bool SetProgramIcon(const Surface& picture);
bool SetProgramIconFromFile(const std::string& pngPath);
// The composed picture (32-bit).
const Surface& DesktopSurface();
// Composes every changed area now and hands it to the display.
void ComposeDesktop();

}  // namespace platform
