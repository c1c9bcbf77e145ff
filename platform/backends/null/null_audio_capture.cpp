// The null backend's microphone: silence at the rate asked, as much as the tick says has passed.

#include <algorithm>
#include <atomic>
#include <vector>

#include "null_audio_ticker.h"
#include "sound/audio_device.h"

namespace platform::sound {

namespace {

constexpr std::size_t kChunkBytes = 4096;

class NullCapture : public CaptureDevice {
public:
    NullCapture(const PcmFormat& format, CaptureCallback callback)
        : callback_(std::move(callback)),
          blockAlign_(std::size_t(format.BlockAlign())),
          // 8-bit samples are unsigned: their silence is the middle value.
          silence_(kChunkBytes - kChunkBytes % blockAlign_, format.bitsPerSample == 8 ? 0x80 : 0x00),
          ticker_(format.samplesPerSecond, [this](std::uint64_t frames) { Deliver(frames); }) {}

    bool Start() override {
        ticker_.CatchUp();  // what passed while stopped was not recorded
        recording_ = true;
        return true;
    }
    bool Stop() override {
        ticker_.CatchUp();
        recording_ = false;
        return true;
    }

private:
    void Deliver(std::uint64_t frames) {
        if (!recording_) return;
        std::uint64_t bytes = frames * blockAlign_;
        while (bytes > 0) {
            std::size_t n = std::size_t(std::min<std::uint64_t>(bytes, silence_.size()));
            callback_(silence_.data(), n);
            bytes -= n;
        }
    }

    CaptureCallback callback_;
    std::size_t blockAlign_;
    std::vector<std::uint8_t> silence_;
    std::atomic<bool> recording_{false};
    NullAudioTicker ticker_;  // last: its thread uses the members above
};

}  // namespace

std::unique_ptr<CaptureDevice> OpenNullCapture(const PcmFormat& format, CaptureCallback callback) {
    return std::make_unique<NullCapture>(format, std::move(callback));
}

}  // namespace platform::sound
