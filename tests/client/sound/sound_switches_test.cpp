// The frame's sound sequences: the sound card off and on, a restart, and the music switch.
#include "sound/sound_switches.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sound/ambience.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "sound_fixture.h"
#include "world/options.h"

namespace sound_test {
namespace {

// Makes the fixture's own window the frame's sound window, so the off, on and restart calls act on
// the same object the checks inspect.
class SoundSwitches : public SoundWindowTest {
protected:
    void SetUp() override {
        SoundWindowTest::SetUp();
        SetFrameSoundWindow(&sound);
    }
    void TearDown() override {
        // Cleared before the base class takes its window down, so the frame does not keep a
        // pointer to it.
        SetFrameSoundWindow(nullptr);
        SoundWindowTest::TearDown();
    }
};

TEST_F(SoundSwitches, CardOffSavesAndReleasesOnBringsItBack) {
    WriteProgramFile("sfx/rain1.wav", ToneWave());
    WriteProgramFile("sfx/drip.wav", ToneWave());
    SetAmbientTheme(2);
    const int drip = RegisterSoundName("drip");
    ASSERT_GT(PlaySoundId(drip, kSoundLoop, 0), 0);
    SetSoundVolume(4, -700);

    // The preference is set by hand before the switch call, here and for the way back.
    Prefs().enableSoundCard = 0;
    SoundCardOff();
    EXPECT_EQ(LiveSoundWindow(), nullptr);
    EXPECT_FALSE(sound.HasDevice());
    EXPECT_FALSE(CurrentAmbientSet().active);
    EXPECT_EQ(MusicThreadState(), kMusicNoThread);
    // The volume is stored as text under its class number, which is where the later SoundCardOn
    // gets the -700 from.
    EXPECT_EQ(ClientSettings().GetString("VOLUMES", "volume4", ""), "-700");

    Prefs().enableSoundCard = 1;
    SoundCardOn(&host);
    EXPECT_EQ(LiveSoundWindow(), &sound);
    EXPECT_EQ(SoundVolume(4), -700) << "read back from the settings";
    // The id registered before the switch still works, but its wave is not loaded, so the play
    // below has to load it again.
    EXPECT_EQ(NamedSound(drip)->slot, kNotLoaded);
    EXPECT_GT(PlaySoundId(drip, kSoundOnce, 0), 0) << "the name outlived the device";

    RestartSound(&host);
    EXPECT_EQ(LiveSoundWindow(), &sound);
    EXPECT_EQ(NamedSound(drip)->slot, kNotLoaded);
    EXPECT_NE(MusicThreadState(), kMusicNoThread);
    // Puts class 4 back to 0 and saves it, so that neither the live volumes nor the settings keep
    // -700.
    SetSoundVolume(4, 0);
    sound.SaveVolumes();
}

TEST_F(SoundSwitches, MusicBackOnForgetsTheStoppedSongAndAsksForTheMapsMusic) {
    PlayMidi("anthem", true, false);
    EXPECT_EQ(LastRequestedSong(), "anthem");
    MusicSwitched(false);
    EXPECT_EQ(LastRequestedSong(), "") << "the stopped song is not played again";
    MusicSwitched(true);
    EXPECT_TRUE(MapMusicWanted()) << "the map's music comes back instead";
    // Switching on raises just the wish for map music; no song name is set until that wish is
    // acted on.
    EXPECT_EQ(LastRequestedSong(), "");
    EXPECT_EQ(CurrentSongName(), "");
}

}  // namespace
}  // namespace sound_test
