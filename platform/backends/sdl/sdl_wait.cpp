// Kept apart because the window-manager header brings the X11 headers and their macros.
#include "sdl/sdl_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/event_loop.h"
#include "system/display_libraries.h"

namespace platform::sdl_wait {

namespace {

PLATFORM_SDL_FUNCTION(SDL_GetWindowWMInfo)

bool gConnectionBroken = false;

#if defined(SDL_VIDEO_DRIVER_X11)
PLATFORM_X11_FUNCTION(XSetErrorHandler)
PLATFORM_X11_FUNCTION(XSetIOErrorHandler)
PLATFORM_X11_FUNCTION(XSetIOErrorExitHandler)

// The X library ends the process when the connection breaks unless told otherwise; the program
// decides instead (the server goes on headless, the client saves and ends).
int QuietIoError(Display*) {
    gConnectionBroken = true;
    return 0;
}
void KeepProcess(Display*, void*) {
    gConnectionBroken = true;
}
// A request the server refused (a window it already destroyed as its session ends) is no reason
// to end the program, which the library's own handler would do.
int IgnoreRefusedRequest(Display*, XErrorEvent*) {
    return 0;
}
#endif

}  // namespace

int DisplayDescriptor(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
        XSetErrorHandler(IgnoreRefusedRequest);
        XSetIOErrorHandler(QuietIoError);
        XSetIOErrorExitHandler(info.info.x11.display, KeepProcess, nullptr);
        return ConnectionNumber(info.info.x11.display);
    }
#endif
    return -1;
}

bool ConnectionBroken() {
    return gConnectionBroken;
}

bool ConnectionClosed(int fd, unsigned ready) {
    if (gConnectionBroken) return true;
    if (ready & (EventLoop::kHangUp | EventLoop::kError)) return true;
    if (!(ready & EventLoop::kReadable)) return false;
    char byte;
    const ssize_t n = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

}  // namespace platform::sdl_wait
