// The SDL microphone: the default capture device in exactly the format asked (SDL converts).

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

constexpr Uint16 kDeviceBufferFrames = 512;

class SdlCapture : public CaptureDevice {
public:
    explicit SdlCapture(CaptureCallback callback) : callback_(std::move(callback)) {}
    ~SdlCapture() override {
        if (device_) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(const PcmFormat& format, std::string& error) {
        SDL_AudioSpec want{};
        want.freq = format.samplesPerSecond;
        want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        want.channels = Uint8(format.channels);
        want.samples = kDeviceBufferFrames;
        want.callback = Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        if (device_ == 0) error = SDL_GetError();
        return device_ != 0;
    }

    bool Start() override {
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    bool Stop() override {
        SDL_PauseAudioDevice(device_, 1);
        return true;
    }

private:
    static void Callback(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlCapture*>(userdata);
        if (len > 0) self->callback_(stream, std::size_t(len));
    }

    CaptureCallback callback_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<CaptureDevice> OpenSdlCapture(const PcmFormat& format, CaptureCallback callback,
                                              std::string& error) {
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
    auto capture = std::make_unique<SdlCapture>(std::move(callback));
    if (!capture->Open(format, error)) return nullptr;  // the destructor quits the subsystem
    return capture;
}

}  // namespace platform::sound
