// The microphone: blocks recycled while recording, the queue's reads, its bound and its end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/event_loop.h"
#include "platform/null_backend.h"
#include "sound/capture_queue.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

using Microphone = SoundWindowTest;

// The rate that turns recorded time into expected bytes: a step of 100 ms is 2205 bytes.
constexpr std::size_t kBytesPerSecond = 22050;

// Lets the null capture device record ms of virtual time in steps of a tenth of a second,
// delivering its blocks as they come, as a running program would.
void Record(std::uint32_t ms, CSoundWnd& sound) {
    constexpr std::uint32_t kStepMs = 100;
    // Sound already waiting counts towards the expected total, so Record can be called on a queue
    // that is not empty.
    const std::size_t start = sound.Captured().Waiting();
    // Only whole steps are recorded: 250 ms would give 200.
    for (std::uint32_t done = kStepMs; done <= ms; done += kStepMs) {
        platform::null_backend::AdvanceTime(kStepMs);
        const std::size_t due = start + kBytesPerSecond * done / 1000;
        // Sound arrives in whole blocks, so the unfinished one is left out of what is awaited.
        const std::size_t expected = due - due % kCaptureBlockBytes;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waits for the blocks before time moves on, because they return to the device only
        // through the pumped messages. Running out of time is not reported here; the caller's
        // checks show it. A total above the queue's limit would spend the full minute on each
        // further step.
        while (sound.Captured().Waiting() < expected && std::chrono::steady_clock::now() < limit) {
            SoundWindowTest::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

TEST_F(Microphone, BlocksComeBackToTheDeviceWhileRecording) {
    sound.StartRecording();
    ASSERT_TRUE(sound.IsCaptureOpen());
    ASSERT_TRUE(sound.IsRecording());
    // Ten seconds is 44 blocks: the 16 go round and round and nothing is lost.
    Record(10000, sound);
    // Up to one block may still be filling.
    EXPECT_GE(CapturedAudioBytes(), 10 * kBytesPerSecond - kCaptureBlockBytes);
    EXPECT_EQ(sound.BlocksWithDevice(), kCaptureBlockCount);

    sound.StopRecording();
    EXPECT_FALSE(sound.IsRecording());
    sound.StartRecording();
    EXPECT_TRUE(sound.IsRecording()) << "recording resumes on the open device";
}

TEST_F(Microphone, ExactReadsWaitForEnoughAndPartReadsTakeWhatIsThere) {
    sound.StartRecording();
    Record(1000, sound);
    const std::size_t waiting = CapturedAudioBytes();
    ASSERT_GE(waiting, 4 * kCaptureBlockBytes);

    std::vector<std::uint8_t> buffer(waiting + 100, 0xEE);
    std::size_t count = waiting + 100;
    // Mode 1 gives all or nothing; count goes in as the wish and comes back as what waits.
    EXPECT_EQ(ReadCapturedAudio(buffer.data(), count, 1), 0u);
    EXPECT_EQ(count, waiting) << "told what waits";
    EXPECT_EQ(buffer[0], 0xEE) << "and nothing copied";
    EXPECT_EQ(CapturedAudioBytes(), waiting);

    count = 7000;  // across a block's end
    EXPECT_EQ(ReadCapturedAudio(buffer.data(), count, 1), 7000u);
    EXPECT_EQ(buffer[0], 0x00) << "the null device records silence";
    EXPECT_EQ(CapturedAudioBytes(), waiting - 7000);
    count = 1;
    EXPECT_EQ(ReadCapturedAudio(buffer.data(), count, 2), 0u) << "unknown modes copy nothing";
    count = waiting;
    // Mode 0 takes what there is. The full remainder also shows that the unknown mode removed
    // nothing.
    EXPECT_EQ(ReadCapturedAudio(buffer.data(), count, 0), waiting - 7000);
    EXPECT_EQ(CapturedAudioBytes(), 0u);
}

TEST_F(Microphone, ClosingEmptiesTheQueueAndAllowsAnotherTry) {
    sound.StartRecording();
    Record(1000, sound);
    ASSERT_GT(CapturedAudioBytes(), 0u);
    sound.CloseCapture();
    EXPECT_EQ(CapturedAudioBytes(), 0u);
    EXPECT_FALSE(sound.IsCaptureOpen());
    sound.StartRecording();
    EXPECT_TRUE(sound.IsRecording()) << "a closed capture is tried again";
}

TEST(CaptureQueueBound, OldestBlocksGoBeyondTheLimit) {
    CaptureQueue queue;
    std::vector<std::uint8_t> block(kCaptureBlockBytes);
    for (int k = 0; k < 400; ++k) {  // 90 s of sound
        // Each block is filled with its own number modulo 256, so one byte tells which block it
        // came from.
        block.assign(kCaptureBlockBytes, std::uint8_t(k));
        queue.Append(block.data(), block.size());
    }
    EXPECT_LE(queue.Waiting(), kCaptureQueueLimitBytes);
    // Only as many blocks are dropped as needed, so less than one block of room stays free.
    EXPECT_GT(queue.Waiting(), kCaptureQueueLimitBytes - kCaptureBlockBytes);
    std::uint8_t first = 0;
    std::size_t one = 1;
    queue.Read(&first, one, 0);
    // The read has already taken one byte, so the division counts one block fewer than were kept.
    // With 100 kept it gives 99, and 400 - 99 - 1 is block 300, stored as 44.
    EXPECT_EQ(first, std::uint8_t(400 - queue.Waiting() / kCaptureBlockBytes - 1)) << "the newest are kept";
}

TEST_F(Microphone, SpeechBufferIsMadeOnceAndRuns) {
    EXPECT_EQ(sound.StartSpeechPlay(), 0);
    EXPECT_TRUE(sound.IsSpeechRunning());
    // The buffer exists by now, so a second one is refused.
    EXPECT_EQ(sound.CreateSpeechBuffer(), -1) << "only one";
    sound.StopSpeechPlay();
    EXPECT_FALSE(sound.IsSpeechRunning());
}

}  // namespace
}  // namespace sound_test
