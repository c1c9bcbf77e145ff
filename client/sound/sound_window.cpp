/*
 * Owns the audio output and a table of voices, one per loaded wave, and plays them by slot number.
 * InitDirectSound opens the output, makes this window the live one, starts the music thread and
 * loads the volumes; Shutdown undoes this, apart from saving the volumes. LoadWave puts a parsed
 * file into a free slot, and Play sets the volume of the sound's class on its voice. Volumes and
 * each slot's class are kept process-wide, outside the window, so they outlast it. The window
 * procedure passes music notices and recorded data on to their handlers.
 */
#include "sound/sound_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/trace_log.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/sound_wave.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "world/options.h"

namespace {

constexpr const char* kVolumesSection = "VOLUMES";
constexpr std::uint32_t kPlayWaitPollMs = 5;

// The window that free functions and the sound tables reach. InitDirectSound sets it and Shutdown
// clears it, so it is null while no output is open.
CSoundWnd*& LiveSlot() {
    static CSoundWnd* live = nullptr;
    return live;
}

// Process-wide, as the sliders and the volume saver see them.
struct VolumeState {
    int volume[kVolumeClassCount] = {};
    // The class each slot was last played in, which tells SetVolume the voices a change applies
    // to.
    int slotClass[kSoundSlotCount] = {};
};
VolumeState& Volumes() {
    static VolumeState state;
    return state;
}

// Turns a parse result into the code LoadWave returns. Zero means success, so LoadWave goes on
// only with kNone. The two format errors share one code.
int WaveCode(platform::sound::WaveError error) {
    using platform::sound::WaveError;
    switch (error) {
        case WaveError::kNone:
            return 0;
        case WaveError::kUnreadable:
            return kWaveNoSlot;
        case WaveError::kNotWave:
            return kWaveNotRiff;
        case WaveError::kNoFormat:
        case WaveError::kBadFormat:
            return kWaveNoFormat;
        case WaveError::kShortFormat:
            return kWaveShortFormat;
        case WaveError::kNoData:
            return kWaveNoData;
        case WaveError::kEmptyData:
            return kWaveEmptyData;
        case WaveError::kShortData:
            return kWaveShortData;
    }
    // Reached only by a value outside the cases above.
    return kWaveNoFormat;
}

// Limits what the device is given. The stored volume stays as it was set.
int DeviceVolume(int value) {
    return std::clamp(value, platform::sound::kVolumeSilent, platform::sound::kVolumeFull);
}

}  // namespace

platform::sound::PcmFormat CaptureFormat() {
    return {1, kCaptureRate, 16};
}

CSoundWnd* LiveSoundWindow() {
    return LiveSlot();
}

void SetSoundVolume(int volumeClass, int value) {
    // With no live window the value is dropped, not kept for later. SoundVolume can still be read
    // then.
    if (CSoundWnd* live = LiveSlot()) live->SetVolume(volumeClass, value);
}

int SoundVolume(int volumeClass) {
    if (volumeClass < 0 || volumeClass >= kVolumeClassCount) return 0;
    return Volumes().volume[volumeClass];
}

CSoundWnd::~CSoundWnd() {
    // Runs before the window is destroyed, because the music thread was given this window's handle
    // and has to end first.
    Shutdown();
    if (IsWindow()) DestroyWindow();
}

bool CSoundWnd::Create(platform::Window* frame) {
    if (!CreateEx(0, "", platform::WS_CHILD, {}, frame, kSoundWindowId)) return false;
    ShowWindow(platform::SW_HIDE);
    return true;
}

int CSoundWnd::InitDirectSound(platform::Window*) {
    // A repeated call opens no second output, but still makes this window the live one and reads
    // the volumes again. If opening fails, none of that happens and the music thread is not
    // started here.
    if (!device_) {
        if (!platform::sound::OpenOutput()) return 0;
        device_ = true;
    }
    LiveSlot() = this;
    // Needs the handle that Create makes, since the thread sends its end-of-song notice to this
    // window.
    StartMusicThread(Handle());
    LoadVolumes();
    return 1;
}

void CSoundWnd::ReleaseSlots() {
    for (auto& voice : slots_) {
        if (voice != platform::sound::kNoVoice) platform::sound::ReleaseVoice(voice);
        voice = platform::sound::kNoVoice;
    }
    // The speech buffer is a voice outside the slot table, so it is released separately and its
    // flags are cleared with it.
    if (speechBuffer_ != platform::sound::kNoVoice) platform::sound::ReleaseVoice(speechBuffer_);
    speechBuffer_ = platform::sound::kNoVoice;
    speechCreated_ = false;
    speechAttempted_ = false;
}

void CSoundWnd::Shutdown() {
    // Only the live window clears the pointer, so shutting down another one leaves the live one
    // reachable. It comes first, so callers find no window while the rest is taken down.
    if (LiveSlot() == this) LiveSlot() = nullptr;
    StopRecording();
    CloseCapture();
    StopSpeechPlay();
    if (device_) {
        // Voices belong to the open output, so they are released before it closes.
        ReleaseSlots();
        platform::sound::CloseOutput();
        device_ = false;
    }
    // The built-in sounds would otherwise keep numbers of released slots. Named sounds are not
    // touched here: the caller resets those with ResetSoundTable.
    ResetFixedSoundSlots();
    StopMusicThread();
}

int CSoundWnd::LoadWave(const std::string& path) {
    if (!device_ || path.empty()) return kWaveNoSlot;
    // Slot 0 stays unused: callers keep "not positive" as "not loaded".
    int slot = 1;
    while (slot < kSoundSlotCount && slots_[std::size_t(slot)] != platform::sound::kNoVoice) ++slot;
    // Every usable slot is taken. Nothing is evicted to make room; slots come free through
    // ReleaseSlot or Shutdown.
    if (slot >= kSoundSlotCount) return kWaveNoSlot;
    // The size is checked before reading, so an oversized file is never brought into memory. The
    // negative test comes first because the cast would turn -1 into a huge number.
    const std::int64_t size = platform::fs::FileSize(path);
    if (size < 0 || std::uint64_t(size) > platform::sound::kMaxWaveFileBytes) return kWaveNoSlot;
    auto bytes = platform::fs::ReadAll(path);
    if (!bytes) return kWaveNoSlot;
    platform::sound::WaveSound sound;
    std::string why;
    int code = WaveCode(platform::sound::ParseWave(*bytes, sound, &why));
    if (code != 0) {
        TraceLog(kTraceDebugLog, (path + ": " + why).c_str());
        return code;
    }
    platform::sound::Voice voice =
        platform::sound::CreateVoice(sound.format, sound.samples.data(), sound.samples.size(), &why);
    if (voice == platform::sound::kNoVoice) {
        TraceLog(kTraceDebugLog, (path + ": " + why).c_str());
        return kWaveNoBuffer;
    }
    // The slot is claimed only once the voice exists, so the failure returns above leave it free.
    slots_[std::size_t(slot)] = voice;
    return slot;
}

platform::sound::Voice CSoundWnd::SlotVoice(int slot) const {
    if (slot < 0 || slot >= kSoundSlotCount) return platform::sound::kNoVoice;
    return slots_[std::size_t(slot)];
}

// Slot 0 and empty slots are ignored, so a second release does nothing. The number can be handed
// out again by the next LoadWave, so a caller must drop its own copy, as ClearSoundTable does.
void CSoundWnd::ReleaseSlot(int slot) {
    if (slot <= 0 || slot >= kSoundSlotCount || slots_[std::size_t(slot)] == platform::sound::kNoVoice)
        return;
    platform::sound::ReleaseVoice(slots_[std::size_t(slot)]);
    slots_[std::size_t(slot)] = platform::sound::kNoVoice;
}

int CSoundWnd::SlotsInUse() const {
    return int(std::count_if(slots_.begin(), slots_.end(),
                             [](platform::sound::Voice v) { return v != platform::sound::kNoVoice; }));
}

int CSoundWnd::Play(int slot, int mode, int volumeClass) {
    namespace snd = platform::sound;
    const snd::Voice voice = SlotVoice(slot);
    if (!device_ || voice == snd::kNoVoice) return 0;
    // An unknown class plays in class 0 instead of failing.
    if (volumeClass < 0 || volumeClass >= kVolumeClassCount) volumeClass = 0;
    VolumeState& v = Volumes();
    switch (mode) {
        // Stopping comes before any look at the preferences, so a sound can be silenced after
        // effects are switched off.
        case kSoundStop:
            return snd::StopVoice(voice) ? 1 : 0;
        case kSoundOnce:
        case kSoundOnceAndWait: {
            if (!Prefs().enableSFX || !Prefs().enableSoundCard) return 0;
            // Stopping and rewinding make each play start at the beginning, cutting off one still
            // sounding in this slot. The volume is set before the voice starts, so no part is
            // heard at the old level.
            snd::StopVoice(voice);
            v.slotClass[slot] = volumeClass;
            snd::SetVoiceVolume(voice, DeviceVolume(v.volume[volumeClass]));
            snd::SetVoicePosition(voice, 0);
            const bool played = snd::PlayVoice(voice, false);
            // This mode blocks the calling thread until the voice ends or either limit is reached,
            // sleeping 5 ms between looks.
            if (played && mode == kSoundOnceAndWait) {
                // Bounded by the tick and by the wall clock, so a tick that stands still cannot hang it.
                const std::uint32_t start = platform::clock::TickCount();
                const auto wallStart = std::chrono::steady_clock::now();
                while ((snd::VoiceStatus(voice) & snd::kStatusPlaying) &&
                       !platform::clock::Elapsed(platform::clock::TickCount(), start, kPlayWaitLimitMs) &&
                       std::chrono::steady_clock::now() - wallStart <
                           std::chrono::milliseconds(kPlayWaitLimitMs))
                    platform::clock::Sleep(kPlayWaitPollMs);
            }
            return played ? 1 : 0;
        }
        // Unlike the once modes, this neither stops nor rewinds the voice first. The result is 0
        // also when the loop has started but its volume could not be set.
        case kSoundLoop: {
            if (!snd::PlayVoice(voice, true)) return 0;
            v.slotClass[slot] = volumeClass;
            return snd::SetVoiceVolume(voice, DeviceVolume(v.volume[volumeClass])) ? 1 : 0;
        }
        default:
            return 0;
    }
}

void CSoundWnd::LoadVolumes() {
    VolumeState& v = Volumes();
    std::fill(std::begin(v.slotClass), std::end(v.slotClass), 0);
    char key[16];
    for (int k = 0; k < kVolumeClassCount; ++k) {
        std::snprintf(key, sizeof key, "volume%d", k);
        std::string text = ClientSettings().GetString(kVolumesSection, key, "0");
        // A missing entry reads as "0", and text that does not start with a number also gives 0.
        v.volume[k] = std::atoi(text.c_str());
    }
}

void CSoundWnd::SaveVolumes() {
    char key[16];
    for (int k = 0; k < kVolumeClassCount; ++k) {
        std::snprintf(key, sizeof key, "volume%d", k);
        ClientSettings().WriteString(kVolumesSection, key, std::to_string(Volumes().volume[k]));
    }
}

void CSoundWnd::SetVolume(int volumeClass, int value) {
    if (volumeClass < 0 || volumeClass >= kVolumeClassCount) return;
    VolumeState& v = Volumes();
    // Stored before the loop and even when no voice uses the class, so the next play picks it up
    // and SaveVolumes writes the value as given.
    v.volume[volumeClass] = value;
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        // Only loaded slots last played in this class change at once. A slot not played since the
        // volumes were loaded counts as class 0.
        if (slots_[std::size_t(slot)] != platform::sound::kNoVoice && v.slotClass[slot] == volumeClass)
            platform::sound::SetVoiceVolume(slots_[std::size_t(slot)], DeviceVolume(value));
    }
}

int CSoundWnd::Volume(int volumeClass) const {
    return SoundVolume(volumeClass);
}

// Recorded data arrives here as a message and goes to OnWimData. The open and close notices need
// no work, so they are answered with 0 and kept from the base window.
std::intptr_t CSoundWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case MM_MCINOTIFY:
            MusicNotify(wParam);
            return 0;
        case MM_WIM_OPEN:
        case MM_WIM_CLOSE:
            return 0;
        case MM_WIM_DATA:
            OnWimData(std::uint32_t(wParam), std::size_t(lParam));
            return 0;
        default:
            return platform::Window::WindowProc(message, wParam, lParam);
    }
}
