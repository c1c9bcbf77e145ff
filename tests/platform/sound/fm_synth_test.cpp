// The FM synthesiser: notes at the F-number's pitch, envelopes that end, rhythm mode, and the mix
// it joins.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sound_fm.h"
#include "platform/sound_midi.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

namespace fm = platform::sound::fm;
// Indexed by note % 12, with the octave going into the block number. Neighbours differ by about
// 6%, a semitone; entries from 0x16B up do not fit in one byte, so KeyOn splits them over two
// registers.
constexpr int kFNumber[12] = {0x16B, 0x181, 0x198, 0x1B0, 0x1CA, 0x1E5,
                              0x202, 0x220, 0x241, 0x263, 0x287, 0x2AE};
// Operator offsets within a register bank, by channel. They are not contiguous, but a channel's
// carrier is always its modulator plus 3.
constexpr int kModulator[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
constexpr int kCarrier[9] = {3, 4, 5, 11, 12, 13, 19, 20, 21};

// A held sine: the modulator silenced, the carrier at full level with instant attack.
void PureTone(int channel) {
    const int m = kModulator[channel], c = kCarrier[channel];
    // 0x21 sets the sustain bit, which holds the note while the key is down, and a frequency
    // multiple of 1.
    fm::WriteRegister(std::uint8_t(0x20 + m), 0x21);
    fm::WriteRegister(std::uint8_t(0x20 + c), 0x21);
    // This register holds attenuation, so 0x3F is the quietest setting and 0x00 the loudest.
    fm::WriteRegister(std::uint8_t(0x40 + m), 0x3F);
    fm::WriteRegister(std::uint8_t(0x40 + c), 0x00);
    // Attack 15 and decay 0, then sustain level 0 (no drop) and release 15: full level at once
    // until the key goes up.
    fm::WriteRegister(std::uint8_t(0x60 + m), 0xF0);
    fm::WriteRegister(std::uint8_t(0x60 + c), 0xF0);
    fm::WriteRegister(std::uint8_t(0x80 + m), 0x0F);
    fm::WriteRegister(std::uint8_t(0x80 + c), 0x0F);
    fm::WriteRegister(std::uint8_t(0xC0 + channel), 0);
}

// Writes the key-on bit last, when the low F-number byte is already in place. Note 57 is entry 9,
// 0x263, in block 4: 0xA0 gets 0x63 and 0xB0 gets 0x20 | 0x10 | 0x02 = 0x32. The block has three
// bits, hence the cap at 7.
void KeyOn(int channel, int note) {
    const int fnumber = kFNumber[note % 12], block = std::min(note / 12, 7);
    fm::WriteRegister(std::uint8_t(0xA0 + channel), std::uint8_t(fnumber & 0xFF));
    fm::WriteRegister(std::uint8_t(0xB0 + channel), std::uint8_t(0x20 | (block << 2) | (fnumber >> 8)));
}

// Returns the left channel of the interleaved pairs. The buffer starts at zero, so it holds the
// synthesiser's output alone.
std::vector<float> RenderMono(int frames) {
    std::vector<float> stereo(std::size_t(frames) * 2, 0.0f);
    fm::Render(stereo.data(), frames);
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) mono[std::size_t(i)] = stereo[std::size_t(2 * i)];
    return mono;
}

// Counts rising crossings and measures from the first to the last, leaving out the broken periods
// at both ends. Eleven crossings span ten periods: over 1000 frames at 44,100 Hz that is 441 Hz.
// Fewer than two crossings give 0.
double ZeroCrossingHz(const std::vector<float>& s) {
    int first = -1, last = -1, crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0) first = int(i);
            last = int(i);
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * double(platform::sound::kOutputRate) / (last - first) : 0.0;
}

// Power at one frequency (Goertzel).
double PowerAt(const std::vector<float>& s, double hz) {
    // The result is not divided by the length, so compare powers only within the same run of
    // samples.
    const double w = 2 * M_PI * hz / platform::sound::kOutputRate, k = 2 * std::cos(w);
    double a = 0, b = 0;
    for (float v : s) {
        const double n = v + k * a - b;
        b = a;
        a = n;
    }
    return a * a + b * b - k * a * b;
}

// Tests the synthesiser directly, with no output open. The write log is taken after the reset, so
// a test's log starts with its own writes.
class FmSynth : public ::testing::Test {
protected:
    void SetUp() override {
        fm::Reset();
        fm::TakeWriteLog();
    }
    void TearDown() override { fm::Reset(); }
};

TEST_F(FmSynth, NotesSoundAtTheirFNumbersPitch) {
    // Notes 47 to 64 use all twelve F-numbers and cross from block 3 to 5. The 1% tolerance is
    // well under a semitone, so a neighbouring table entry would fail.
    for (int note = 47; note <= 64; ++note) {
        fm::Reset();
        PureTone(0);
        KeyOn(0, note);
        const double expected = fm::Frequency(kFNumber[note % 12], note / 12);
        const double measured = ZeroCrossingHz(RenderMono(22050));
        EXPECT_NEAR(measured, expected, expected * 0.01) << note;
    }
    EXPECT_NEAR(fm::Frequency(0x2AE, 3), 260.2, 0.1);
}

TEST_F(FmSynth, TheTestChordHoldsItsSixPitches) {
    const int chord[6] = {47, 51, 54, 58, 61, 64};
    for (int i = 0; i < 6; ++i) {
        PureTone(i);
        KeyOn(i, chord[i]);
    }
    EXPECT_EQ(fm::SoundingChannels(), 6);
    const std::vector<float> s = RenderMono(44100);
    for (int note : chord) {
        const double hz = fm::Frequency(kFNumber[note % 12], note / 12);
        // 3% is about half a semitone, while the chord's closest notes are three semitones apart,
        // so the comparison point falls between pitches.
        EXPECT_GT(PowerAt(s, hz), 20 * PowerAt(s, hz * 1.03)) << note;
    }
}

TEST_F(FmSynth, KeyOffReleasesToSilenceAndResetStopsAtOnce) {
    PureTone(2);
    // Must come after PureTone, which sets the fastest release.
    fm::WriteRegister(0x80 + 5, 0x0A);  // carrier release rate 10
    KeyOn(2, 57);
    RenderMono(4410);
    EXPECT_EQ(fm::SoundingChannels(), 1);
    // Only the key bit is cleared; block and F-number stay, so the note fades at its own pitch.
    fm::WriteRegister(0xB2, fm::ReadRegister(0xB2) & ~0x20);
    fm::WriteRegister(0x80 + 2, 0x0A);
    RenderMono(44100);
    EXPECT_EQ(fm::SoundingChannels(), 0);
    double peak = 0;
    for (float v : RenderMono(4410)) peak = std::max(peak, double(std::fabs(v)));
    EXPECT_EQ(peak, 0.0);

    KeyOn(2, 57);
    fm::Reset();
    EXPECT_EQ(fm::SoundingChannels(), 0);
    EXPECT_EQ(fm::ReadRegister(0xB2), 0);
}

TEST_F(FmSynth, RhythmBitsStrikeTheDrums) {
    PureTone(6);
    // F-number 0x40 in block 2 without the key bit, so only the rhythm register can start this
    // channel.
    fm::WriteRegister(0xA6, 0x40);
    fm::WriteRegister(0xB6, 0x08);
    fm::WriteRegister(0xBD, 0x20 | 0x10);  // rhythm mode, bass drum
    EXPECT_EQ(fm::SoundingChannels(), 1);
    double energy = 0;
    for (float v : RenderMono(4410)) energy += double(v) * v;
    EXPECT_GT(energy, 1.0);
    fm::WriteRegister(0xBD, 0x20 | 0x01);  // the bass drum off, the hi-hat on
    EXPECT_GE(fm::SoundingChannels(), 1);
    const auto log = fm::TakeWriteLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().reg, 0xBD);
    EXPECT_EQ(log.back().value, 0x21);
}

// Works through the opened output. Nothing resets the synthesiser between these tests, so each
// does it at both ends.
class FmInTheMix : public SoundTest {};

TEST_F(FmInTheMix, TheOutputMixesTheSynthesiserWithTheVoices) {
    fm::Reset();
    EXPECT_EQ(Rms(Render(2205)), 0.0);
    PureTone(0);
    KeyOn(0, 57);
    EXPECT_GT(Rms(Render(4410)), 500.0);
    fm::Reset();
}

// Quiet time before a note is silence, never time the note has already sounded for.
TEST_F(FmInTheMix, ANoteKeyedAfterALongQuietStartsFresh) {
    fm::Reset();
    auto strike = [&] {
        PureTone(0);
        for (int op : {kModulator[0], kCarrier[0]}) {
            fm::WriteRegister(std::uint8_t(0x20 + op), 0x01);  // no sustain: it decays and ends
            fm::WriteRegister(std::uint8_t(0x60 + op), 0xFF);
            fm::WriteRegister(std::uint8_t(0x80 + op), 0xFF);
        }
        KeyOn(0, 57);
    };
    strike();
    Advance(10000);
    platform::sound::IsSongPlaying();  // the output catches up to the tick before it answers
    EXPECT_EQ(fm::SoundingChannels(), 0) << "ten seconds end the note";

    // The quiet now comes before the note. If those ten seconds were rendered only after the key
    // went down, the note would have decayed before it was heard.
    fm::Reset();
    Advance(10000);
    strike();
    EXPECT_EQ(fm::SoundingChannels(), 1);
    // Only 10 ms are rendered, because a note struck this way dies quickly.
    EXPECT_GT(Rms(Render(441)), 500.0);
    fm::Reset();
}

}  // namespace
}  // namespace sound_test
