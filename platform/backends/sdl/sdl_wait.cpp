// Kept apart because the window-manager header brings the X11 headers and their macros.
#include "sdl/sdl_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform::sdl_wait {

int DisplayDescriptor(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

}  // namespace platform::sdl_wait
