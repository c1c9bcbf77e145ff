// The sound system's library writes its own error lines to the terminal while SDL looks for a
// device that is not there; the platform says the outcome once, in its own words, instead.
#include "sdl/sdl_quiet_sound.h"

#include <dlfcn.h>

namespace platform::sound {

namespace {

constexpr const char* kAlsaLibrary = "libasound.so.2";

void DropAlsaLine(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietSoundSystemErrors() {
    static bool done = false;
    if (done) return;
    done = true;
    // The same library SDL loads; it stays loaded so the handler stays in force.
    void* alsa = dlopen(kAlsaLibrary, RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(DropAlsaLine);
}

}  // namespace platform::sound
