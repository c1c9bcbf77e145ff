// The SDL microphone: the default capture device in exactly the format asked (SDL converts).

#include "sdl/sdl_audio_device.h"
#include "sound/audio_device.h"

namespace platform::sound {

namespace {

// Smaller than the output's: a voice goes out with less delay than the mix needs.
constexpr Uint16 kDeviceBufferFrames = 512;

class SdlCapture : public CaptureDevice {
public:
    explicit SdlCapture(CaptureCallback callback) : callback_(std::move(callback)) {}
    ~SdlCapture() override {
        if (device_) CloseSdlAudioDevice(device_);
    }

    bool Open(const PcmFormat& format, std::string& error) {
        SDL_AudioSpec want{};
        want.freq = format.samplesPerSecond;
        // Recorded samples are stored little-endian whatever the machine, unlike the mix, which is native.
        want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        want.channels = Uint8(format.channels);
        want.samples = kDeviceBufferFrames;
        want.callback = Callback;
        want.userdata = this;
        device_ = OpenSdlAudioDevice(true, want, error);
        return device_ != 0;
    }

    bool Start() override {
        PauseSdlAudioDevice(device_, false);
        return true;
    }
    bool Stop() override {
        PauseSdlAudioDevice(device_, true);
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
    auto capture = std::make_unique<SdlCapture>(std::move(callback));
    if (!capture->Open(format, error)) return nullptr;
    return capture;
}

}  // namespace platform::sound
