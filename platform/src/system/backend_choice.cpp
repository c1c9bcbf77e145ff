/*
 * Picks the backend from environment variables, read afresh on each call; an exact "null" or "sdl"
 * in PLATFORM_BACKEND outranks the display variables.
 */
#include "backend_choice.h"

#include <cstdlib>
#include <cstring>

#include "platform/desktop.h"

namespace platform::backend {

// True only when forced; a missing display does not count here.
bool NullChosen() {
    const char* forced = std::getenv("PLATFORM_BACKEND");
    return forced && std::strcmp(forced, "null") == 0;
}

Kind Chosen() {
    if (const char* forced = std::getenv("PLATFORM_BACKEND")) {
        if (std::strcmp(forced, "null") == 0) return Kind::kNull;
        if (std::strcmp(forced, "sdl") == 0) return Kind::kSdl;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland) ? Kind::kSdl : Kind::kNull;
}

}  // namespace platform::backend
