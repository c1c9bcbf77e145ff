// The voice table and the mix of its playing voices. One mutex guards the table; the device's
// thread holds it while mixing, callers only for the moment of a change.

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "sound_internal.h"

namespace platform::sound {

namespace {

// Keeps sampled voices in a fixed table of slots and adds the playing ones into a float stereo
// buffer. Creating a voice converts its samples, puts them in a free slot and returns a handle
// made of slot index and generation; later calls go through Find, which refuses handles of
// released voices. MixVoices either mixes the playing slots or, without a buffer, just moves them
// on by the same time. Calls that depend on playing time first catch the output up, before taking
// the table's mutex, which mixing needs too.
constexpr int kReservedVoices = 1;
constexpr int kSlotCount = kMaxVoices + kReservedVoices;
constexpr int kIndexBits = 9;
static_assert((1 << kIndexBits) >= kSlotCount);
// The low nine bits of a handle are the slot index, the upper 23 the generation: slot 3 in
// generation 2 is 2 * 512 + 3 = 1027.
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kMaxGeneration = (1u << (32 - kIndexBits)) - 1;
constexpr float kSampleScale = 1.0f / 32768.0f;
// Positions are frames in 32.32 fixed point.
constexpr float kFractionScale = 1.0f / 4294967296.0f;

// Samples as 16-bit whatever the file held, shared by duplicates.
struct SampleData {
    // The format as given, not that of the converted samples: byte offsets and sizes are reckoned
    // in it.
    PcmFormat format;
    std::vector<std::int16_t> samples;  // interleaved, format.channels per frame
    std::uint32_t frames = 0;
};

struct Slot {
    bool used = false;
    // Outlives the voice: it is carried over each time the slot is cleared, so old handles stay
    // dead.
    std::uint32_t generation = 0;
    std::shared_ptr<const SampleData> data;
    std::uint64_t position = 0;
    bool playing = false;
    bool looping = false;
    int volume = kVolumeFull;
    int pan = kPanCentre;
    std::uint32_t frequency = kOriginalFrequency;
    // Both gains derive from volume and pan; whatever changes those must call UpdateGains.
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

struct MixerState {
    std::mutex mutex;
    std::array<Slot, kSlotCount> slots;
};

MixerState& State() {
    static auto* state = new MixerState;  // the device thread may still mix during exit
    return *state;
}

// Hundredths of a decibel to an amplitude factor: -600 is -6 dB, 10^-0.3, about 0.5. At the bottom
// of the range the result is exactly 0 rather than very faint.
float Attenuation(int hundredthsOfDecibel) {
    if (hundredthsOfDecibel <= kVolumeSilent) return 0.0f;
    return float(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

// Pan only dims the far side: 600 brings the left to about half and leaves the right at the full
// volume gain.
void UpdateGains(Slot& slot) {
    float gain = Attenuation(slot.volume);
    slot.gainLeft = gain * (slot.pan > 0 ? Attenuation(-slot.pan) : 1.0f);
    slot.gainRight = gain * (slot.pan < 0 ? Attenuation(slot.pan) : 1.0f);
}

Voice HandleOf(int index, const Slot& slot) {
    return (slot.generation << kIndexBits) | std::uint32_t(index);
}

// The slot of a live handle, or null. Call with the mutex held.
Slot* Find(Voice voice) {
    std::uint32_t index = voice & kIndexMask;
    // The index bits can express 512 slots, perhaps more than the table has, so the range is
    // checked before the table is read.
    if (voice == kNoVoice || index >= std::uint32_t(kSlotCount)) return nullptr;
    Slot& slot = State().slots[index];
    // Handle 1027 dies with its voice: when slot 3 is occupied again its generation is 3 and its
    // handle 1539.
    if (!slot.used || HandleOf(int(index), slot) != voice) return nullptr;
    return &slot;
}

// Takes the first free slot in the range first to last - 1; call with the mutex held. A duplicate
// inherits volume, pan and frequency but starts stopped at the beginning. settingsFrom points at a
// slot in use, so it is never the one overwritten here.
Voice Occupy(int first, int last, std::shared_ptr<const SampleData> data, const Slot* settingsFrom) {
    for (int i = first; i < last; ++i) {
        Slot& slot = State().slots[i];
        if (slot.used) continue;
        // Read before the slot is cleared. After the largest value it returns to 1, so a live
        // handle never has generation 0.
        std::uint32_t generation = slot.generation >= kMaxGeneration ? 1 : slot.generation + 1;
        slot = Slot{};
        slot.used = true;
        slot.generation = generation;
        slot.data = std::move(data);
        if (settingsFrom) {
            slot.volume = settingsFrom->volume;
            slot.pan = settingsFrom->pan;
            slot.frequency = settingsFrom->frequency;
        }
        UpdateGains(slot);
        return HandleOf(i, slot);
    }
    return kNoVoice;
}

void SetError(std::string* error, const char* text) {
    if (error) *error = text;
}

std::shared_ptr<SampleData> Convert(const PcmFormat& format, const void* pcm, std::size_t bytes,
                                    std::string* error) {
    if (!IsSupportedFormat(format)) {
        SetError(error, "unsupported sample format");
        return nullptr;
    }
    // Bytes short of a whole frame at the end are dropped: 10 bytes of 16-bit stereo make 2
    // frames. A null pointer counts as no data.
    std::size_t frames = pcm ? bytes / std::size_t(format.BlockAlign()) : 0;
    if (frames == 0) {
        SetError(error, "no sample data");
        return nullptr;
    }
    // The frame number must fit the upper 32 bits of a position.
    if (frames > UINT32_MAX) {
        SetError(error, "sample data too large");
        return nullptr;
    }
    auto data = std::make_shared<SampleData>();
    data->format = format;
    data->frames = std::uint32_t(frames);
    std::size_t count = frames * std::size_t(format.channels);
    data->samples.resize(count);
    const auto* in = static_cast<const std::uint8_t*>(pcm);
    if (format.bitsPerSample == 8) {
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        for (std::size_t i = 0; i < count; ++i) data->samples[i] = std::int16_t((int(in[i]) - 128) * 256);
    } else {
        // Put together byte by byte, low byte first, so neither the alignment of the data nor the
        // byte order of the machine matters.
        for (std::size_t i = 0; i < count; ++i)
            data->samples[i] = std::int16_t(std::uint16_t(in[2 * i] | (in[2 * i + 1] << 8)));
    }
    return data;
}

Voice Create(int first, int last, const PcmFormat& format, const void* pcm, std::size_t bytes,
             std::string* error) {
    if (!IsOutputOpen()) {
        SetError(error, "no audio device");
        return kNoVoice;
    }
    // Converted before the lock, so that a long sample does not hold up the mixing thread.
    auto data = Convert(format, pcm, bytes, error);
    if (!data) return kNoVoice;
    std::lock_guard<std::mutex> lock(State().mutex);
    Voice voice = Occupy(first, last, std::move(data), nullptr);
    if (voice == kNoVoice) SetError(error, "every voice is in use");
    return voice;
}

std::uint32_t PlaybackRate(const Slot& slot) {
    return slot.frequency == kOriginalFrequency ? std::uint32_t(slot.data->format.samplesPerSecond)
                                                : slot.frequency;
}

// Resamples by linear interpolation. A voice at half the output rate has a step of 2^31, half a
// frame, so every second output frame is the midpoint of two source frames.
void MixSlot(Slot& slot, float* stereo, int frames) {
    const SampleData& data = *slot.data;
    const std::uint64_t end = std::uint64_t(data.frames) << 32;
    const std::uint64_t step = (std::uint64_t(PlaybackRate(slot)) << 32) / std::uint64_t(kOutputRate);
    const bool stereoSource = data.format.channels == 2;
    const std::int16_t* samples = data.samples.data();
    const float gainLeft = slot.gainLeft * kSampleScale;
    const float gainRight = slot.gainRight * kSampleScale;
    for (int i = 0; i < frames; ++i) {
        // The end is noticed at the frame after the last one. A voice whose last frame closes a
        // chunk is thus still marked playing until the next mix, which stops and rewinds it.
        if (slot.position >= end) {
            if (!slot.looping) {
                slot.playing = false;
                slot.position = 0;
                return;
            }
            // A remainder instead of one subtraction, because a step can be longer than a very
            // short sample.
            slot.position %= end;
        }
        std::uint32_t index = std::uint32_t(slot.position >> 32);
        float fraction = float(std::uint32_t(slot.position)) * kFractionScale;
        // The last frame blends into the first when looping, for a seamless joint; otherwise it is
        // held, so nothing past the end is read.
        std::uint32_t next = index + 1 < data.frames ? index + 1 : (slot.looping ? 0 : index);
        float left, right;
        if (stereoSource) {
            float l0 = samples[2 * index], l1 = samples[2 * next];
            float r0 = samples[2 * index + 1], r1 = samples[2 * next + 1];
            left = l0 + (l1 - l0) * fraction;
            right = r0 + (r1 - r0) * fraction;
        } else {
            float s0 = samples[index], s1 = samples[next];
            left = right = s0 + (s1 - s0) * fraction;
        }
        stereo[2 * i] += left * gainLeft;
        stereo[2 * i + 1] += right * gainRight;
        slot.position += step;
    }
}

// What MixSlot does to the slot, without the mix: at the check before each frame the position is
// where frame's steps from the start put it, wrapped into the sample while looping.
void AdvanceSlot(Slot& slot, int frames) {
    // Without this, frames - 1 would turn into a huge unsigned number for 0 frames.
    if (frames <= 0) return;
    using Wide = unsigned __int128;
    const std::uint64_t end = std::uint64_t(slot.data->frames) << 32;
    const std::uint64_t step = (std::uint64_t(PlaybackRate(slot)) << 32) / std::uint64_t(kOutputRate);
    // Needs 128 bits: the position of a long sample alone can come near 2^64.
    const Wide last = Wide(slot.position) + Wide(step) * Wide(frames - 1);  // the last frame's position
    if (slot.looping) {
        // Wraps the last frame's position, then steps once, as MixSlot does. With 10 frames, step
        // 1 and position 8, five frames play 8, 9, 0, 1, 2: last is 12, wrapped to 2, and the
        // position ends at 3.
        slot.position = std::uint64_t(last % end) + step;
    } else if (last >= end) {
        // Some frame's check would have met the end. Had last been just short of it, the voice
        // would stay marked as playing, as in MixSlot.
        slot.playing = false;
        slot.position = 0;
    } else {
        slot.position = std::uint64_t(last) + step;
    }
}

}  // namespace

bool IsSupportedFormat(const PcmFormat& format) {
    return (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.samplesPerSecond >= kMinSampleRate && format.samplesPerSecond <= kMaxSampleRate;
}

// The range stops before the reserved slot, so ordinary voices can never use it up.
Voice CreateVoice(const PcmFormat& format, const void* pcm, std::size_t bytes, std::string* error) {
    return Create(0, kMaxVoices, format, pcm, bytes, error);
}

// Both voices share one copy of the samples, which lives until the last of them is released.
Voice DuplicateVoice(Voice source) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* from = Find(source);
    if (!from) return kNoVoice;
    return Occupy(0, kMaxVoices, from->data, from);
}

bool ReleaseVoice(Voice voice) {
    // Locals are destroyed in reverse order, so this must stay declared above the lock for the
    // samples to be freed after unlocking.
    std::shared_ptr<const SampleData> last;  // freed after the lock, the mixing thread waits less
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    last = std::move(slot->data);
    std::uint32_t generation = slot->generation;
    *slot = Slot{};
    slot->generation = generation;
    return true;
}

// The reserved slot is not counted.
int VoicesInUse() {
    std::lock_guard<std::mutex> lock(State().mutex);
    int count = 0;
    for (int i = 0; i < kMaxVoices; ++i) count += State().slots[i].used ? 1 : 0;
    return count;
}

// Play goes on from the current position, so a stopped voice resumes; on a playing voice only the
// loop flag can change. Catching up first keeps the time already past from being counted as
// playing.
bool PlayVoice(Voice voice, bool looping) {
    detail::CatchUpOutput();
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        Slot* slot = Find(voice);
        if (!slot) return false;
        slot->playing = true;
        slot->looping = looping;
    }
    detail::WakeOutput();
    return true;
}

// Keeps the position, so playing again resumes there. A voice that is already stopped also gives
// true.
bool StopVoice(Voice voice) {
    detail::CatchUpOutput();
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    slot->playing = false;
    return true;
}

// Catching up lets a voice that has run out in the meantime read as stopped. A dead handle gives 0
// as well.
unsigned VoiceStatus(Voice voice) {
    detail::CatchUpOutput();
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot || !slot->playing) return 0;
    return kStatusPlaying | (slot->looping ? kStatusLooping : 0);
}

bool SetVoicePosition(Voice voice, std::uint32_t byteOffset) {
    detail::CatchUpOutput();
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    // Rounded down to a whole frame: byte 7 with 4-byte frames is frame 1. The very end is
    // refused, so the position always names an existing frame.
    std::uint32_t frame = byteOffset / std::uint32_t(slot->data->format.BlockAlign());
    if (frame >= slot->data->frames) return false;
    slot->position = std::uint64_t(frame) << 32;
    return true;
}

bool GetVoicePosition(Voice voice, std::uint32_t& byteOffset) {
    detail::CatchUpOutput();
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    // The position may stand past the end until the next mix notices, so it is capped. The offset
    // can then equal the full size, a value SetVoicePosition would refuse.
    std::uint64_t frame = std::min<std::uint64_t>(slot->position >> 32, slot->data->frames);
    byteOffset = std::uint32_t(frame * std::uint64_t(slot->data->format.BlockAlign()));
    return true;
}

bool SetVoiceVolume(Voice voice, int hundredthsOfDecibel) {
    // Out-of-range values are refused, not clamped, and the old volume stays.
    if (hundredthsOfDecibel > kVolumeFull || hundredthsOfDecibel < kVolumeSilent) return false;
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    slot->volume = hundredthsOfDecibel;
    UpdateGains(*slot);
    return true;
}

bool GetVoiceVolume(Voice voice, int& hundredthsOfDecibel) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    hundredthsOfDecibel = slot->volume;
    return true;
}

bool SetVoicePan(Voice voice, int pan) {
    if (pan < kPanLeft || pan > kPanRight) return false;
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    slot->pan = pan;
    UpdateGains(*slot);
    return true;
}

bool GetVoicePan(Voice voice, int& pan) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    pan = slot->pan;
    return true;
}

bool SetVoiceFrequency(Voice voice, std::uint32_t samplesPerSecond) {
    // kOriginalFrequency is a marker for the sample's own rate and passes whatever the limits are.
    if (samplesPerSecond != kOriginalFrequency &&
        (samplesPerSecond < kMinFrequency || samplesPerSecond > kMaxFrequency))
        return false;
    // The time up to now has to be played at the old rate before the new one applies.
    detail::CatchUpOutput();
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    slot->frequency = samplesPerSecond;
    return true;
}

bool GetVoiceFrequency(Voice voice, std::uint32_t& samplesPerSecond) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    // Reports the sample's real rate, not the marker, when no other was set.
    samplesPerSecond = PlaybackRate(*slot);
    return true;
}

bool GetVoiceSize(Voice voice, std::uint32_t& bytes) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Slot* slot = Find(voice);
    if (!slot) return false;
    bytes = slot->data->frames * std::uint32_t(slot->data->format.BlockAlign());
    return true;
}

namespace detail {

void MixVoices(float* stereo, int frames) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Runs over the whole table, so the reserved voice is mixed along with the others.
    for (Slot& slot : State().slots) {
        if (!slot.used || !slot.playing) continue;
        // Without a buffer the positions and the ends of voices still come out as if they had been
        // mixed.
        if (stereo)
            MixSlot(slot, stereo, frames);
        else
            AdvanceSlot(slot, frames);
    }
}

bool VoicesSounding() {
    std::lock_guard<std::mutex> lock(State().mutex);
    for (const Slot& slot : State().slots)
        if (slot.used && slot.playing) return true;
    return false;
}

// Clears the reserved slot too. Handles still held by callers go dead, since the generations are
// kept and raised at the next use.
void ReleaseAllVoices() {
    std::lock_guard<std::mutex> lock(State().mutex);
    for (Slot& slot : State().slots) {
        std::uint32_t generation = slot.generation;
        slot = Slot{};
        slot.generation = generation;
    }
}

// The range holds just the reserved slot, so this succeeds even when the ordinary voices are used
// up, but a second such voice must wait until the first is released.
Voice CreateReservedVoice(const PcmFormat& format, const void* pcm, std::size_t bytes, std::string* error) {
    return Create(kMaxVoices, kSlotCount, format, pcm, bytes, error);
}

}  // namespace detail

}  // namespace platform::sound
