#pragma once
// Remembered window placements under the settings' WINDOW_POSITIONS section. Stand-in until the
// window positions are built: nothing is saved or restored.

namespace platform {
class Window;
}

// stand-in
void SaveWindowPosition(platform::Window& window, const char* key);
void RestoreWindowPosition(platform::Window& window, const char* key);
