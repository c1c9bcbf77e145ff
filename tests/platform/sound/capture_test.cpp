/*
 * Drives sound capture through its public calls and checks what reaches the window's message
 * queue. Opening names a format, a buffer size and the messages to post; a data message then
 * carries a token that is exchanged once for the recorded bytes. The amount recorded follows the
 * test clock, moved on with Advance, but messages come from the device's own thread, so the tests
 * wait for them in real time. The order matters: the open message comes first, then data, then
 * close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/sound_capture.h"
#include "sound_fixture.h"

using namespace platform::sound;
using platform::EventLoop;
using platform::Message;

namespace sound_test {
namespace {

constexpr platform::WindowHandle kWindow = 42;
constexpr CaptureMessages kMessages{kWindow, 0x3BE, 0x3C0, 0x3BF};

class SoundCapture : public SoundTest {
protected:
    // Capture is closed before the base fixture goes down, so a test that fails early leaves none
    // open for the next one.
    void TearDown() override {
        CloseCapture();
        SoundTest::TearDown();
    }

    // The next message of the capture's window; the device posts from its own thread.
    static bool NextMessage(Message& out) {
        // This wait is in real time, since moving the test clock cannot hurry a thread. After 20
        // seconds a missing message becomes a failure rather than a hang.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto mine = [](const Message& m) { return m.window == kWindow; };
        while (!EventLoop::Instance().Peek(out, true, mine)) {
            if (std::chrono::steady_clock::now() > limit) return false;
            EventLoop::Instance().Wait(10);
        }
        return true;
    }

    // Takes the data of the next count data messages.
    static std::vector<std::vector<std::uint8_t>> TakeBuffers(int count) {
        std::vector<std::vector<std::uint8_t>> buffers;
        Message m;
        // The count is tested first, so once enough buffers are in hand no further message is
        // taken and whatever follows stays queued for the test. A timeout gives fewer buffers,
        // which callers detect by checking the size.
        while (int(buffers.size()) < count && NextMessage(m)) {
            EXPECT_EQ(m.id, kMessages.data);
            std::vector<std::uint8_t> bytes;
            EXPECT_TRUE(TakeCapturedBuffer(std::uint32_t(m.wParam), bytes));
            EXPECT_EQ(std::intptr_t(bytes.size()), m.lParam);
            buffers.push_back(std::move(bytes));
        }
        return buffers;
    }
};

TEST_F(SoundCapture, NullDeviceRecordsSilenceAtTheRateAsked) {
    struct Case {
        PcmFormat format;
        std::uint8_t silence;
    };
    // 16-bit samples are signed, so silence is 0x00; 8-bit samples are unsigned and rest at 0x80.
    // The partial buffers are 22,050 - 4 * 5000 = 2050 and 44,100 - 8 * 5000 = 4100 bytes.
    for (Case c : {Case{{1, 11025, 16}, 0x00}, Case{{2, 22050, 8}, 0x80}}) {
        SCOPED_TRACE(c.format.samplesPerSecond);
        std::string error;
        ASSERT_TRUE(OpenCapture(c.format, 5000, kMessages, &error)) << error;
        Message m;
        // The open message has to be taken here, because TakeBuffers expects nothing but data
        // messages.
        ASSERT_TRUE(NextMessage(m));
        EXPECT_EQ(m.id, kMessages.open);

        Advance(5000);  // not recording yet: nothing is kept
        ASSERT_TRUE(StartCapture());
        Advance(1000);
        // One second is 22,050 or 44,100 bytes: four or eight full buffers and a partial one.
        std::size_t perSecond = std::size_t(c.format.samplesPerSecond * c.format.BlockAlign());
        int full = int(perSecond / 5000);
        auto buffers = TakeBuffers(full);
        ASSERT_EQ(int(buffers.size()), full);
        for (const auto& b : buffers) {
            EXPECT_EQ(b.size(), 5000u);
            EXPECT_TRUE(std::all_of(b.begin(), b.end(), [&](std::uint8_t x) { return x == c.silence; }));
        }
        ASSERT_TRUE(StopCapture());
        auto rest = TakeBuffers(1);
        ASSERT_EQ(rest.size(), 1u);
        EXPECT_EQ(rest[0].size(), perSecond % 5000) << "stopping hands over the partial buffer";

        CloseCapture();
        ASSERT_TRUE(NextMessage(m));
        EXPECT_EQ(m.id, kMessages.close);
        EXPECT_FALSE(IsCaptureOpen());
    }
}

TEST_F(SoundCapture, UntakenBuffersAreBoundedAndTakenOnce) {
    ASSERT_TRUE(OpenCapture({1, 11025, 16}, 1000, kMessages));
    ASSERT_TRUE(StartCapture());
    Advance(2000);  // 44 buffers' worth
    ASSERT_TRUE(StopCapture());
    std::vector<std::uint32_t> tokens;
    Message m;
    // The id check skips the open message, which is still queued ahead of the data.
    while (tokens.size() < kMaxPendingCaptureBuffers && NextMessage(m))
        if (m.id == kMessages.data) tokens.push_back(std::uint32_t(m.wParam));
    ASSERT_EQ(tokens.size(), kMaxPendingCaptureBuffers);
    EXPECT_EQ(EventLoop::Instance().RemoveIf([](const Message& x) { return x.id == kMessages.data; }), 0)
        << "no more than the bound is kept or announced";
    std::vector<std::uint8_t> bytes;
    // Tokens may be redeemed in any order: the fourth goes first here, and only that one is used
    // up.
    EXPECT_TRUE(TakeCapturedBuffer(tokens[3], bytes));
    EXPECT_EQ(bytes.size(), 1000u);
    EXPECT_FALSE(TakeCapturedBuffer(tokens[3], bytes));
    EXPECT_FALSE(TakeCapturedBuffer(0xFFFFFFFF, bytes));
    CloseCapture();
    EXPECT_FALSE(TakeCapturedBuffer(tokens[4], bytes)) << "closing drops what was not taken";
}

TEST_F(SoundCapture, BadRequestsAreRefused) {
    std::string error;
    EXPECT_FALSE(OpenCapture({1, 96000, 16}, 5000, kMessages, &error));
    EXPECT_FALSE(OpenCapture({1, 11025, 16}, 4999, kMessages, &error)) << "not whole frames";
    EXPECT_FALSE(OpenCapture({1, 11025, 16}, kMaxCaptureBufferBytes + 2, kMessages, &error));
    EXPECT_FALSE(OpenCapture({1, 11025, 16}, 0, kMessages, &error));
    EXPECT_FALSE(StartCapture()) << "nothing is open";
    ASSERT_TRUE(OpenCapture({1, 11025, 16}, 5000, kMessages, &error));
    // The same request that has just succeeded fails now, so the open capture is the only possible
    // reason.
    EXPECT_FALSE(OpenCapture({1, 11025, 16}, 5000, kMessages, &error));
    EXPECT_EQ(error, "capture is already open");
}

}  // namespace
}  // namespace sound_test
