// Sound files played by name, one at a time, on a voice of their own so that the callers'
// kMaxVoices stay theirs.

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/sound_wave.h"
#include "sound_internal.h"

namespace platform::sound {

namespace {

constexpr int kWaitPollMs = 10;
// A wait ends at the latest this long after the sound's own length, whatever the device does.
constexpr int kWaitGraceMs = 1000;

struct PlayerState {
    std::mutex mutex;
    Voice voice = kNoVoice;
};

PlayerState& State() {
    static auto* state = new PlayerState;
    return *state;
}

}  // namespace

bool PlayWaveFile(const std::string& path, bool wait) {
    StopWaveFile();
    WaveSound sound;
    std::string error;
    if (LoadWaveFile(path, sound, &error) != WaveError::kNone) {
        detail::LogLine(path + ": " + error);
        return false;
    }
    Voice voice =
        detail::CreateReservedVoice(sound.format, sound.samples.data(), sound.samples.size(), &error);
    if (voice == kNoVoice) {
        detail::LogLine(path + ": " + error);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().voice != kNoVoice) ReleaseVoice(State().voice);  // another thread's play in between
        State().voice = voice;
    }
    PlayVoice(voice, false);
    if (!wait) return true;

    auto frames = sound.samples.size() / std::size_t(sound.format.BlockAlign());
    auto limit =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(frames * 1000 / std::size_t(sound.format.samplesPerSecond) + kWaitGraceMs);
    while (VoiceStatus(voice) & kStatusPlaying) {
        if (std::chrono::steady_clock::now() > limit) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitPollMs));
    }
    return true;
}

void StopWaveFile() {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().voice != kNoVoice) ReleaseVoice(State().voice);
    State().voice = kNoVoice;
}

}  // namespace platform::sound
