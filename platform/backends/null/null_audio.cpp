// The null backend's output: no sound card, the mix is run unheard in step with the tick, so voices
// end and songs finish when they would have on a real device.

#include <algorithm>
#include <cstdlib>

#include "null_audio_ticker.h"
#include "sound/audio_device.h"
#include "sound/sound_internal.h"

namespace platform::sound {

namespace {

constexpr int kChunkFrames = 1024;

class NullOutput : public OutputDevice {
public:
    explicit NullOutput(RenderCallback render)
        : render_(render),
          ticker_(
              kOutputRate, [this](std::uint64_t frames) { Discard(frames); },
              [] { return !detail::AnythingSounding(); }) {}

    void CatchUp() override { ticker_.CatchUp(); }
    // A benchmark of what a player's music costs asks for the mix a sound card would be given.
    bool Heard() const override { return heard_; }
    void Wake() override { ticker_.Wake(); }

    bool RenderNow(std::int16_t* out, int frames) override {
        std::lock_guard<std::mutex> lock(ticker_.Mutex());
        render_(out, frames);
        return true;
    }

private:
    void Discard(std::uint64_t frames) {
        while (frames > 0) {
            int n = int(std::min<std::uint64_t>(frames, kChunkFrames));
            render_(nullptr, n);
            frames -= std::uint64_t(n);
        }
    }

    RenderCallback render_;
    const bool heard_ = std::getenv("PLATFORM_NULL_AUDIO_HEARD") != nullptr;
    NullAudioTicker ticker_;  // last: its thread uses the members above
};

}  // namespace

std::unique_ptr<OutputDevice> OpenNullOutput(RenderCallback render) {
    return std::make_unique<NullOutput>(render);
}

}  // namespace platform::sound
