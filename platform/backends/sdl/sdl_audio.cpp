// The SDL output: the device's callback pulls the mix. SDL converts to whatever the hardware takes.

#include "sdl/sdl_audio_device.h"
#include "sound/audio_device.h"

namespace platform::sound {

namespace {

constexpr Uint16 kDeviceBufferFrames = 1024;

// Owns an open device: destroying it closes the device and gives back the audio subsystem.
class SdlOutput : public OutputDevice {
public:
    SdlOutput(SDL_AudioDeviceID device) : device_(device) {}
    ~SdlOutput() override { CloseSdlAudioDevice(device_); }

private:
    SDL_AudioDeviceID device_;
};

// SDL passes a length in bytes and render takes frames. With two channels a frame is 4 bytes, so
// 4096 bytes make 1024 frames.
void Callback(void* userdata, Uint8* stream, int len) {
    auto render = reinterpret_cast<RenderCallback>(userdata);
    render(reinterpret_cast<std::int16_t*>(stream), len / int(sizeof(std::int16_t) * kOutputChannels));
}

}  // namespace

std::unique_ptr<OutputDevice> OpenSdlOutput(RenderCallback render, std::string& error) {
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = kDeviceBufferFrames;
    want.callback = Callback;
    // The function pointer itself travels as userdata, so there is no object to keep alive.
    want.userdata = reinterpret_cast<void*>(render);
    SDL_AudioDeviceID device = OpenSdlAudioDevice(false, want, error);
    if (device == 0) return nullptr;
    // SDL opens a device paused; no callback comes until this call.
    PauseSdlAudioDevice(device, false);
    return std::make_unique<SdlOutput>(device);
}

}  // namespace platform::sound
