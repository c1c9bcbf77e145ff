// stand-in definitions of the window positions.
#include "core/window_positions.h"

void SaveWindowPosition(platform::Window&, const char*) {}
void RestoreWindowPosition(platform::Window&, const char*) {}
