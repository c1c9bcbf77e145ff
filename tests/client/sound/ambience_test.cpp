// Ambient sound on the virtual clock: the built-in themes, their random intervals and the
// world's own themes.
#include "sound/ambience.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "platform/sound.h"
#include "sound/sound_switches.h"
#include "sound/sound_tables.h"
#include "sound_fixture.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/quest_reader.h"
#include "world/world_state.h"

namespace sound_test {
namespace {

namespace snd = platform::sound;

// Runs the ambience on virtual time. CurrentAmbientSet exposes the running set, and its lastPlay
// stamps are what the tests watch to learn when a sound was played.
class Ambience : public SoundWindowTest {
protected:
    void SetUp() override {
        SoundWindowTest::SetUp();
        // World themes live in a shared table, so entries left by another test would turn an
        // undefined number into a real theme.
        std::memset(SmallTables().themes, 0, sizeof SmallTables().themes);
        // A fixed seed makes the random intervals the same on each run.
        platform::GameRand().Seed(7);
    }
    void TearDown() override {
        std::memset(SmallTables().themes, 0, sizeof SmallTables().themes);
        SoundWindowTest::TearDown();
    }
    // Writes a short tone for each built-in sound from first to last, both included, under the
    // name the sound table looks for.
    void FixedFiles(int first, int last) {
        for (int id = first; id <= last; ++id)
            WriteProgramFile(std::string("sfx/") + FixedSound(id)->name, ToneWave(0.05));
    }
    // Ticks every 100 ms for seconds of virtual time; the times each sound id was played.
    static std::map<int, std::vector<std::uint32_t>> Run(int seconds) {
        std::map<int, std::vector<std::uint32_t>> plays;
        // A reference to the live set, so each tick's changes show through it. The copy below is
        // sized by the count at the start, so the theme must not change during a run.
        const AmbientSet& set = CurrentAmbientSet();
        std::vector<std::uint32_t> last(set.lastPlay, set.lastPlay + set.count);
        for (int step = 0; step < seconds * 10; ++step) {
            platform::null_backend::AdvanceTime(100);
            AmbientTick();
            // A changed stamp means a play. Plays are gathered by sound id, so two entries with
            // the same id would share one list, and two plays within one 100 ms step would count
            // as one.
            for (int k = 0; k < set.count; ++k)
                if (set.lastPlay[k] != last[std::size_t(k)]) {
                    last[std::size_t(k)] = set.lastPlay[k];
                    plays[set.ids[k]].push_back(set.lastPlay[k]);
                }
        }
        return plays;
    }
};

TEST_F(Ambience, RainLoopsAndEachThunderReturnsSevenToSixtySixSecondsLater) {
    FixedFiles(13, 17);
    const std::uint32_t start = platform::clock::TickCount();
    SetAmbientTheme(2);
    const AmbientSet& set = CurrentAmbientSet();
    ASSERT_TRUE(set.active);
    EXPECT_EQ(set.loopId, 13);
    EXPECT_EQ(set.count, 4);
    EXPECT_EQ(snd::VoiceStatus(sound.SlotVoice(FixedSound(13)->slot)),
              snd::kStatusPlaying | snd::kStatusLooping);
    // Twenty minutes give even the slowest thunder enough plays: a first one before 60 s, then
    // 1140 s at no more than 66.1 s apart makes at least 17 more, well over the 15 asked for.
    auto plays = Run(1200);
    for (int id = 14; id <= 17; ++id) {
        ASSERT_GE(plays[id].size(), 15u) << id;
        EXPECT_LT(plays[id][0] - start, 60000u) << "the first comes within twice the interval";
        for (std::size_t i = 1; i < plays[id].size(); ++i) {
            const std::uint32_t gap = plays[id][i] - plays[id][i - 1];
            EXPECT_GE(gap, 7000u) << id;
            // The 100 ms above sixty-six seconds is one step of Run, since a sound can start only
            // on a tick.
            EXPECT_LE(gap, 66100u) << id;
        }
    }
    EXPECT_GT(FixedSound(14)->slot, 0) << "played through the sound table";
}

TEST_F(Ambience, ThemeZeroAndUnknownThemesAreSilent) {
    FixedFiles(13, 17);
    SetAmbientTheme(2);
    // The slot is taken while the rain still plays, so the check after the switch looks at that
    // same voice.
    const int rain = FixedSound(13)->slot;
    SetAmbientTheme(0);
    EXPECT_FALSE(CurrentAmbientSet().active);
    EXPECT_EQ(snd::VoiceStatus(sound.SlotVoice(rain)), 0u);
    // Starts the rain again so that theme 77 has something to silence.
    SetAmbientTheme(2);
    SetAmbientTheme(77);
    EXPECT_FALSE(CurrentAmbientSet().active) << "a theme the world does not define";
    EXPECT_TRUE(Run(120).empty());
    EXPECT_STREQ(AmbientThemeName(0), "Silence");
    EXPECT_STREQ(AmbientThemeName(8), "Birds");
    EXPECT_EQ(AmbientThemeName(9), nullptr);
}

TEST_F(Ambience, BuiltInSetsHoldTheirSoundsAndBirds) {
    struct Case {
        int theme;
        int loop;
        int count;
    };
    // A loop of -1 marks a set without a looping sound, as in themes 4 and 8.
    for (Case c :
         {Case{1, 2, 10}, Case{3, 18, 7}, Case{4, -1, 15}, Case{5, 26, 8}, Case{7, 27, 4}, Case{8, -1, 8}}) {
        SetAmbientTheme(c.theme);
        EXPECT_EQ(CurrentAmbientSet().loopId, c.loop) << c.theme;
        EXPECT_EQ(CurrentAmbientSet().count, c.count) << c.theme;
    }
    // Theme 8 is still set from the loop's last case; with eight sounds, index 7 is its last.
    EXPECT_EQ(CurrentAmbientSet().ids[0], 5);
    EXPECT_EQ(CurrentAmbientSet().interval[7], 30);
}

TEST_F(Ambience, AZeroIntervalCountsAsOneSecond) {
    FixedFiles(61, 61);
    AmbientSet set{};
    // A zeroed set would name sound 0 as its loop, so no loop has to be said with -1.
    set.loopId = -1;
    ASSERT_EQ(AddAmbientSound(set, 61, 0), 0);
    StartAmbientSet(set);
    auto plays = Run(20);
    EXPECT_GE(plays[61].size(), 10u);
    // Entry 0 is already taken, so starting at 1 fills exactly the places left.
    for (int k = 1; k < kAmbientSounds; ++k) AddAmbientSound(set, 61, 5);
    EXPECT_EQ(AddAmbientSound(set, 61, 5), -1) << "128 at most";
}

TEST_F(Ambience, SwitchesRememberTheThemeAndEffectsOffStopsIt) {
    FixedFiles(13, 17);
    Prefs().enableEnvironmentalSounds = 0;
    SetAmbientTheme(2);
    EXPECT_FALSE(CurrentAmbientSet().active);
    // The theme is remembered though nothing plays, which is what lets AmbienceSwitched(true)
    // start it without another SetAmbientTheme.
    EXPECT_EQ(CurrentAmbientTheme(), 2);
    Prefs().enableEnvironmentalSounds = 1;
    AmbienceSwitched(true);
    EXPECT_TRUE(CurrentAmbientSet().active);
    AmbienceSwitched(false);
    EXPECT_FALSE(CurrentAmbientSet().active);
}

TEST_F(Ambience, EvergreenThemesPlayTheWorldsOwnSounds) {
    auto arena = AllocateGameArena();
    // The arena is bound before the quest file is loaded.
    BindGameArena(arena.get());
    SetProgramFolder(test_support::GameDir());
    TheWorldState().worldName = "evergreen";
    ClearSoundTable();
    LoadQuestFile(test_support::GameDir() + "/worlds/evergreen/quest.txt");
    ASSERT_TRUE(SmallTables().themes[1].inUse);
    // Theme 1 is also a built-in set with ten sounds; the two counted below show that the world's
    // definition wins.
    SetAmbientTheme(1);
    const AmbientSet& set = CurrentAmbientSet();
    ASSERT_TRUE(set.active);
    ASSERT_GE(set.loopId, kFirstNamedSound);
    EXPECT_STREQ(NamedSound(set.loopId)->name, "meadow_loop.wav");
    EXPECT_GT(NamedSound(set.loopId)->slot, 0) << "found in the world's sfx folder";
    EXPECT_EQ(set.count, 2);
    auto plays = Run(200);
    for (int k = 0; k < set.count; ++k) {
        EXPECT_FALSE(plays[set.ids[k]].empty()) << NamedSound(set.ids[k])->name;
        EXPECT_GT(NamedSound(set.ids[k])->slot, 0) << NamedSound(set.ids[k])->name;
    }
    // The arena ends with this test, so the sounds stop and the binding is dropped while it still
    // exists.
    StopAmbientSounds();
    BindGameArena(nullptr);
}

}  // namespace
}  // namespace sound_test
