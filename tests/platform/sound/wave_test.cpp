/*
 * Checks the path of a WAVE file from bytes to sound: parsing into a format and samples, playing
 * those on a voice, and the one-call player for whole files. Tests that need sound use the
 * fixture's null output, where rendering frames moves playback on and the loudness of the mix
 * tells whether something is heard. The reader tests need no output and build their files in
 * memory, changing one field or length at a time.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sound_wave.h"
#include "sound_fixture.h"
#include "test_support.h"

using namespace platform::sound;

namespace sound_test {
namespace {

std::string PcmBytes(const PcmFormat& f, int frames) {
    auto tone = Tone(f, frames);
    return std::string(tone.begin(), tone.end());
}

std::string Wave(const PcmFormat& f, int frames) {
    return Riff(Chunk("fmt ", FormatBody(f.channels, f.samplesPerSecond, f.bitsPerSample)) +
                Chunk("data", PcmBytes(f, frames)));
}

// An own name for the fixture, so that these tests are listed under SoundWave.
class SoundWave : public SoundTest {};

TEST_F(SoundWave, FilesOfEachCommonFormatPlayAtTheirLength) {
    test_support::TempDir dir;
    struct Case {
        int channels, rate, bits;
    };
    for (Case c : {Case{1, 11025, 8}, Case{2, 11025, 8}, Case{1, 22050, 16}, Case{2, 22050, 16},
                   Case{1, 44100, 16}, Case{2, 44100, 8}, Case{1, 8000, 16}, Case{2, 48000, 16}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz " << c.bits << " bit");
        std::string path = dir / "tone.wav";
        // The files come from the sox program, not from the helpers here, so the reader is tested
        // against another writer's output. The test fails where sox cannot be run.
        std::string command = "sox -q -n -r " + std::to_string(c.rate) + " -b " + std::to_string(c.bits) +
                              " -c " + std::to_string(c.channels) +
                              (c.bits == 8 ? " -e unsigned-integer " : " -e signed-integer ") + path +
                              " synth 0.25 sine 440 vol 0.5";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        WaveSound sound;
        std::string error;
        ASSERT_EQ(LoadWaveFile(path, sound, &error), WaveError::kNone) << error;
        EXPECT_EQ(sound.format.channels, c.channels);
        EXPECT_EQ(sound.format.samplesPerSecond, c.rate);
        EXPECT_EQ(sound.format.bitsPerSample, c.bits);
        // The integer division drops part frames: a quarter second at 11025 Hz is 2756.25 frames,
        // and 2756 are expected.
        EXPECT_EQ(sound.samples.size(), std::size_t(c.rate / 4 * sound.format.BlockAlign()));

        Voice v = CreateVoice(sound.format, sound.samples.data(), sound.samples.size(), &error);
        ASSERT_NE(v, kNoVoice) << error;
        ASSERT_TRUE(PlayVoice(v, false));
        // A quarter second at the output rate, wherever the file's rate was.
        auto mix = Render(11025 - 20);
        // The mix runs at 44100 frames a second, so a quarter second is 11025 frames. Twenty short
        // of that the voice must still play; the 40 frames rendered below carry it 20 past its
        // end.
        EXPECT_EQ(VoiceStatus(v), kStatusPlaying);
        // The last 200 samples are 100 stereo frames. They must still be loud, which shows that
        // the tone itself, not just the status, lasts this long.
        EXPECT_GT(Rms(std::vector<std::int16_t>(mix.end() - 200, mix.end())), 3000.0);
        Render(40);
        EXPECT_EQ(VoiceStatus(v), 0u);
        // The loop shares one output, so each voice is given back before the next case makes its
        // own.
        ReleaseVoice(v);
    }
}

TEST(SoundWaveReader, MalformedFilesAreRefusedWithTheirReason) {
    const std::string fmt = Chunk("fmt ", FormatBody(1, 11025, 16));
    const std::string data = Chunk("data", std::string(100, '\x10'));
    std::string cutFormat = Riff(Chunk("fmt ", FormatBody(1, 11025, 16)));
    // Removes 6 of the 16 format bytes while the chunk still declares 16, so the declared size
    // runs past the end of the file.
    cutFormat.resize(cutFormat.size() - 6);
    std::string longData = Riff(fmt + Chunk("data", std::string(100, '\0'), 101));
    // In 32 bits 0xFFFFFFF8 plus the 8-byte chunk header wraps to 0, so a reader adding them that
    // way would never get past this chunk. The size has to be refused as a bad format.
    std::string hugeFormat = Riff(Chunk("fmt ", FormatBody(1, 11025, 16), 0xFFFFFFF8u) + data);

    struct Case {
        const char* what;
        std::string bytes;
        WaveError expected;
    };
    const Case cases[] = {
        {"empty", "", WaveError::kNotWave},
        {"short header", "RIFF\x04\0\0\0WAV", WaveError::kNotWave},
        {"other form", "RIFF\x04\0\0\0AVI ", WaveError::kNotWave},
        {"no fmt", Riff(data), WaveError::kNoFormat},
        {"fmt size near 2^32", hugeFormat, WaveError::kBadFormat},
        {"fmt too small", Riff(Chunk("fmt ", std::string(14, '\0')) + data), WaveError::kBadFormat},
        {"fmt cut short", cutFormat, WaveError::kShortFormat},
        {"float samples", Riff(Chunk("fmt ", FormatBody(1, 11025, 32, 3)) + data), WaveError::kBadFormat},
        {"24-bit", Riff(Chunk("fmt ", FormatBody(1, 11025, 24)) + data), WaveError::kBadFormat},
        {"three channels", Riff(Chunk("fmt ", FormatBody(3, 11025, 16)) + data), WaveError::kBadFormat},
        {"96 kHz", Riff(Chunk("fmt ", FormatBody(1, 96000, 16)) + data), WaveError::kBadFormat},
        {"no data", Riff(fmt), WaveError::kNoData},
        {"empty data", Riff(fmt + Chunk("data", "")), WaveError::kEmptyData},
        {"data past the end", longData, WaveError::kShortData},
    };
    for (const Case& c : cases) {
        WaveSound sound;
        std::string error;
        EXPECT_EQ(ParseWave(c.bytes, sound, &error), c.expected) << c.what;
        // A refusal must come with a text as well as a code.
        EXPECT_FALSE(error.empty()) << c.what;
    }

    std::string badAlign = FormatBody(2, 11025, 16);
    // Byte 12 is the low byte of the block alignment, after tag (2), channels (2), rate (4) and
    // byte rate (4). Two 16-bit channels need 4 bytes a frame, so 2 contradicts the other fields.
    badAlign[12] = 2;
    WaveSound sound;
    EXPECT_EQ(ParseWave(Riff(Chunk("fmt ", badAlign) + data), sound), WaveError::kBadFormat);
    EXPECT_EQ(LoadWaveFile("/nonexistent/x.wav", sound), WaveError::kUnreadable);
}

TEST(SoundWaveReader, ToleratesWhatRealWritersProduce) {
    // Extra format bytes, an odd-sized chunk before the format, a wrong RIFF size, a partial frame.
    std::string extended = FormatBody(2, 22050, 16);
    // The extension's length, then that many bytes, which makes the format body 22 bytes instead
    // of 16.
    Put16(extended, 4);
    extended += "abcd";
    std::string bytes =
        Riff(Chunk("LIST", "odd") + Chunk("fmt ", extended) + Chunk("data", std::string(403, '\x01')));
    // Clears the low byte of the RIFF size. The true value is 458 (0x1CA), so the header now says
    // 256 and ends before the data does; the chunks must be read all the same.
    bytes[4] = 0;
    WaveSound sound;
    std::string error;
    ASSERT_EQ(ParseWave(bytes, sound, &error), WaveError::kNone) << error;
    EXPECT_EQ(sound.format.channels, 2);
    EXPECT_EQ(sound.format.samplesPerSecond, 22050);
    // A frame is 4 bytes here, so 403 bytes hold 100 whole frames and the 3 left over are dropped.
    EXPECT_EQ(sound.samples.size(), 400u);

    // The extensible header naming plain PCM.
    std::string extensible = FormatBody(1, 11025, 16, 0xFFFE);
    // The 22 extension bytes are the valid bits (2), the speaker mask (4) and the sub-format (16).
    // The sub-format starts with the plain PCM tag 1; its other 14 bytes are zero here and the
    // file is still accepted.
    Put16(extensible, 22);
    Put16(extensible, 16);
    Put32(extensible, 4);
    Put16(extensible, 1);
    extensible += std::string(14, '\0');
    EXPECT_EQ(ParseWave(Riff(Chunk("fmt ", extensible) + Chunk("data", "abcd")), sound), WaveError::kNone);
}

TEST_F(SoundWave, PlayWaveFileIsFireAndForgetOnAVoiceOfItsOwn) {
    test_support::TempDir dir;
    test_support::WriteWholeFile(dir / "ding.wav", Wave({1, 11025, 16}, 11025));
    auto pcm = Tone({1, 11025, 16}, 8);
    // Takes every voice a program can create, so the file below can only be heard if PlayWaveFile
    // does not draw on the same supply.
    for (int i = 0; i < kMaxVoices; ++i)
        ASSERT_NE(CreateVoice({1, 11025, 16}, pcm.data(), pcm.size()), kNoVoice);

    EXPECT_TRUE(PlayWaveFile(dir / "ding.wav", false));
    EXPECT_GT(Rms(Render(2000)), 3000.0);
    EXPECT_TRUE(PlayWaveFile(dir / "ding.wav", false)) << "a new play replaces the old";
    // A sine of half full scale has an RMS of 0.5 * 32767 / sqrt(2), about 11585. The first play
    // is 2000 frames ahead, nearly 20 whole periods of 440 Hz, so both together would give almost
    // twice that.
    EXPECT_NEAR(Rms(Render(2000)), 11585.0, 600.0) << "only one sounds";
    StopWaveFile();
    // Exactly zero: after the stop nothing is left in the mix, not even the short voices, which
    // were never started.
    EXPECT_EQ(Rms(Render(2000)), 0.0);

    EXPECT_FALSE(PlayWaveFile(dir / "missing.wav", false));
    test_support::WriteWholeFile(dir / "junk.wav", "RIFF junk");
    EXPECT_FALSE(PlayWaveFile(dir / "junk.wav", false));
}

TEST_F(SoundWave, PlayWaveFileWithWaitReturnsWhenTheSoundHasEnded) {
    test_support::TempDir dir;
    test_support::WriteWholeFile(dir / "long.wav", Wave({1, 11025, 16}, 11025 * 30));
    // Every look at the clock moves it on, so thirty seconds of sound pass at once.
    platform::clock::SetTickSource([this] { return tick_ += 100; });
    // With true the call returns only after the sound's end. The clock source set above adds 100
    // ms on each reading, so 30 seconds take about 300 readings.
    EXPECT_TRUE(PlayWaveFile(dir / "long.wav", true));
    // The tick started at 1000, so an early return would leave it below 31000.
    EXPECT_GE(tick_.load(), 1000u + 30000u);
    EXPECT_EQ(Rms(Render(2000)), 0.0);
}

}  // namespace
}  // namespace sound_test
