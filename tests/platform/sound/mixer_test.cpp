/*
 * Exercises voices, the handles that play PCM samples through the software mixer. A voice is
 * created from samples or duplicated from another, then played, adjusted and released, while time
 * passes in one of two ways: Render mixes frames and returns them, and Advance moves the test
 * clock. Tests measure the loudness of the mix, the position and the status, and check that both
 * ways agree. They also cover the limits of the voice table, stale handles, refused input and
 * changes made while another thread mixes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sound_fixture.h"

using namespace platform::sound;

namespace sound_test {
namespace {

// Frames are 2 bytes, and each one lasts four frames of the 44,100 Hz output.
const PcmFormat kMono16{1, 11025, 16};

class SoundMixer : public SoundTest {
protected:
    // The samples are freed on return, so tests using this helper rely on the voice not needing
    // the caller's buffer afterwards. A failed creation is reported, but the test goes on with
    // kNoVoice.
    Voice MakeTone(int frames, const PcmFormat& f = kMono16) {
        auto pcm = Tone(f, frames);
        std::string error;
        Voice v = CreateVoice(f, pcm.data(), pcm.size(), &error);
        EXPECT_NE(v, kNoVoice) << error;
        return v;
    }
    // Frames rendered until the voice stops, at most limit.
    int FramesUntilStopped(Voice v, int limit) {
        // One frame at a time gives an exact length; the limit ends the loop for a voice that
        // never stops.
        int frames = 0;
        while (frames < limit && (VoiceStatus(v) & kStatusPlaying)) {
            Render(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(SoundMixer, StatusFollowsPlayLoopAndStopOnTheTick) {
    Voice v = MakeTone(1103);  // 100 ms
    EXPECT_EQ(VoiceStatus(v), 0u);
    ASSERT_TRUE(PlayVoice(v, false));
    EXPECT_EQ(VoiceStatus(v), kStatusPlaying);
    // Two steps of 60 ms: the first falls inside the 100 ms voice, the second passes its end.
    Advance(60);
    EXPECT_EQ(VoiceStatus(v), kStatusPlaying);
    Advance(60);
    EXPECT_EQ(VoiceStatus(v), 0u);
    // Starts at 1 so that reading 0 proves the call wrote it.
    std::uint32_t pos = 1;
    ASSERT_TRUE(GetVoicePosition(v, pos));
    EXPECT_EQ(pos, 0u) << "a voice that played to its end rewinds";

    ASSERT_TRUE(PlayVoice(v, true));
    EXPECT_EQ(VoiceStatus(v), kStatusPlaying | kStatusLooping);
    // About ten and a half passes, so the loop has wrapped many times and the position is far from
    // 0 when the voice is stopped.
    Advance(1050);
    EXPECT_EQ(VoiceStatus(v), kStatusPlaying | kStatusLooping);
    ASSERT_TRUE(StopVoice(v));
    EXPECT_EQ(VoiceStatus(v), 0u);
    ASSERT_TRUE(GetVoicePosition(v, pos));
    EXPECT_GT(pos, 0u) << "stop keeps the position";
    Advance(1000);
    std::uint32_t later = 0;
    ASSERT_TRUE(GetVoicePosition(v, later));
    EXPECT_EQ(later, pos);
}

// The null device moves voices on by the tick without mixing them: each lands where the same time
// mixed by hand puts it, looping or not, at any frequency, however short the sample.
TEST_F(SoundMixer, AVoiceMovedOnByTheTickIsWhereTheMixWouldHaveIt) {
    struct Case {
        int frames;
        bool looping;
        std::uint32_t hz;
        std::uint32_t ms;
    };
    // 100 ms stops just short of the end: 4410 output frames are 1102.5 of the 1103 source frames.
    // 130 ms goes past it, and the three-frame samples at the highest frequency end or wrap within
    // very little output.
    for (const Case& c : {Case{1103, false, kOriginalFrequency, 60}, Case{1103, false, kOriginalFrequency, 100},
                          Case{1103, false, kOriginalFrequency, 130}, Case{1103, true, kOriginalFrequency, 1050},
                          Case{1103, true, kMinFrequency, 730}, Case{3, true, kMaxFrequency, 990},
                          Case{3, false, kMaxFrequency, 10}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, looping " << c.looping << ", " << c.ms << " ms");
        Voice v = MakeTone(c.frames);
        ASSERT_TRUE(SetVoiceFrequency(v, c.hz));
        std::uint32_t status[2] = {}, position[2] = {};
        for (int byHand = 0; byHand < 2; ++byHand) {
            // Both rounds must start from the same place, and a looping voice stopped in the first
            // one keeps its position.
            ASSERT_TRUE(SetVoicePosition(v, 0));
            ASSERT_TRUE(PlayVoice(v, c.looping));
            if (byHand)
                Render(int(c.ms) * kOutputRate / 1000);
            else
                Advance(c.ms);
            status[byHand] = VoiceStatus(v);
            ASSERT_TRUE(GetVoicePosition(v, position[byHand]));
            StopVoice(v);
        }
        EXPECT_EQ(status[0], status[1]);
        EXPECT_EQ(position[0], position[1]);
        ReleaseVoice(v);
    }
}

TEST_F(SoundMixer, VolumeInHundredthsOfADecibelScalesTheMixedSamples) {
    Voice v = MakeTone(11025);
    // Looping keeps the one-second tone sounding through all the measurements.
    ASSERT_TRUE(PlayVoice(v, true));
    double full = Rms(Render(4410));
    // Also guards the divisions below against a silent reference.
    ASSERT_GT(full, 1000.0);

    struct Case {
        int volume;
        double ratio;
    };
    // The ratio is 10^(volume / 2000): -600 gives 10^-0.3 = 0.501 and -2000 gives 0.1. At -10000
    // it is 0.00001, silence within the tolerance.
    for (Case c : {Case{-600, 0.501}, Case{-2000, 0.1}, Case{-10000, 0.0}}) {
        ASSERT_TRUE(SetVoiceVolume(v, c.volume));
        EXPECT_NEAR(Rms(Render(4410)) / full, c.ratio, 0.01) << c.volume;
    }
    int volume = 0;
    EXPECT_FALSE(SetVoiceVolume(v, 1));
    EXPECT_FALSE(SetVoiceVolume(v, -10001));
    ASSERT_TRUE(GetVoiceVolume(v, volume));
    // The last accepted value was the loop's final case.
    EXPECT_EQ(volume, -10000) << "a refused value changes nothing";
}

TEST_F(SoundMixer, PanAttenuatesTheOtherSide) {
    Voice v = MakeTone(11025);
    ASSERT_TRUE(PlayVoice(v, true));
    ASSERT_TRUE(SetVoicePan(v, kPanLeft));
    auto left = Render(4410);
    EXPECT_GT(Rms(left, 0), 1000.0);
    EXPECT_EQ(Rms(left, 1), 0.0);
    // A positive pan turns the left side down by that many hundredths of a decibel, so left over
    // right is the same 0.501 as a volume of -600.
    ASSERT_TRUE(SetVoicePan(v, 600));
    auto right = Render(4410);
    EXPECT_NEAR(Rms(right, 0) / Rms(right, 1), 0.501, 0.01);
    EXPECT_FALSE(SetVoicePan(v, kPanRight + 1));
}

TEST_F(SoundMixer, FrequencyChangesHowLongAVoicePlays) {
    Voice v = MakeTone(1103);
    std::uint32_t hz = 0;
    ASSERT_TRUE(GetVoiceFrequency(v, hz));
    EXPECT_EQ(hz, 11025u);
    ASSERT_TRUE(PlayVoice(v, false));
    // 1103 source frames at a quarter of the output rate last 4 * 1103 = 4412 frames; at 22,050 Hz
    // below, 2 * 1103 = 2206.
    EXPECT_NEAR(FramesUntilStopped(v, 100000), 4412, 5);
    ASSERT_TRUE(SetVoiceFrequency(v, 22050));
    ASSERT_TRUE(PlayVoice(v, false));
    EXPECT_NEAR(FramesUntilStopped(v, 100000), 2206, 5);
    EXPECT_FALSE(SetVoiceFrequency(v, kMinFrequency - 1));
    EXPECT_FALSE(SetVoiceFrequency(v, kMaxFrequency + 1));
    // kOriginalFrequency stands for the rate the voice was created with, and reading it back gives
    // that rate rather than the constant.
    ASSERT_TRUE(SetVoiceFrequency(v, kOriginalFrequency));
    ASSERT_TRUE(GetVoiceFrequency(v, hz));
    EXPECT_EQ(hz, 11025u);
}

TEST_F(SoundMixer, DuplicateSharesTheSamplesButNotThePlayState) {
    Voice original = MakeTone(11025);
    ASSERT_TRUE(SetVoiceVolume(original, -600));
    ASSERT_TRUE(PlayVoice(original, true));
    // Moves the original away from its start, so a copy at position 0 shows that the position was
    // not taken over.
    Advance(200);
    auto alone = Render(2205);
    ASSERT_TRUE(StopVoice(original));

    Voice copy = DuplicateVoice(original);
    ASSERT_NE(copy, kNoVoice);
    EXPECT_EQ(VoiceStatus(copy), 0u);
    std::uint32_t pos = 1;
    ASSERT_TRUE(GetVoicePosition(copy, pos));
    EXPECT_EQ(pos, 0u);
    int volume = 0;
    ASSERT_TRUE(GetVoiceVolume(copy, volume));
    // The volume, unlike the position and status, is carried over to the copy.
    EXPECT_EQ(volume, -600);

    // The copy outlives its source and sounds the same.
    ASSERT_TRUE(ReleaseVoice(original));
    ASSERT_TRUE(PlayVoice(copy, true));
    EXPECT_NEAR(Rms(Render(2205)), Rms(alone), Rms(alone) * 0.01);
    EXPECT_EQ(DuplicateVoice(original), kNoVoice);
}

TEST_F(SoundMixer, TwoVoicesOverlapInTheMix) {
    Voice a = MakeTone(11025);
    Voice b = DuplicateVoice(a);
    ASSERT_TRUE(PlayVoice(a, true));
    double one = Rms(Render(4410));
    // Both voices restart together, so their waves line up and the amplitudes add to exactly twice
    // one voice. Out of step they would partly cancel.
    ASSERT_TRUE(SetVoicePosition(a, 0));
    ASSERT_TRUE(SetVoicePosition(b, 0));
    ASSERT_TRUE(PlayVoice(b, true));
    EXPECT_NEAR(Rms(Render(4410)) / one, 2.0, 0.02);
}

TEST_F(SoundMixer, TableHolds256VoicesAndDeadHandlesStayDead) {
    auto pcm = Tone(kMono16, 16);
    std::vector<Voice> voices;
    for (int i = 0; i < kMaxVoices; ++i) voices.push_back(CreateVoice(kMono16, pcm.data(), pcm.size()));
    EXPECT_EQ(std::count(voices.begin(), voices.end(), kNoVoice), 0);
    EXPECT_EQ(VoicesInUse(), kMaxVoices);
    std::string error;
    EXPECT_EQ(CreateVoice(kMono16, pcm.data(), pcm.size(), &error), kNoVoice);
    EXPECT_FALSE(error.empty());
    // Sharing samples does not help when the table is full: a duplicate needs an entry of its own.
    EXPECT_EQ(DuplicateVoice(voices[0]), kNoVoice);

    ASSERT_TRUE(ReleaseVoice(voices[7]));
    // The table is full but for the entry just freed, so this voice must take it over, yet its
    // handle has to differ from the old one.
    Voice reused = CreateVoice(kMono16, pcm.data(), pcm.size());
    ASSERT_NE(reused, kNoVoice);
    EXPECT_NE(reused, voices[7]);
    EXPECT_FALSE(PlayVoice(voices[7], false)) << "the old handle must not reach the new voice";
    EXPECT_FALSE(ReleaseVoice(voices[7]));
    EXPECT_EQ(VoiceStatus(voices[7]), 0u);
}

TEST_F(SoundMixer, BadInputIsRefused) {
    auto pcm = Tone(kMono16, 100);
    struct Case {
        PcmFormat format;
        std::size_t bytes;
    };
    // Each case breaks one rule: channels, bits, a rate just below or above the range, less than
    // one frame, and no data.
    for (Case c :
         {Case{{3, 11025, 16}, pcm.size()}, Case{{1, 11025, 24}, pcm.size()}, Case{{1, 7999, 16}, pcm.size()},
          Case{{1, 48001, 16}, pcm.size()}, Case{{1, 11025, 16}, 1}, Case{{1, 11025, 16}, 0}}) {
        std::string error;
        EXPECT_EQ(CreateVoice(c.format, pcm.data(), c.bytes, &error), kNoVoice);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(CreateVoice(kMono16, nullptr, 100), kNoVoice);

    Voice v = CreateVoice(kMono16, pcm.data(), 201);  // the odd byte is a partial frame
    std::uint32_t size = 0;
    ASSERT_TRUE(GetVoiceSize(v, size));
    EXPECT_EQ(size, 200u);
    // Byte 198 begins the last frame; 200 equals the size, so no frame starts there.
    EXPECT_TRUE(SetVoicePosition(v, 198));
    EXPECT_FALSE(SetVoicePosition(v, 200));
    for (Voice unknown : {kNoVoice, Voice(0xFFFFFFFF), Voice(300)}) {
        EXPECT_FALSE(PlayVoice(unknown, false));
        EXPECT_FALSE(SetVoiceVolume(unknown, 0));
    }
}

TEST_F(SoundMixer, VoicesChangeSafelyWhileTheDeviceMixes) {
    // The clock moves on 3 at each reading, so calls from both threads find time that has passed
    // and must bring voices up to date while the other is at work.
    platform::clock::SetTickSource([this] { return tick_ += 3; });
    auto pcm = Tone(kMono16, 2000);
    std::atomic<bool> done{false};
    std::thread mixing([&] {
        while (!done) Render(256);
    });
    for (int round = 0; round < 300; ++round) {
        // The source is released while its duplicate may still be playing the shared samples, with
        // the mixing thread running throughout. Even rounds loop the source, so it cannot have
        // ended by itself before the release.
        Voice v = CreateVoice(kMono16, pcm.data(), pcm.size());
        Voice d = DuplicateVoice(v);
        PlayVoice(v, round % 2 == 0);
        PlayVoice(d, false);
        SetVoiceFrequency(d, 44100);
        ReleaseVoice(v);
        VoiceStatus(d);
        ReleaseVoice(d);
    }
    done = true;
    // The thread uses done and the fixture, so it must finish before the test leaves this scope.
    mixing.join();
    // 600 voices passed through a table of 256, so entries were reused, and none may remain.
    EXPECT_EQ(VoicesInUse(), 0);
}

TEST_F(SoundMixer, ClosingTheOutputReleasesVoices) {
    Voice v = MakeTone(100);
    CloseOutput();
    EXPECT_FALSE(IsOutputOpen());
    // Closing ends the voice without ReleaseVoice, and its handle then behaves like any unknown
    // one.
    EXPECT_EQ(VoiceStatus(v), 0u);
    EXPECT_FALSE(PlayVoice(v, false));
    auto pcm = Tone(kMono16, 100);
    std::string error;
    EXPECT_EQ(CreateVoice(kMono16, pcm.data(), pcm.size(), &error), kNoVoice);
    EXPECT_EQ(error, "no audio device");
    ASSERT_TRUE(OpenOutput());
    // Reopening starts with an empty table; the old voices do not come back.
    EXPECT_EQ(VoicesInUse(), 0);
}

}  // namespace
}  // namespace sound_test
