// The FM synthesiser: chip registers decoded into 18 operators with their envelopes, rendered at
// the mixer's rate. One mutex guards the registers, the operators and the write log; the mixing
// thread holds it while it renders a chunk.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <mutex>

#include "platform/sound.h"
#include "platform/sound_fm.h"
#include "sound_internal.h"

namespace platform::sound::fm {

namespace {

// Plays two-operator FM tones and drums from a register file. A write stores its byte and, if key
// bits changed, starts or releases envelopes; pitch, level and waveform are decoded from the
// registers while rendering, so they take effect at the next chunk. Render works in short chunks:
// it sums the channels into mono, adds that to both sides of the stereo buffer, then moves the
// envelopes. The output device is caught up before a key write and woken after it, both without
// the mutex, which rendering takes itself.
constexpr int kOperators = 18;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kSineBits = 12;
// A power of two, so that Waveform can wrap an index with a mask.
constexpr int kSineSize = 1 << kSineBits;
// Envelopes move once per this many frames, about 1.4 kHz: smooth enough, and cheap.
constexpr int kEnvelopeStep = 32;
// Attenuation runs from 0 dB, full level, to this value, where a released operator is switched
// off.
constexpr double kSilentDb = 96.0;
constexpr double kTotalLevelStepDb = 0.75;
constexpr double kSustainStepDb = 3.0;
// Sustain level 15 jumps here instead of to 15 * 3 = 45 dB.
constexpr double kSustainBottomDb = 93.0;
// Attack from silence to full and decay over the whole 96 dB at rate 1, halving with each step.
constexpr double kAttackRate1Ms = 2826.24;
constexpr double kDecayRate1Ms = 39280.64;
// How far a full-scale modulator moves the carrier's phase, and the channel's share of full scale.
constexpr double kModulationCycles = 1.0;
constexpr float kChannelGain = 0.15f;
constexpr double kMultiplier[16] = {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 15, 15};
// Feedback 1..7 as a fraction of a cycle: pi/16 up to 4 pi.
constexpr double kFeedbackCycles[8] = {0, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0};
constexpr int kModulatorOffset[kChannels] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
// Each carrier lies three offsets above its modulator.
constexpr int kCarrierOffset[kChannels] = {3, 4, 5, 11, 12, 13, 19, 20, 21};
constexpr std::uint8_t kRhythmRegister = 0xBD;
constexpr std::uint8_t kRhythmOn = 0x20;
constexpr std::uint8_t kKeyOn = 0x20;
constexpr std::uint8_t kWaveSelectEnable = 0x20;
// Rhythm bits and the operators (by register offset) they sound.
constexpr int kBassDrumBit = 4, kSnareBit = 3, kTomBit = 2, kCymbalBit = 1, kHiHatBit = 0;
// These are the operators of channels 7 and 8: 17 and 20 belong to channel 7, 18 and 21 to channel
// 8. Rhythm mode plays them singly.
constexpr int kHiHatOffset = 17, kTomOffset = 18, kSnareOffset = 20, kCymbalOffset = 21;

enum class Stage { kOff, kAttack, kDecay, kSustain, kRelease };

struct Operator {
    Stage stage = Stage::kOff;
    double attenuationDb = kSilentDb;
    double phase = 0;  // cycles
    // The last two outputs, newest first, kept for a modulator's feedback.
    double previous[2] = {0, 0};
};

struct SynthState {
    std::mutex mutex;
    std::array<std::uint8_t, kRegisterCount> regs{};
    std::array<Operator, kOperators> ops{};  // by operator index, see OperatorIndex
    // Holds the latest kMaxLoggedWrites writes; older ones fall off the front.
    std::deque<RegisterWrite> log;
    std::uint32_t noise = 1;
};

SynthState& State() {
    static auto* state = new SynthState;  // the device thread may mix during exit
    return *state;
}

const std::array<float, kSineSize>& SineTable() {
    static const auto table = [] {
        std::array<float, kSineSize> t{};
        for (int i = 0; i < kSineSize; ++i) t[std::size_t(i)] = float(std::sin(kTwoPi * i / kSineSize));
        return t;
    }();
    return table;
}

// Register offsets 0..21 skip 6, 7, 14, 15; operators are numbered without the gaps.
int OperatorIndex(int offset) {
    // Offset 17 gives 2 * 6 + 1 = 13, and the last offset, 21, gives 17. Offsets inside the gaps
    // would land on another operator's index, so loops over offsets ask ValidOffset first.
    return (offset / 8) * 6 + offset % 8;
}
bool ValidOffset(int offset) {
    return offset >= 0 && offset < 22 && offset % 8 < 6;
}

double Waveform(double cycles, int wave) {
    const double p = cycles - std::floor(cycles);
    const float s = SineTable()[std::size_t(int(p * kSineSize)) & (kSineSize - 1)];
    // Wave 1 keeps the positive half of the sine, 2 folds the negative half up, and 3 keeps the
    // rising quarter of each half cycle.
    switch (wave) {
        case 1:
            return p < 0.5 ? s : 0.0;
        case 2:
            return std::fabs(s);
        case 3:
            return std::fmod(p, 0.5) < 0.25 ? std::fabs(s) : 0.0;
        default:
            return s;
    }
}

// The rate must be at least 1, as 0 would shift by a negative count; callers handle rate 0
// themselves. Decay at rate 5 takes 39280.64 / 16 = 2455.04 ms for the full range.
double RateMs(double rate1Ms, int rate) {
    return rate1Ms / double(1 << (rate - 1));
}

// The attenuation is left alone, so a note struck again while still sounding attacks from its
// present level rather than dropping to silence first.
void KeyOn(Operator& op) {
    op.stage = Stage::kAttack;
    op.phase = 0;
    op.previous[0] = op.previous[1] = 0;
}
void KeyOff(Operator& op) {
    if (op.stage != Stage::kOff) op.stage = Stage::kRelease;
}

Operator& OpAt(SynthState& s, int offset) {
    return s.ops[std::size_t(OperatorIndex(offset))];
}

// One envelope step of dtMs for the operator at a register offset.
void StepEnvelope(SynthState& s, int offset, double dtMs) {
    Operator& op = OpAt(s, offset);
    const std::uint8_t ad = s.regs[std::size_t(0x60 + offset)];
    const std::uint8_t sr = s.regs[std::size_t(0x80 + offset)];
    const bool sustained = (s.regs[std::size_t(0x20 + offset)] & 0x20) != 0;
    const int attack = ad >> 4, decay = ad & 15, sustainLevel = sr >> 4, release = sr & 15;
    const double sustainDb = sustainLevel == 15 ? kSustainBottomDb : sustainLevel * kSustainStepDb;
    // Falls by equal decibels in equal time: at rate 5 a step of 10 ms adds 96 * 10 / 2455.04,
    // about 0.39 dB. Rate 0 holds the level.
    auto fall = [&](int rate) {
        if (rate > 0) op.attenuationDb += kSilentDb * dtMs / RateMs(kDecayRate1Ms, rate);
    };
    switch (op.stage) {
        case Stage::kOff:
            return;
        case Stage::kAttack: {
            if (attack == 15) {
                op.attenuationDb = 0;
            } else if (attack > 0) {
                // The attack rises evenly in amplitude, not in decibels, so the level is
                // converted, raised and converted back. From 20 dB (amplitude 0.1) a step of 0.1
                // leads to 0.2, about 14 dB.
                double amplitude =
                    std::pow(10.0, -op.attenuationDb / 20.0) + dtMs / RateMs(kAttackRate1Ms, attack);
                op.attenuationDb = amplitude >= 1.0 ? 0.0 : -20.0 * std::log10(amplitude);
            }
            // With attack rate 0 a silent operator stays here unheard until its key is released.
            if (op.attenuationDb <= 0) op.stage = Stage::kDecay;
            return;
        }
        case Stage::kDecay:
            fall(decay);
            // Stops exactly at the sustain level, however far the step overshot. Without the
            // sustain bit the tone goes on to release even while its key is held.
            if (op.attenuationDb >= sustainDb) {
                op.attenuationDb = std::max(sustainDb, 0.0);
                op.stage = sustained ? Stage::kSustain : Stage::kRelease;
            }
            return;
        // Only a key-off or a cleared operator ends this stage.
        case Stage::kSustain:
            return;
        case Stage::kRelease:
            // With release rate 0 the level never falls, and the operator counts as sounding until
            // it is keyed again or cleared.
            fall(release);
            if (op.attenuationDb >= kSilentDb) {
                op.attenuationDb = kSilentDb;
                op.stage = Stage::kOff;
            }
            return;
    }
}

struct OperatorSetting {
    double step;  // cycles a frame
    double gain;  // envelope and total level together
    int wave;
};

// Decodes what stays constant for one chunk. The F-number has ten bits, the upper two in the 0xB0
// register beside the block: 0x41 in 0xA0 and 0x32 in 0xB0 give F-number 0x241 = 577 and block 4.
OperatorSetting Setting(const SynthState& s, int offset, int channel) {
    const int fnumber =
        s.regs[std::size_t(0xA0 + channel)] | ((s.regs[std::size_t(0xB0 + channel)] & 3) << 8);
    const int block = (s.regs[std::size_t(0xB0 + channel)] >> 2) & 7;
    const std::uint8_t r20 = s.regs[std::size_t(0x20 + offset)];
    const double hz = Frequency(fnumber, block) * kMultiplier[r20 & 15];
    // Six bits, so the total level takes away at most 63 * 0.75 = 47.25 dB on top of the envelope.
    const double level = (s.regs[std::size_t(0x40 + offset)] & 0x3F) * kTotalLevelStepDb;
    const Operator& op = s.ops[std::size_t(OperatorIndex(offset))];
    // Until register 1 enables wave selection, the wave registers are ignored and operators play a
    // plain sine.
    const int wave = (s.regs[1] & kWaveSelectEnable) ? (s.regs[std::size_t(0xE0 + offset)] & 3) : 0;
    const double gain = op.stage == Stage::kOff ? 0.0 : std::pow(10.0, -(op.attenuationDb + level) / 20.0);
    return {hz / kOutputRate, gain, wave};
}

// A linear congruential step on wrapping 32-bit arithmetic. The upper 23 bits are scaled to run
// from -1 to just below 1.
double NextNoise(SynthState& s) {
    s.noise = s.noise * 1664525u + 1013904223u;
    return double(s.noise >> 9) / double(1u << 22) - 1.0;
}

bool Sounding(const SynthState& s, int offset) {
    return s.ops[std::size_t(OperatorIndex(offset))].stage != Stage::kOff;
}

// A melodic channel (or the bass drum) into mono.
void RenderPair(SynthState& s, int channel, float* mono, int frames) {
    const int m = kModulatorOffset[channel], c = kCarrierOffset[channel];
    // One live operator is enough to go on; the other then has gain 0.
    if (!Sounding(s, m) && !Sounding(s, c)) return;
    const OperatorSetting ms = Setting(s, m, channel), cs = Setting(s, c, channel);
    const std::uint8_t rc0 = s.regs[std::size_t(0xC0 + channel)];
    const double feedback = kFeedbackCycles[(rc0 >> 1) & 7];
    const bool additive = (rc0 & 1) != 0;
    Operator& mo = OpAt(s, m);
    Operator& co = OpAt(s, c);
    for (int i = 0; i < frames; ++i) {
        // Averages the last two outputs. They already include the gain, so feedback fades along
        // with the modulator.
        const double fb = feedback * (mo.previous[0] + mo.previous[1]) * 0.5;
        const double mod = ms.gain * Waveform(mo.phase + fb, ms.wave);
        mo.previous[1] = mo.previous[0];
        mo.previous[0] = mod;
        // In additive mode both operators are heard side by side. Otherwise only the carrier is,
        // and the modulator's level sets how far its phase is bent.
        const double car = cs.gain * Waveform(co.phase + (additive ? 0.0 : mod * kModulationCycles), cs.wave);
        mono[i] += float(additive ? mod + car : car);
        mo.phase += ms.step;
        co.phase += cs.step;
    }
    // Dropping whole cycles changes nothing audible and keeps the phase small, so long notes lose
    // no precision.
    mo.phase -= std::floor(mo.phase);
    co.phase -= std::floor(co.phase);
}

// One drum operator: its tone, its noise share.
void RenderDrum(SynthState& s, int offset, int channel, double noiseShare, float* mono, int frames) {
    if (!Sounding(s, offset)) return;
    const OperatorSetting os = Setting(s, offset, channel);
    Operator& op = OpAt(s, offset);
    for (int i = 0; i < frames; ++i) {
        const double tone = Waveform(op.phase, os.wave);
        // A share of 0 leaves the pure tone and 0.9 is nearly all noise. The noise generator
        // advances in either case, and the drums share its sequence.
        mono[i] += float(os.gain * (tone * (1 - noiseShare) + NextNoise(s) * noiseShare));
        op.phase += os.step;
    }
    op.phase -= std::floor(op.phase);
}

void RenderLocked(SynthState& s, float* mono, int frames) {
    const bool rhythm = (s.regs[kRhythmRegister] & kRhythmOn) != 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        // Rhythm mode takes channels 7 and 8 apart for single-operator drums; channel 6 stays a
        // pair and serves as the bass drum.
        if (rhythm && ch >= 7) continue;
        RenderPair(s, ch, mono, frames);
    }
    if (!rhythm) return;
    RenderDrum(s, kHiHatOffset, 7, 0.9, mono, frames);
    RenderDrum(s, kSnareOffset, 7, 0.6, mono, frames);
    RenderDrum(s, kTomOffset, 8, 0.0, mono, frames);
    RenderDrum(s, kCymbalOffset, 8, 0.8, mono, frames);
}

void KeyChannel(SynthState& s, int channel, bool on) {
    for (int offset : {kModulatorOffset[channel], kCarrierOffset[channel]}) {
        if (on)
            KeyOn(OpAt(s, offset));
        else
            KeyOff(OpAt(s, offset));
    }
}

// A drum counts as on only while both the mode bit and its own bit are set. Going from 0x30 to
// 0x20 releases the bass drum, and so does 0x30 to 0x10, which leaves rhythm mode. Writing the
// same bits again does not strike a drum anew.
void RhythmChanged(SynthState& s, std::uint8_t before, std::uint8_t after) {
    const bool wasOn = (before & kRhythmOn) != 0, isOn = (after & kRhythmOn) != 0;
    auto bit = [](std::uint8_t v, int b) { return ((v >> b) & 1) != 0; };
    struct Drum {
        int bit;
        int offsets[2];
    };
    // The bass drum keys two operators; -1 marks the unused second place of the others.
    const Drum drums[] = {{kBassDrumBit, {kModulatorOffset[6], kCarrierOffset[6]}},
                          {kSnareBit, {kSnareOffset, -1}},
                          {kTomBit, {kTomOffset, -1}},
                          {kCymbalBit, {kCymbalOffset, -1}},
                          {kHiHatBit, {kHiHatOffset, -1}}};
    for (const Drum& d : drums) {
        const bool was = wasOn && bit(before, d.bit), is = isOn && bit(after, d.bit);
        if (was == is) continue;
        for (int offset : d.offsets) {
            if (offset < 0) continue;
            if (is)
                KeyOn(OpAt(s, offset));
            else
                KeyOff(OpAt(s, offset));
        }
    }
}

}  // namespace

// One block up doubles the pitch. The clamp keeps the shift between 13 and 20.
double Frequency(int fnumber, int block) {
    return fnumber * kChipRate / double(1 << (20 - std::clamp(block, 0, 7)));
}

namespace {

void WriteRegisterLocked(std::uint8_t reg, std::uint8_t value) {
    SynthState& s = State();
    const std::uint8_t before = s.regs[reg];
    s.regs[reg] = value;
    s.log.push_back({reg, value});
    if (s.log.size() > kMaxLoggedWrites) s.log.pop_front();
    // Only a change of the key bit counts: going from 0x32 to 0x36 raises the block from 4 to 5
    // while the note sounds on without a new attack.
    if (reg >= 0xB0 && reg < 0xB0 + kChannels && ((before ^ value) & kKeyOn))
        KeyChannel(s, reg - 0xB0, (value & kKeyOn) != 0);
    else if (reg == kRhythmRegister)
        RhythmChanged(s, before, value);
    // A released channel whose F-number is cleared has nothing left to sound (the chip would hold
    // a standing level there, which is no sound but a click in a mix).
    const int channel = reg >= 0xB0 ? reg - 0xB0 : reg - 0xA0;
    // Registers 0xA9 to 0xAF would give channels 9 to 15, which the channel bound keeps away from
    // the offset tables.
    if (reg >= 0xA0 && reg < 0xB0 + kChannels && channel >= 0 && channel < kChannels &&
        !(s.regs[std::size_t(0xB0 + channel)] & kKeyOn) && s.regs[std::size_t(0xA0 + channel)] == 0 &&
        (s.regs[std::size_t(0xB0 + channel)] & 3) == 0) {
        for (int offset : {kModulatorOffset[channel], kCarrierOffset[channel]}) OpAt(s, offset) = Operator{};
    }
}

}  // namespace

void WriteRegister(std::uint8_t reg, std::uint8_t value) {
    // Key-ons (melodic or drums) are what start a sound: what played before them is rendered first.
    const bool keys = (reg >= 0xB0 && reg < 0xB0 + kChannels) || reg == kRhythmRegister;
    // Called before the mutex is taken, since catching up may render, and Render locks that same
    // mutex.
    if (keys) detail::CatchUpOutput();
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        WriteRegisterLocked(reg, value);
    }
    // Comes after the write, so a device that looks again finds the operators already keyed.
    if (keys) detail::WakeOutput();
}

std::uint8_t ReadRegister(std::uint8_t reg) {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().regs[reg];
}

// Silences everything at once, without a release. The write log and the noise sequence carry on.
void Reset() {
    SynthState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.regs.fill(0);
    s.ops.fill(Operator{});
}

// Hands over the writes oldest first and empties the log, so each is reported once.
std::vector<RegisterWrite> TakeWriteLog() {
    SynthState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<RegisterWrite> out(s.log.begin(), s.log.end());
    s.log.clear();
    return out;
}

// Drums count by the channel that lends their operators: hi-hat and snare together make one, both
// being on channel 7.
int SoundingChannels() {
    SynthState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    int count = 0;
    for (int ch = 0; ch < kChannels; ++ch)
        if (Sounding(s, kModulatorOffset[ch]) || Sounding(s, kCarrierOffset[ch])) ++count;
    return count;
}

void Render(float* stereo, int frames) {
    SynthState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    bool any = false;
    // With every operator off the buffer is left untouched; otherwise the sound is added to what
    // it already holds.
    for (const Operator& op : s.ops) any = any || op.stage != Stage::kOff;
    if (!any) return;
    float mono[kEnvelopeStep];
    const double stepMs = 1000.0 * kEnvelopeStep / kOutputRate;
    int done = 0;
    while (done < frames) {
        // The last chunk may be short: 100 frames go as 32, 32, 32 and 4, and the envelope step
        // after the last is scaled to an eighth.
        const int n = std::min(kEnvelopeStep, frames - done);
        std::fill(mono, mono + n, 0.0f);
        RenderLocked(s, mono, n);
        for (int i = 0; i < n; ++i) {
            stereo[2 * (done + i)] += mono[i] * kChannelGain;
            stereo[2 * (done + i) + 1] += mono[i] * kChannelGain;
        }
        done += n;
        // Envelopes move after the chunk, so a fresh key-on renders its first frames at the level
        // it started from.
        for (int offset = 0; offset < 22; ++offset)
            if (ValidOffset(offset)) StepEnvelope(s, offset, stepMs * n / kEnvelopeStep);
    }
}

}  // namespace platform::sound::fm

namespace platform::sound::detail {
bool FmSounding() {
    fm::SynthState& s = fm::State();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const fm::Operator& op : s.ops)
        if (op.stage != fm::Stage::kOff) return true;
    return false;
}

void MixFm(float* stereo, int frames) {
    fm::Render(stereo, frames);
}
}  // namespace platform::sound::detail
