#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sound.h"
#include "platform/sound_capture.h"
#include "sound_fixture.h"

using namespace platform::sound;

namespace sound_test {
namespace {

// A program that ends with every device still running must still end cleanly: the device
// threads post to a message queue that exit destroys.
TEST(SoundAtExit, RunningDevicesStopBeforeTheProgramEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!OpenOutput()) std::exit(2);
            auto pcm = Tone({1, 11025, 16}, 1000);
            Voice v = CreateVoice({1, 11025, 16}, pcm.data(), pcm.size());
            PlayVoice(v, true);
            if (!OpenCapture({1, 11025, 16}, 64, {5, 1, 2, 3}) || !StartCapture()) std::exit(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sound_test
