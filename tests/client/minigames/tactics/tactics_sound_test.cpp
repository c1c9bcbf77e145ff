// A map's sounds are waves of the world's tactics folder: they play from there, each loaded once,
// and a released map gives its slots back.
#include <gtest/gtest.h>

#include "minigames/tactics/tactics_game.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "sound/sound_window.h"
#include "tactics_fixture.h"
#include "world/options.h"

namespace {

// Adds a sound window to the tactics fixture. The base constructor has already started the window
// system when SetUp runs.
class TacticsSoundTest : public TacticsTest {
protected:
    void SetUp() override {
        // The host window comes first because the sound window is created on it.
        ASSERT_TRUE(host.CreateEx(0, "host", platform::WS_POPUP, platform::Rect{0, 0, 64, 64}, nullptr));
        ASSERT_TRUE(sound.Create(&host));
        ASSERT_EQ(sound.InitDirectSound(&host), 1);
        Prefs().enableSoundCard = true;
    }
    platform::Window host;
    // Declared after host, so it is destroyed before it, and both go before the base destructor
    // shuts the window system down.
    CSoundWnd sound;
};

TEST_F(TacticsSoundTest, AMapsSoundPlaysFromTheTacticsFolderLoadedOnceAndIsReleasedWithTheMap) {
    // Sound 248 gets its wave below, while 247 names a file that is never written.
    WriteStandardWorld("[Sounds]\nsound248=Step,sounds\\step\nsound247=Gone,sounds\\missing\n");
    platform::fs::CreateFolderChain(programDir / "worlds/evergreen/tactics/sounds");
    ASSERT_TRUE(platform::fs::Copy(test_support::GameDir() + "/worlds/evergreen/tactics/sounds/step.wav",
                                   programDir / "worlds/evergreen/tactics/sounds/step.wav", false));
    ASSERT_EQ(LoadTacticsMap(1), 1);

    PlayTacticsSound(248);
    ASSERT_EQ(sound.SlotsInUse(), 1);
    const int slot = Tactics().sounds[248].cachedSlot;
    // Stops the test here if no slot was cached, before the number is used to look up a voice.
    ASSERT_GT(slot, 0);
    EXPECT_NE(platform::sound::VoiceStatus(sound.SlotVoice(slot)), 0u) << "it plays";
    PlayTacticsSound(248);
    EXPECT_EQ(sound.SlotsInUse(), 1) << "loaded once";
    PlayTacticsSound(247);
    EXPECT_EQ(sound.SlotsInUse(), 1) << "a missing wave takes no slot";

    ReleaseTacticsMap();
    EXPECT_EQ(sound.SlotsInUse(), 0);
}

}  // namespace
