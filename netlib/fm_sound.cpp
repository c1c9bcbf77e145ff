// The FM note functions and the sound-file player. The chip's ports cannot be written here, so
// register writes go to the platform's FM synthesiser, which sounds like the chip would.
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/path.h"
#include "platform/sound_fm.h"
#include "platform/sound_wave.h"
#include "qfnet_exports.h"

namespace {

constexpr int kChannels = 9;
constexpr int kInstrumentCount = 36;
constexpr int kInstrumentSlots = 16;
constexpr int kFirstClearedRegister = 1;
// 245 is 0xF5, the waveform register of the last carrier (0xE0 + 21) and the highest one
// SetInstrument writes.
constexpr int kLastClearedRegister = 245;
constexpr std::uint8_t kWaveSelectRegister = 1;
constexpr std::uint8_t kWaveSelectOn = 0x20;
constexpr std::uint8_t kRhythmRegister = 0xBD;
constexpr std::uint8_t kRhythmMode = 0x20;
constexpr std::uint8_t kKeyOnBit = 0x20;
constexpr int kMaxBlock = 7;
constexpr int kDrums = 5;
constexpr int kTestNotes = 6;
constexpr int kTestBaseNote = 47;
constexpr int kTestCounterLimit = 10;
constexpr std::uint32_t kTestNoteGapMs = 300;
constexpr std::uint32_t kTestHoldMs = 1000;
constexpr std::uint32_t kTestTailMs = 300;

// Operator offsets run in groups of six with gaps between, a carrier sitting three above its
// modulator. Channel 3 has 8 and 11, so its 0x20 settings go to registers 0x28 and 0x2B.
constexpr int kModulatorOffset[kChannels] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
constexpr int kCarrierOffset[kChannels] = {3, 4, 5, 11, 12, 13, 19, 20, 21};
// One octave in semitones, each about 6% above the last. The values need ten bits: the low eight
// go to 0xA0 and the top two share 0xB0 with the block, which sets the octave.
constexpr int kFNumber[12] = {0x16B, 0x181, 0x198, 0x1B0, 0x1CA, 0x1E5, 0x202, 0x220, 0x241, 0x263, 0x287, 0x2AE};
constexpr int kScaleSteps[7] = {0, 2, 4, 5, 7, 9, 11};

// (0x20, 0x40, 0x60, 0x80 as modulator/carrier pairs), the two waveforms, feedback/connection.
using Instrument = std::int32_t[kInstrumentSlots];
// Rows fill 11 of the 16 slots and the rest stay zero. Row order is the index given to
// SetStdInstrument, so moving a row changes the sound callers get.
constexpr Instrument kInstruments[kInstrumentCount] = {
    {0x21, 0x11, 0x4C, 0x00, 0xF1, 0xF2, 0x63, 0x72, 0, 0, 4},  // given
    {0xA5, 0xB1, 0xD2, 0x80, 0x81, 0xF1, 0x03, 0x05, 0, 0, 2},  // given
    // Ours: keyboards, plucked strings, winds, bells, basses and effects.
    {0x01, 0x01, 0x4F, 0x00, 0xF1, 0xD2, 0x53, 0x74, 0, 0, 6},  // piano
    {0x01, 0x11, 0x4F, 0x00, 0xF1, 0xF2, 0x53, 0x74, 1, 0, 6},  // bright piano
    {0x32, 0x11, 0x8D, 0x00, 0xF1, 0xF1, 0x53, 0x53, 0, 0, 8},  // electric piano
    {0xE4, 0xE4, 0x13, 0x00, 0xE5, 0xF5, 0x17, 0x27, 0, 0, 4},  // vibraphone
    {0x06, 0x03, 0x80, 0x00, 0xF8, 0xF6, 0x24, 0x54, 0, 0, 14},  // marimba
    {0x07, 0x12, 0x4F, 0x00, 0xF2, 0xF2, 0x60, 0x72, 0, 0, 8},  // glockenspiel
    {0x72, 0x71, 0x18, 0x00, 0x84, 0x82, 0x17, 0x17, 0, 0, 0},  // organ
    {0x22, 0x21, 0x1E, 0x00, 0xC1, 0xA2, 0x17, 0x17, 0, 0, 14},  // reed organ
    {0x01, 0x01, 0x9D, 0x00, 0xF2, 0xF5, 0x12, 0x25, 0, 0, 10},  // nylon guitar
    {0x01, 0x01, 0x8B, 0x00, 0xF2, 0xF3, 0x24, 0x36, 1, 0, 8},  // steel guitar
    {0x31, 0x21, 0x19, 0x00, 0x84, 0xF2, 0x17, 0x16, 1, 0, 0},  // overdriven guitar
    {0x21, 0x21, 0x15, 0x00, 0x94, 0xA2, 0x05, 0x38, 0, 0, 12},  // harp
    {0x31, 0x21, 0x16, 0x00, 0x51, 0x73, 0x33, 0x23, 0, 0, 12},  // strings
    {0x71, 0x61, 0x1C, 0x00, 0x51, 0x54, 0x03, 0x67, 0, 0, 14},  // slow strings
    {0x21, 0x21, 0x1D, 0x00, 0x71, 0x81, 0xAE, 0x9E, 0, 0, 14},  // choir
    {0x21, 0x21, 0x16, 0x00, 0x71, 0x81, 0xAE, 0x9E, 0, 0, 14},  // voice pad
    {0x21, 0x21, 0x19, 0x00, 0x53, 0x8C, 0x06, 0x15, 0, 0, 10},  // trumpet
    {0x21, 0x21, 0x1B, 0x00, 0x62, 0x72, 0x08, 0x08, 0, 0, 12},  // horn
    {0x31, 0x21, 0x1C, 0x00, 0x53, 0x52, 0x15, 0x16, 0, 0, 14},  // brass section
    {0x31, 0x61, 0x1C, 0x00, 0x75, 0x74, 0x16, 0x17, 0, 0, 12},  // saxophone
    {0x32, 0x21, 0x1C, 0x00, 0x82, 0x73, 0x15, 0x15, 0, 0, 14},  // oboe
    {0x32, 0x61, 0x9B, 0x00, 0x51, 0x63, 0x16, 0x17, 0, 0, 14},  // clarinet
    {0xE1, 0xE1, 0x27, 0x00, 0x65, 0x65, 0x29, 0x28, 0, 0, 4},  // flute
    {0xE1, 0xE2, 0x24, 0x00, 0x77, 0x65, 0x25, 0x26, 0, 0, 10},  // pan pipes
    {0x06, 0x01, 0x2C, 0x00, 0xFF, 0xF4, 0x05, 0x23, 0, 0, 2},  // tubular bell
    {0x07, 0x03, 0x1C, 0x00, 0xF5, 0xF5, 0x05, 0x15, 0, 0, 10},  // music box
    {0x21, 0x31, 0x4F, 0x00, 0xF2, 0xF2, 0x52, 0x73, 0, 0, 10},  // acoustic bass
    {0x01, 0x21, 0x4F, 0x00, 0xF1, 0xF1, 0x53, 0x73, 0, 0, 6},  // finger bass
    {0x30, 0x31, 0x0E, 0x00, 0x61, 0x51, 0x02, 0x24, 0, 0, 10},  // synth bass
    {0x25, 0x31, 0x1E, 0x00, 0xF1, 0xF1, 0x17, 0x18, 1, 0, 14},  // synth lead
    {0xF0, 0xE1, 0x3F, 0x00, 0x11, 0x21, 0x11, 0x11, 0, 0, 14},  // wind effect
    {0x02, 0x01, 0x24, 0x00, 0xF4, 0xF7, 0x1E, 0x0A, 0, 0, 14},  // timpani
    {0x11, 0x01, 0x0A, 0x00, 0xF6, 0xF7, 0x35, 0x55, 0, 0, 8},  // wood block
    {0x0E, 0x00, 0x40, 0x00, 0xF6, 0xF6, 0x00, 0x00, 0, 3, 14},  // thunder noise
};

struct FmState {
    bool initialised = false;
    // The last 0xB0 value per channel without the key-on bit, so StopNote can release a note
    // without changing its pitch.
    std::int32_t keyOnMemory[kChannels] = {};
    // Not reset by InitialiseChip, so successive sound tests start from different instruments.
    int testCounter = 0;
};
FmState& State() {
    static FmState state;
    return state;
}

bool ValidChannel(std::int32_t channel) {
    return channel >= 0 && channel < kChannels;
}

void Write(int reg, int value) {
    WriteAdlib(reg, value);
}

void InitialiseChip() {
    for (int reg = kFirstClearedRegister; reg <= kLastClearedRegister; ++reg) Write(reg, 0);
    Write(kWaveSelectRegister, kWaveSelectOn);
    for (auto& memory : State().keyOnMemory) memory = 0;
    State().initialised = true;
}

// The note must not be negative, or the remainder would index before the table; SetUpCell and
// StartNote refuse such notes first.
int FNumberOf(std::int32_t note) {
    return kFNumber[note % 12];
}
// Notes from 96 up stay in block 7, so note 96 sounds the same as note 84.
int BlockOf(std::int32_t note) {
    return note / 12 > kMaxBlock ? kMaxBlock : note / 12;
}

}  // namespace

extern "C" {

// Every register write here passes through this gate and is dropped while the sound is not
// initialised. Both numbers are cut to their low eight bits.
void WriteAdlib(std::int32_t reg, std::int32_t value) {
    if (!State().initialised) return;
    platform::sound::fm::WriteRegister(std::uint8_t(reg), std::uint8_t(value));
}

std::int32_t QFNInitSound(std::int32_t) {
    InitialiseChip();
    return 0;
}

std::int32_t QFNDestroySound() {
    for (int channel = 0; channel < kChannels; ++channel) StopNote(channel);
    InitialiseChip();
    // Cleared last, because the note releases and register clearing above would otherwise be
    // dropped by WriteAdlib.
    State().initialised = false;
    return 0;
}

// Reads the first 11 entries of the record, so a caller's array must hold at least that many.
void SetInstrument(std::int32_t channel, const std::int32_t* record) {
    if (!ValidChannel(channel) || record == nullptr) return;
    const int m = kModulatorOffset[channel], c = kCarrierOffset[channel];
    const int bases[] = {0x20, 0x40, 0x60, 0x80};
    for (int pair = 0; pair < 4; ++pair) {
        Write(bases[pair] + m, record[2 * pair]);
        Write(bases[pair] + c, record[2 * pair + 1]);
    }
    Write(0xE0 + m, record[8]);
    Write(0xE0 + c, record[9]);
    Write(0xC0 + channel, record[10]);
    // Forgets the old pitch. A StopNote before the next StartNote then writes 0, which still
    // releases the key.
    State().keyOnMemory[channel] = 0;
}

void SetStdInstrument(std::int32_t channel, std::int32_t index) {
    if (index < 0 || index >= kInstrumentCount) index = 0;
    SetInstrument(channel, kInstruments[index]);
}

// Sets a pitch without keying it on, as drums are struck through the rhythm register instead. The
// last write replaces the instrument's feedback and connection with 1, which on the chip means no
// feedback and both operators heard.
void SetUpCell(std::int32_t channel, std::int32_t note) {
    if (!ValidChannel(channel) || note < 0) return;
    const int fnumber = FNumberOf(note);
    Write(0xA0 + channel, fnumber & 0xFF);
    Write(0xB0 + channel, (BlockOf(note) << 2) | (fnumber >> 8));
    Write(0xC0 + channel, 1);
}

// Note 47 takes entry 11 (0x2AE) in block 3: 0xAE goes to 0xA0, 0x0E is remembered, and 0x2E goes
// to 0xB0. The chip starts an attack only when key-on rises, so call StopNote first to restrike a
// sounding channel.
void StartNote(std::int32_t channel, std::int32_t note) {
    if (!ValidChannel(channel) || note < 0) return;
    const int fnumber = FNumberOf(note);
    State().keyOnMemory[channel] = (BlockOf(note) << 2) | (fnumber >> 8);
    Write(0xA0 + channel, fnumber & 0xFF);
    Write(0xB0 + channel, State().keyOnMemory[channel] | kKeyOnBit);
}

void StopNote(std::int32_t channel) {
    if (!ValidChannel(channel)) return;
    Write(0xB0 + channel, State().keyOnMemory[channel]);
}

// Drum 4 (bass drum) plays on channel 6, 1 and 2 (cymbal, tom-tom) on channel 8, 0 and 3 (hi-hat,
// snare) on channel 7. A negative note leaves the pitch alone but still strikes.
void Rhythm(std::int32_t drum, std::int32_t note) {
    if (drum >= 0 && drum < kDrums) {
        const int channel = drum == 4 ? 6 : (drum == 1 || drum == 2) ? 8 : 7;
        SetUpCell(channel, note);
    }
    // The register is written whole, so each call releases the drum struck before. A number
    // outside 0 to 7 gives no bit and releases them all, which is needed between two strikes of
    // the same drum.
    const int bit = drum >= 0 && drum < 8 ? 1 << drum : 0;
    Write(kRhythmRegister, kRhythmMode | bit);
}

// Blocks the caller for about 3.1 seconds: six gaps of 300 ms, a 1000 ms hold and a 300 ms tail.
std::int32_t QFNTestSound() {
    FmState& s = State();
    InitialiseChip();
    SetStdInstrument(0, s.testCounter);
    for (int i = 0; i < kTestNotes; ++i) {
        SetStdInstrument(i, s.testCounter + i);
        const int step = 2 * i;
        // Takes every second scale step, adding an octave after seven: the notes are 47, 51, 54,
        // 58, 61 and 64, left sounding together as a chord.
        StartNote(i, kTestBaseNote + kScaleSteps[step % 7] + 12 * (step / 7));
        platform::clock::Sleep(kTestNoteGapMs);
    }
    platform::clock::Sleep(kTestHoldMs);
    for (int i = 0; i < kTestNotes; ++i) StopNote(i);
    platform::clock::Sleep(kTestTailMs);
    QFNDestroySound();
    // Sets the initialised flag again after QFNDestroySound cleared it, so notes can still be
    // played after a test.
    InitialiseChip();
    s.testCounter = (s.testCounter + 1) % kTestCounterLimit;
    return 0;
}

// Kind 0 stops playback, 1 and 2 play the file, and other kinds or an empty name do nothing. The
// result and *out are 0 in every case, so a caller cannot detect failure here.
std::int32_t QFNPlayWaveFile(std::int32_t kind, const char* file, std::int32_t* out) {
    if (out) *out = 0;
    if (kind == 0) {
        platform::sound::StopWaveFile();
        return 0;
    }
    if ((kind != 1 && kind != 2) || file == nullptr || *file == '\0') return 0;
    platform::sound::PlayWaveFile(platform::path::Resolve(file), kind == 2);
    return 0;
}

}  // extern "C"
