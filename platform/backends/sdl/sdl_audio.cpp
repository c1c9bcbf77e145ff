// The SDL output: the device's callback pulls the mix. SDL converts to whatever the hardware takes.

#include <SDL.h>

#include "sdl/sdl_quiet_sound.h"
#include "sound/audio_device.h"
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

constexpr Uint16 kDeviceBufferFrames = 1024;

class SdlOutput : public OutputDevice {
public:
    SdlOutput(SDL_AudioDeviceID device) : device_(device) {}
    ~SdlOutput() override {
        SDL_CloseAudioDevice(device_);  // waits for a callback in progress
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    SDL_AudioDeviceID device_;
};

void Callback(void* userdata, Uint8* stream, int len) {
    auto render = reinterpret_cast<RenderCallback>(userdata);
    render(reinterpret_cast<std::int16_t*>(stream), len / int(sizeof(std::int16_t) * kOutputChannels));
}

}  // namespace

std::unique_ptr<OutputDevice> OpenSdlOutput(RenderCallback render, std::string& error) {
    if (!SdlLibrary().Loaded()) {
        error = "the display library cannot be loaded";
        return nullptr;
    }
    QuietSoundSystemErrors();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the platform owns the quit signals
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = kDeviceBufferFrames;
    want.callback = Callback;
    want.userdata = reinterpret_cast<void*>(render);
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlOutput>(device);
}

}  // namespace platform::sound
