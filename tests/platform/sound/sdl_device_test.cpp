// The SDL devices through SDL's dummy driver, which plays and records in real time without
// hardware. Deadlines here only bound a hang; nothing depends on how fast the machine is.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/sound.h"
#include "platform/sound_capture.h"
#include "platform/sound_midi.h"
#include "platform/sound_test_hooks.h"
#include "sound_fixture.h"
#include "test_support.h"

using namespace platform::sound;

namespace sound_test {
namespace {

template <typename Condition>
bool WaitFor(Condition condition) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(SoundSdlDevice, OutputPlaysVoicesInItsCallback) {
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
    test_support::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ASSERT_TRUE(OpenOutput());
    auto pcm = Tone({1, 22050, 16}, 1102);  // 50 ms
    Voice v = CreateVoice({1, 22050, 16}, pcm.data(), pcm.size());
    ASSERT_TRUE(PlayVoice(v, false));
    EXPECT_TRUE(WaitFor([&] { return VoiceStatus(v) == 0; }));
    std::int16_t frame[2];
    EXPECT_FALSE(RenderNullOutput(frame, 1)) << "only the null device renders on demand";
    CloseOutput();
    EXPECT_EQ(VoiceStatus(v), 0u);
}

TEST(SoundSdlDevice, CaptureDeliversBuffersFromTheDevice) {
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
    test_support::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    constexpr platform::WindowHandle kWindow = 77;
    std::string error;
    ASSERT_TRUE(OpenCapture({1, 11025, 16}, 1000, {kWindow, 1, 2, 3}, &error)) << error;
    ASSERT_TRUE(StartCapture());
    platform::Message m;
    auto dataArrived = [&] {
        return platform::EventLoop::Instance().Peek(
            m, true, [](const platform::Message& x) { return x.window == kWindow && x.id == 2; });
    };
    ASSERT_TRUE(WaitFor(dataArrived));
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(TakeCapturedBuffer(std::uint32_t(m.wParam), bytes));
    EXPECT_EQ(bytes.size(), 1000u);
    CloseCapture();
}

TEST(SoundSdlDevice, NoDeviceLeavesSoundOffAndEverythingWorking) {
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
    test_support::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_FALSE(OpenOutput());
    EXPECT_FALSE(IsOutputOpen());
    auto pcm = Tone({1, 11025, 16}, 100);
    EXPECT_EQ(CreateVoice({1, 11025, 16}, pcm.data(), pcm.size()), kNoVoice);
    EXPECT_FALSE(OpenSong("/nonexistent.mid"));
    EXPECT_FALSE(PlaySong(1, 2));
    EXPECT_FALSE(OpenCapture({1, 11025, 16}, 1000, {1, 1, 2, 3}));
    CloseOutput();
}

// A machine without a sound card (as the test machines are): the sound system's library is asked
// quietly and the program says once, in its own words, that sound is off.
TEST(SoundSdlDevice, AMissingSoundCardIsSaidInOneLine) {
    test_support::TempDir dir;
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "sdl");
    test_support::ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    const std::string said = dir / "stderr.txt";
    ForgetMissingDeviceNotice();  // an earlier test may have tried the card already
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    close(file);
    const bool opened = OpenOutput();
    // A second try, as a program makes on its next song, says nothing more.
    if (!opened) {
        EXPECT_FALSE(OpenOutput());
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    CloseOutput();
    if (opened) GTEST_SKIP() << "this machine has a sound card";
    const std::string text = test_support::ReadWholeFile(said);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("sound is off"), std::string::npos) << text;
}

}  // namespace
}  // namespace sound_test
