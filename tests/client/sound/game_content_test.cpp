// The game folder's sounds and songs: every built-in sound and every sound the client and
// evergreen name is there and is a WAV file we play; every song is a MIDI file the sequencer opens.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sound.h"
#include "platform/sound_midi.h"
#include "platform/sound_wave.h"
#include "sound/sound_tables.h"
#include "test_support.h"

namespace {

namespace snd = platform::sound;

void ExpectWave(const std::string& path) {
    snd::WaveSound sound;
    std::string why;
    EXPECT_EQ(snd::LoadWaveFile(path, sound, &why), snd::WaveError::kNone) << path << ": " << why;
}

TEST(GameContent, EveryNamedSoundIsAPlayableWave) {
    const std::string game = test_support::GameDir();
    for (int id = 0; id < kFixedSoundCount; ++id) ExpectWave(game + "/sfx/" + FixedSound(id)->name);
    for (const char* name : {"OpenDialog", "CloseDialog", "MainMenu", "ListClick", "PKAttack", "Service",
                             "dice", "Incarnate", "haunt", "gong", "silence", "pain1"})
        ExpectWave(game + "/sfx/" + name + ".wav");
    for (const char* name : {"meadow_loop", "forest_loop", "bog_loop", "lark", "breeze", "owl", "creak",
                             "frog", "bubble", "blade", "twang", "drink", "piper", "bellow", "groan"})
        ExpectWave(game + "/worlds/evergreen/sfx/" + name + ".wav");
}

TEST(GameContent, EverySongOpens) {
    if (snd::FindSoundBank().empty()) GTEST_SKIP() << "no General MIDI sound bank installed";
    ASSERT_TRUE(snd::OpenOutput());
    const std::string game = test_support::GameDir();
    int songs = 0;
    for (const std::string& folder : {game + "/MIDI", game + "/worlds/evergreen/MIDI"})
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".mid") continue;  // the world folders carry a readme.txt
            std::string error;
            EXPECT_TRUE(snd::OpenSong(entry.path().string(), &error)) << error;
            ++songs;
        }
    EXPECT_EQ(songs, 21) << "title, intro, five fights, won, lost, end1, the six of the single-player games "
                            "and evergreen's five";
    snd::CloseSong();
    snd::CloseOutput();
}

}  // namespace
