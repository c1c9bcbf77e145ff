// The output device and the mix it pulls: voices and music summed in floats, then clipped to
// 16 bits. The device is opened and closed under one mutex that the mixing thread never takes.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "audio_device.h"
#include "backend_choice.h"
#include "platform/event_loop.h"
#include "platform/sound_capture.h"
#include "platform/sound_test_hooks.h"
#include "sound_internal.h"

namespace platform::sound {

namespace {

constexpr int kMixChunkFrames = 512;

struct OutputState {
    std::mutex mutex;
    std::unique_ptr<OutputDevice> device;
    std::atomic<bool> open{false};
    bool missingDeviceSaid = false;  // a program may try again (a new world, a new song): said once
};

OutputState& State() {
    static auto* state = new OutputState;
    return *state;
}

// Without out the frames are due but nobody hears them: voices and songs move on unmixed.
void Render(std::int16_t* out, int frames) {
    float mix[kMixChunkFrames * kOutputChannels];
    while (frames > 0) {
        int n = std::min(frames, kMixChunkFrames);
        std::fill(mix, mix + n * kOutputChannels, 0.0f);
        detail::MixVoices(out ? mix : nullptr, n);
        detail::MixMusic(out ? mix : nullptr, n);
        detail::MixFm(mix, n);
        if (out) {
            for (int i = 0; i < n * kOutputChannels; ++i) {
                float v = std::clamp(mix[i], -1.0f, 1.0f);
                out[i] = std::int16_t(v * 32767.0f);
            }
            out += n * kOutputChannels;
        }
        frames -= n;
    }
}

// Device threads post to the message queue; they must be gone before the queue is destroyed at
// exit. The queue exists before this handler is registered, so the handler runs first.
void StopDevicesAtExit() {
    CloseCapture();
    CloseOutput();
}

}  // namespace

bool OpenOutput() {
    detail::StopDevicesAtExitOnce();
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().device) return true;
    if (backend::Chosen() == backend::Kind::kNull) {
        State().device = OpenNullOutput(Render);
    } else {
        std::string error;
        State().device = OpenSdlOutput(Render, error);
        if (!State().device) {
            if (!State().missingDeviceSaid)
                detail::LogLine("no audio output device (" + error + "); sound is off");
            State().missingDeviceSaid = true;
            return false;
        }
    }
    State().open = true;
    return true;
}

void CloseOutput() {
    std::unique_ptr<OutputDevice> device;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().open = false;
        device = std::move(State().device);
    }
    // Destroying the device waits for its thread, which may be mixing right now.
    device.reset();
    detail::ShutdownMusic();
    detail::ReleaseAllVoices();
}

void ForgetMissingDeviceNotice() {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().missingDeviceSaid = false;
}

bool IsOutputOpen() {
    return State().open;
}

bool RenderNullOutput(std::int16_t* out, int frames) {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().device && State().device->RenderNow(out, frames);
}

namespace detail {

void StopDevicesAtExitOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        EventLoop::Instance();
        std::atexit(StopDevicesAtExit);
    });
}

bool OutputHeard() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return !State().device || State().device->Heard();
}

void CatchUpOutput() {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().device) State().device->CatchUp();
}

void WakeOutput() {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().device) State().device->Wake();
}

bool AnythingSounding() {
    return VoicesSounding() || MusicSounding() || FmSounding();
}

void LogLine(std::string_view text) {
    std::fprintf(stderr, "sound: %.*s\n", int(text.size()), text.data());
}

}  // namespace detail

}  // namespace platform::sound
