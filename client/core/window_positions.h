#pragma once
// Remembered window placements under the settings' WINDOW_POSITIONS section: eleven numbers per
// window key, written when a window goes and applied when it is made (option 16).

#include <optional>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace platform {
class Settings;
}

inline constexpr int kOptionRememberWindows = 16;

// "%u, %u, %u, %d, %d, %d, %d, %d, %d, %d, %d" of a placement.
std::string FormatWindowPlacement(const platform::WindowPlacement& placement);
// Exactly eleven numbers, else nothing.
std::optional<platform::WindowPlacement> ParseWindowPlacement(std::string_view text);

// A hidden window is stored with show command 0.
void SaveWindowPosition(platform::Window& window, const char* key, platform::Settings& settings);
void SaveWindowPosition(platform::Window& window, const char* key);
// Only with option 16 on; minimised forms come back restored; restoreSize 0 keeps the current size.
void RestoreWindowPosition(platform::Window& window, const char* key, int restoreSize,
                           const platform::Settings& settings);
void RestoreWindowPosition(platform::Window& window, const char* key, int restoreSize = 1);

// Called from size handlers; windows keep their plain rectangular shape.
void ShapeWindowRegion(platform::Window& window, int width, int height, int flag);
