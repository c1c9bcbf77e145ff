// The library's FM note functions by the register writes they make, and its sound-file player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_fm.h"
#include "platform/sound_test_hooks.h"
#include "qfnet_exports.h"
#include "test_support.h"

namespace {

namespace fm = platform::sound::fm;
using Writes = std::vector<std::pair<int, int>>;

// Returns the register writes made since the last call and empties the log, so a bare call serves
// to discard what came before.
Writes Taken() {
    Writes out;
    for (const auto& w : fm::TakeWriteLog()) out.push_back({w.reg, w.value});
    return out;
}

// Leaves each test with the sound flag set and an empty log, so a test sees just the writes it
// causes.
class FmSound : public ::testing::Test {
protected:
    void SetUp() override {
        QFNDestroySound();
        QFNInitSound(0);  // after a destroy this is a first initialisation again: the flag only
        Taken();
    }
    void TearDown() override {
        QFNDestroySound();
        fm::Reset();
        Taken();
    }
};

TEST_F(FmSound, TheFirstInitialisationOnlySetsTheFlag) {
    QFNDestroySound();
    Taken();
    WriteAdlib(0x20, 1);
    EXPECT_TRUE(Taken().empty()) << "writes are dropped before initialisation";
    QFNInitSound(0);
    EXPECT_TRUE(Taken().empty());
    QFNInitSound(0);
    const Writes second = Taken();
    ASSERT_EQ(second.size(), 246u) << "registers 1 to 245 cleared, then wave selection on";
    EXPECT_EQ(second.front(), std::make_pair(1, 0));
    EXPECT_EQ(second.back(), std::make_pair(1, 0x20));
}

TEST_F(FmSound, InstrumentsNotesAndDrumsWriteTheirRegisters) {
    // Channel 2 uses operators 2 and 5. The first ten values go in pairs, one for each operator,
    // and the eleventh goes to the channel's own register 0xC2. The five values not given are
    // zero.
    const std::int32_t record[16] = {0x21, 0x11, 0x4C, 0x00, 0xF1, 0xF2, 0x63, 0x72, 1, 2, 4};
    SetInstrument(2, record);
    EXPECT_EQ(Taken(), (Writes{{0x22, 0x21},
                               {0x25, 0x11},
                               {0x42, 0x4C},
                               {0x45, 0x00},
                               {0x62, 0xF1},
                               {0x65, 0xF2},
                               {0x82, 0x63},
                               {0x85, 0x72},
                               {0xE2, 1},
                               {0xE5, 2},
                               {0xC2, 4}}));

    // Note 47 is 3 * 12 + 11, so block 3 and the twelfth F-number. The low byte 0xAE goes to 0xA3,
    // and 0xB3 gets key-on 0x20, block 3 << 2 and the top bits 2, together 0x2E. Stopping drops
    // only the 0x20.
    StartNote(3, 47);  // F-number 0x2AE, block 3
    StopNote(3);
    EXPECT_EQ(Taken(), (Writes{{0xA3, 0xAE}, {0xB3, 0x2E}, {0xB3, 0x0E}}));
    StartNote(4, 100);  // block 8 is kept at 7
    EXPECT_EQ(Taken(), (Writes{{0xA4, 0xCA}, {0xB4, 0x20 | (7 << 2) | 1}}));

    Rhythm(5, 60);
    EXPECT_EQ(Taken(), (Writes{{0xBD, 0x20}})) << "only the rhythm register";
    // Note 40 is 3 * 12 + 4, so F-number 0x1CA in block 3. Channel 7 gets its pitch without the
    // key-on bit, because the drum is struck through 0xBD: 0x20 for rhythm mode plus 0x08 for the
    // snare.
    Rhythm(3, 40);  // snare on channel 7
    EXPECT_EQ(Taken(), (Writes{{0xA7, 0x1CA & 0xFF}, {0xB7, (3 << 2) | 1}, {0xC7, 1}, {0xBD, 0x28}}));

    SetStdInstrument(1, 36);
    const Writes outside = Taken();
    SetStdInstrument(1, 0);
    EXPECT_EQ(outside, Taken()) << "an index outside 0..35 loads instrument 0";

    for (int channel : {-1, 9, 100}) {
        SetStdInstrument(channel, 1);
        StartNote(channel, 50);
        StopNote(channel);
        SetUpCell(channel, 50);
    }
    EXPECT_TRUE(Taken().empty()) << "channels outside 0..8 do nothing";
}

TEST_F(FmSound, TheTestChordStartsSixNotesAndEndsSilent) {
    QFNTestSound();
    std::vector<int> keyed;
    const Writes writes = Taken();
    // Holds the last low byte written for each channel. A key-on write carries only the block and
    // the top two bits, so a note is put together from both, with the F-number in the low bits and
    // the block from bit 12 up. Note 47 gives 0x32AE.
    int lowByte[9] = {};
    for (const auto& [reg, value] : writes) {
        if (reg >= 0xA0 && reg <= 0xA8) lowByte[reg - 0xA0] = value;
        if (reg >= 0xB0 && reg <= 0xB8 && (value & 0x20))
            keyed.push_back(((value & 3) << 8 | lowByte[reg - 0xB0]) | ((value >> 2) & 7) << 12);
    }
    const int notes[6] = {47, 51, 54, 58, 61, 64};
    const int fnumbers[12] = {0x16B, 0x181, 0x198, 0x1B0, 0x1CA, 0x1E5,
                              0x202, 0x220, 0x241, 0x263, 0x287, 0x2AE};
    ASSERT_EQ(keyed.size(), 6u);
    // Note 64 is 5 * 12 + 4, so the value expected for it is 0x1CA with block 5, or 0x51CA.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(keyed[std::size_t(i)], fnumbers[notes[i] % 12] | (notes[i] / 12) << 12) << i;
    EXPECT_EQ(fm::SoundingChannels(), 0) << "destroyed and cleared at the end";
}

TEST(FmWaveFile, MissingFilesPlayNothingAndOutIsZero) {
    ASSERT_TRUE(platform::sound::OpenOutput());
    // Preset to something other than 0, so the check shows that the call wrote to it.
    std::int32_t out = 5;
    EXPECT_EQ(QFNPlayWaveFile(1, "/no/such/file.wav", &out), 0);
    EXPECT_EQ(out, 0);
    // Room for 4410 frames of two samples each.
    std::vector<std::int16_t> mix(4410 * 2);
    ASSERT_TRUE(platform::sound::RenderNullOutput(mix.data(), 4410));
    for (std::int16_t v : mix) ASSERT_EQ(v, 0);

    test_support::TempDir dir;
    const std::string wav = dir / "tone.wav";
    // The tone is made by the sox command, which must be installed on the machine running the
    // test.
    ASSERT_EQ(
        std::system(("sox -n -r 22050 -b 16 -c 1 '" + wav + "' synth 0.2 sine 440 2>/dev/null").c_str()), 0);
    out = 5;
    EXPECT_EQ(QFNPlayWaveFile(1, wav.c_str(), &out), 0);
    EXPECT_EQ(out, 0);
    // Fills only the first half of the buffer. The second half still holds the silence checked
    // above, so the search below can go over the whole of it.
    ASSERT_TRUE(platform::sound::RenderNullOutput(mix.data(), 2205));
    bool sounded = false;
    for (std::int16_t v : mix) sounded = sounded || v != 0;
    EXPECT_TRUE(sounded);
    EXPECT_EQ(QFNPlayWaveFile(0, nullptr, &out), 0);
    // Renders over the same half that held the tone, so any sample left above zero would mean the
    // sound still plays.
    ASSERT_TRUE(platform::sound::RenderNullOutput(mix.data(), 2205));
    for (std::int16_t v : mix) ASSERT_EQ(v, 0) << "kind 0 stops it";
    platform::sound::CloseOutput();
}

}  // namespace
