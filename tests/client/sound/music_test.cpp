// The music thread on a recording sequencer: which files open, in what order, and when it stops.
#include "sound/music.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_midi.h"
#include "sound_fixture.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_state.h"

namespace sound_test {
namespace {

// The test thread and the music thread both touch this record, so its fields are read and written
// under mutex. window and message come from the latest play call and let EndTheSong report the end
// of that song. One record serves all the tests, which is why SetUp empties it.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> opened;  // file names only
    int plays = 0;
    bool playing = false;
    bool failOpen = false;
    platform::WindowHandle window = platform::kNoWindow;
    std::uint32_t message = 0;
};
Recorder& Rec() {
    static Recorder r;
    return r;
}

// The entries go by position: open, play, stop and the playing query. They capture nothing and
// reach the record through Rec().
const MusicSequencer kRecording{
    [](const std::string& path) {
        std::lock_guard<std::mutex> lock(Rec().mutex);
        if (Rec().failOpen) return false;
        // Keeps the path from its last /MIDI/ on, so worlds/w/MIDI/one.mid is stored as
        // /MIDI/one.mid. A world's song and the program's look alike here, so tests that must tell
        // them apart read CurrentSongPath.
        Rec().opened.push_back(
            path.substr(path.find("/MIDI/") == std::string::npos ? 0 : path.rfind("/MIDI/") - 0));
        return true;
    },
    [](platform::WindowHandle window, std::uint32_t message, int) {
        std::lock_guard<std::mutex> lock(Rec().mutex);
        ++Rec().plays;
        Rec().playing = true;
        Rec().window = window;
        Rec().message = message;
        return true;
    },
    [] {
        std::lock_guard<std::mutex> lock(Rec().mutex);
        Rec().playing = false;
    },
    [] {
        std::lock_guard<std::mutex> lock(Rec().mutex);
        return Rec().playing;
    },
};

class Music : public SoundWindowTest {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> lock(Rec().mutex);
            Rec().opened.clear();
            Rec().plays = 0;
            Rec().playing = false;
            Rec().failOpen = false;
        }
        // The sequencer has to be in place before the base SetUp, whose InitDirectSound starts the
        // music thread.
        SetMusicSequencer(&kRecording);
        SoundWindowTest::SetUp();
        ResetMapMidiRotation();
        SetMapMusicWanted(false);
        PlayMidi("#silence", false, false);
        ClearMapTable();
    }
    void TearDown() override {
        PlayMidi("", false, false);
        SoundWindowTest::TearDown();
        ClearMapTable();
    }

    void UseWorld(const std::string& world) { TheWorldState().worldName = world; }
    // Makes map the current one, with a root name that picks its section in music.ini. map indexes
    // the table directly and must lie inside it; a long root is cut to the field.
    void Map(int map, const char* root) {
        SmallTables().maps[map].inUse = 1;
        std::snprintf(SmallTables().maps[map].rootName, kMapRootNameSize, "%s", root);
        TheWorldState().mapNumber = map;
    }
    // The recorder never reads a song, so the four bytes of a MIDI header tag are enough for a
    // file that the lookup can find.
    void Song(const std::string& relative) { WriteProgramFile(relative, "MThd"); }

    // Runs done on the test thread, pumping between tries because the posted end of a song reaches
    // the sound window through the message queue. done is tried at least once, and a minute
    // without success returns false.
    static bool WaitFor(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static std::vector<std::string> Opened() {
        std::lock_guard<std::mutex> lock(Rec().mutex);
        return Rec().opened;
    }
    static int Plays() {
        std::lock_guard<std::mutex> lock(Rec().mutex);
        return Rec().plays;
    }
    static bool PlayingNow() { return MusicThreadState() == kMusicPlaying; }
    // The song reaches its end: the sequencer stops and tells the sound window, as the platform does.
    static void EndTheSong() {
        platform::WindowHandle window;
        std::uint32_t message;
        {
            std::lock_guard<std::mutex> lock(Rec().mutex);
            Rec().playing = false;
            window = Rec().window;
            message = Rec().message;
        }
        // Posted after the lock is released, since whoever handles the message may call the
        // sequencer, which takes the same mutex.
        platform::Window::PostMessageTo(window, message, platform::sound::kSongEnded, 0);
    }
    // Plays the map's songs to their ends as the view tick would, until n songs have opened.
    static void RunMapSongs(std::size_t n) {
        // For n = 4 with one song open, three endings bring the count to 4 and the loop leaves at
        // once. The last song may not be playing yet at that point, so a caller that needs it
        // waits again.
        while (Opened().size() < n) {
            ASSERT_TRUE(WaitFor(PlayingNow)) << Opened().size();
            // Taken before the song ends, so that a quick next open still counts as new. The
            // predicate does the driving: each try calls MapMusicTick, which leads to the next
            // song.
            const std::size_t before = Opened().size();
            EndTheSong();
            ASSERT_TRUE(WaitFor([&] {
                MapMusicTick();
                return Opened().size() > before;
            }));
        }
    }
};

TEST_F(Music, TheSameSongAgainChangesNothingAndTheWorldFolderComesFirst) {
    Song("worlds/w/MIDI/dungeon.mid");
    Song("MIDI/dungeon.mid");
    UseWorld("w");
    // Case and extension drop out of the name, so the later plain dungeon is the same song and
    // opens nothing.
    PlayMidi("Dungeon.MID", true, false);
    ASSERT_TRUE(WaitFor(PlayingNow));
    EXPECT_EQ(CurrentSongName(), "dungeon");
    EXPECT_EQ(Opened(), std::vector<std::string>{"/MIDI/dungeon.mid"});
    EXPECT_NE(CurrentSongPath().find("/worlds/w/MIDI/dungeon.mid"), std::string::npos);
    PlayMidi("dungeon", true, false);
    PlayMidi("#nochange", true, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * kMusicPassMs));
    EXPECT_EQ(Opened().size(), 1u);
    EXPECT_TRUE(PlayingNow());

    UseWorld("other");
    // Without this silence the next request would repeat the name already playing and change
    // nothing, whatever the world.
    PlayMidi("#silence", true, false);
    ASSERT_TRUE(WaitFor([] { return !IsMusicPlaying(); }));
    PlayMidi("dungeon.mid", true, false);
    ASSERT_TRUE(WaitFor(PlayingNow));
    EXPECT_NE(CurrentSongPath().find(programDir.Path() + "/MIDI/dungeon.mid"), std::string::npos);

    UseWorld("w");
    PlayMidi(".dungeon", true, false);
    // The count is part of the condition because the second song is still playing when the request
    // is made; PlayingNow alone could pass too early.
    ASSERT_TRUE(WaitFor([] { return Opened().size() == 3 && PlayingNow(); }));
    EXPECT_NE(CurrentSongPath().find(programDir.Path() + "/MIDI/dungeon.mid"), std::string::npos)
        << "a leading dot means the program's folder";
}

TEST_F(Music, AMapRotatesThroughItsSongsOneAtATime) {
    Song("worlds/w/MIDI/one.mid");
    Song("worlds/w/MIDI/two.mid");
    Song("worlds/w/MIDI/three.mid");
    WriteProgramFile("worlds/w/music.ini", "[vale]\nnumMidi=3\nmidi1=one\nmidi2=two\nmidi3=three\n");
    UseWorld("w");
    Map(0, "vale");
    std::string name;
    // The pick returns the name and also sets the song going: RunMapSongs waits for a playing song
    // before it ticks.
    PickMapMidi(0, name, 1);
    EXPECT_EQ(name, "one");
    RunMapSongs(4);
    ASSERT_TRUE(WaitFor(PlayingNow));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"/MIDI/one.mid", "/MIDI/two.mid", "/MIDI/three.mid",
                                                  "/MIDI/one.mid"}));
    EXPECT_EQ(Plays(), 4) << "each song once";
}

TEST_F(Music, AMapWithoutASectionPlaysItsOwnNameAgainAndAgain) {
    Song("MIDI/cave.mid");
    WriteProgramFile("worlds/w/music.ini", "[elsewhere]\nnumMidi=1\nmidi1=x\n");
    UseWorld("w");
    Map(3, "cave");
    std::string name;
    PickMapMidi(3, name, 1);
    EXPECT_EQ(name, "cave.MID");
    RunMapSongs(3);
    EXPECT_EQ(Opened(), (std::vector<std::string>{"/MIDI/cave.mid", "/MIDI/cave.mid", "/MIDI/cave.mid"}));
    PickMapMidi(-5, name, 1);
    EXPECT_EQ(name, "cave.MID") << "a negative map other than -1 does nothing";
}

TEST_F(Music, LoopingSongsStartOverAndOthersEnd) {
    Song("MIDI/hymn.mid");
    PlayMidi("hymn", true, false);
    ASSERT_TRUE(WaitFor(PlayingNow));
    EndTheSong();
    ASSERT_TRUE(WaitFor([] { return Plays() == 2; }));
    EXPECT_EQ(Opened().size(), 1u) << "played again from the start without reopening";
    EXPECT_FALSE(MapMusicWanted());

    // A repeat of the current song is ignored, so the looping hymn has to stop before it can be
    // asked for without looping.
    PlayMidi("#silence", false, false);
    ASSERT_TRUE(WaitFor([] { return !IsMusicPlaying(); }));
    PlayMidi("hymn", false, false);
    ASSERT_TRUE(WaitFor(PlayingNow));
    EndTheSong();
    ASSERT_TRUE(WaitFor([] { return MusicThreadState() == kMusicIdle; }));
    EXPECT_EQ(CurrentSongName(), "");
    EXPECT_EQ(Plays(), 3);
}

TEST_F(Music, SilenceAndAMissingSongStopTheMusic) {
    Song("MIDI/hymn.mid");
    SetMapMusicWanted(true);
    PlayMidi("hymn", true, false);
    ASSERT_TRUE(WaitFor(PlayingNow));
    // Words after #silence do not turn it into a song name, and the request also clears the wish
    // for map music.
    PlayMidi("#silence please", true, false);
    EXPECT_FALSE(MapMusicWanted());
    ASSERT_TRUE(WaitFor([] { return !IsMusicPlaying(); }));
    EXPECT_EQ(LastRequestedSong(), "");

    PlayMidi("hymn", true, false);
    ASSERT_TRUE(WaitFor(PlayingNow));
    // The second name would lead back to the real hymn.mid if its folders were followed. Names
    // with a separator count as missing songs, and a missing song stops the one playing.
    for (const char* missing : {"nowhere", "..\\MIDI\\hymn", "sub/hymn"}) {
        PlayMidi(missing, true, false);
        ASSERT_TRUE(WaitFor([] { return !IsMusicPlaying(); })) << missing;
        EXPECT_EQ(CurrentSongName(), "") << missing;
        PlayMidi("hymn", true, false);
        ASSERT_TRUE(WaitFor(PlayingNow));
    }
    // One open at the start, one after the silence and one after each of the three missing names:
    // 1 + 1 + 3 = 5.
    EXPECT_EQ(Opened().size(), 5u) << "nothing but hymn was opened";
}

TEST_F(Music, NothingOpensWhileMusicIsOffAndAFailedOpenGoesIdle) {
    Song("MIDI/hymn.mid");
    Prefs().enableMusic = 0;
    PlayMidi("hymn", true, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * kMusicPassMs));
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(LastRequestedSong(), "");
    Prefs().enableMusic = 1;
    {
        std::lock_guard<std::mutex> lock(Rec().mutex);
        Rec().failOpen = true;
    }
    PlayMidi("hymn", true, false);
    ASSERT_TRUE(WaitFor([] { return !IsMusicPlaying(); }));
    EXPECT_EQ(CurrentSongName(), "");
}

TEST_F(Music, FightAndIniSongsComeFromMusicIni) {
    for (const char* s :
         {"MIDI/skirmish.mid", "MIDI/fight1.mid", "MIDI/fight2.mid", "MIDI/fight3.mid", "MIDI/fight4.mid",
          "MIDI/fight5.mid", "MIDI/hall.mid", "MIDI/town.mid", "MIDI/spare.mid"})
        Song(s);
    UseWorld("w");
    Map(0, "vale");
    PlayFightMusic();
    std::this_thread::sleep_for(std::chrono::milliseconds(kMusicPassMs));
    EXPECT_FALSE(IsMusicPlaying()) << "without music.ini the fight music is left as it is";

    WriteProgramFile("worlds/w/music.ini", "[vale]\nfight=skirmish\n[common]\nshop=town\n[inn]\nshop=hall\n");
    PlayFightMusic();
    ASSERT_TRUE(WaitFor(PlayingNow));
    EXPECT_EQ(CurrentSongName(), "skirmish");
    // Map mire has no section, so the song is one of fight1 to fight5. Which one is not fixed, and
    // the test accepts the range; string order works because each name ends in one digit.
    Map(1, "mire");
    PlayFightMusic();
    ASSERT_TRUE(WaitFor([] { return CurrentSongName().rfind("fight", 0) == 0 && PlayingNow(); }));
    const std::string fight = CurrentSongName();
    EXPECT_TRUE(fight >= "fight1" && fight <= "fight5") << fight;
    PlayFightMusic(0);
    ASSERT_TRUE(WaitFor([] { return !IsMusicPlaying(); })) << "the fight is over: its music stops";
    PlayFightMusic(1);
    ASSERT_TRUE(WaitFor([] { return CurrentSongName().rfind("fight", 0) == 0 && PlayingNow(); }));
    PlayMusicFromIni("inn", "shop", true, "spare");  // the victory song follows
    ASSERT_TRUE(WaitFor([] { return CurrentSongName() == "hall"; }));
    PlayFightMusic(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(kMusicPassMs));
    EXPECT_EQ(CurrentSongName(), "hall") << "only the fight's own song is stopped";

    PlayMusicFromIni("inn", "shop", true, "spare");
    ASSERT_TRUE(WaitFor([] { return CurrentSongName() == "hall"; }));
    // The named section is tried first, then [common], then the last argument: inn has its own
    // hall, market falls back to town, and a key found in neither gives spare.
    PlayMusicFromIni("market", "shop", true, "spare");
    ASSERT_TRUE(WaitFor([] { return CurrentSongName() == "town"; }));
    PlayMusicFromIni("market", "none", true, "spare");
    ASSERT_TRUE(WaitFor([] { return CurrentSongName() == "spare"; }));
}

TEST_F(Music, RequestsHammeredWhileTheThreadRunsThenShutdownJoins) {
    Song("MIDI/one.mid");
    Song("MIDI/two.mid");
    for (int k = 0; k < 2000; ++k) {
        // Songs go one, two, empty in turn while the last flag alternates, so the pairs repeat
        // every 6 steps. EndTheSong mixes in 20 endings, at k = 0, 100 and so on to 1900.
        PlayMidi(k % 3 == 0 ? "one" : k % 3 == 1 ? "two" : "", true, k % 2 == 0);
        if (k % 100 == 0) EndTheSong();
    }
    sound.Shutdown();
    EXPECT_EQ(MusicThreadState(), kMusicNoThread);
    ASSERT_EQ(sound.InitDirectSound(&host), 1);
    EXPECT_EQ(StartMusicThread(sound.Handle()), 1) << "already running: no second thread";
    PlayMidi("two", true, false);
    ASSERT_TRUE(WaitFor([] { return PlayingNow() && CurrentSongName() == "two"; }));
}

}  // namespace
}  // namespace sound_test
