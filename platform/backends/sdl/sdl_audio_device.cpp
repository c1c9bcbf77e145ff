/*
 * Opens, pauses and closes SDL audio devices for playback and recording alike. Each successful
 * open holds one reference on SDL's audio subsystem, which the matching close releases, so every
 * device opened needs exactly one close.
 */
#include "sdl/sdl_audio_device.h"

#include "sdl/sdl_quiet_sound.h"
#include "system/display_libraries.h"

namespace platform::sound {

namespace {

PLATFORM_SDL_FUNCTION(SDL_CloseAudioDevice)
PLATFORM_SDL_FUNCTION(SDL_GetError)
PLATFORM_SDL_FUNCTION(SDL_InitSubSystem)
PLATFORM_SDL_FUNCTION(SDL_OpenAudioDevice)
PLATFORM_SDL_FUNCTION(SDL_PauseAudioDevice)
PLATFORM_SDL_FUNCTION(SDL_QuitSubSystem)
PLATFORM_SDL_FUNCTION(SDL_SetHint)

}  // namespace

SDL_AudioDeviceID OpenSdlAudioDevice(bool capture, const SDL_AudioSpec& want, std::string& error) {
    if (!SdlLibrary().Loaded()) {
        error = "the display library cannot be loaded";
        return 0;
    }
    QuietSoundSystemErrors();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the platform owns the quit signals
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec have{};
    // The 0 allows no change of format, so SDL converts and callbacks get exactly what want
    // describes.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
    if (device == 0) {
        error = SDL_GetError();
        // No device means no later close, so the reference is given back here, after the error
        // text is copied.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

void CloseSdlAudioDevice(SDL_AudioDeviceID device) {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void PauseSdlAudioDevice(SDL_AudioDeviceID device, bool paused) {
    SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

}  // namespace platform::sound
