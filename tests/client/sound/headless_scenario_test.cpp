// The client started headless on the game folder's content: the title screen's rain and song,
// then evergreen's first map with its two songs in turn.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/main_frame.h"
#include "core/vessas_app.h"
#include "core/vessas_view.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/sound.h"
#include "platform/sound_midi.h"
#include "sound/ambience.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "sound_fixture.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_loader.h"

namespace sound_test {
namespace {

// Drops the focus before the normal start-up, so the client already starts as an unfocused window.
class HeadlessApp : public CVessasApp {
public:
    bool InitInstance() override {
        platform::null_backend::SetFocused(false);
        return CVessasApp::InitInstance();
    }
};

// Starts the whole client for each test on a virtual clock, with a folder of its own that links to
// the game's content.
class HeadlessClient : public ::testing::Test {
protected:
    void SetUp() override {
        UsePrivateSettings();
        platform::Message m;
        // Throws away messages left by earlier tests, which would otherwise reach the new window.
        while (platform::EventLoop::Instance().Peek(m, true)) {
        }
        platform::null_backend::UseVirtualClock();
        // The game folder's content, seen from a program folder of the test's own.
        for (const auto& entry : std::filesystem::directory_iterator(test_support::GameDir())) {
            const std::string name = entry.path().filename().string();
            // These are not linked, because writing through a link would change the real game
            // folder.
            if (name == "temp" || name == "save" || name == "trace.txt") continue;
            std::filesystem::create_symlink(entry.path(), std::filesystem::path(programDir.Path()) / name);
        }
        // Options and preferences are global, so they are reset before the client starts and reads
        // them.
        for (int id = 0; id <= 32; ++id) StoreOption(id, 0);
        Prefs() = Preferences{};
        platform::StartWindowSystem();
        app.SetProgramFolderForTest(programDir.Path());
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(MainFrame(), nullptr);
    }
    void TearDown() override {
        // The frame may be missing if SetUp failed early. The window goes before the window system
        // it belongs to.
        if (MainFrame() && MainFrame()->IsWindow()) MainFrame()->DestroyWindow();
        platform::ShutdownWindowSystem();
        ClearMapTable();
    }

    static void Pump() {
        platform::Message m;
        while (platform::PeekMessage(m)) {
            platform::TranslateMessage(m);
            platform::DispatchMessage(m);
        }
    }
    // Runs the game in steps of virtual time, with a little real time for the music thread.
    static bool RunUntil(const std::function<bool()>& done) {
        // The limit is real time, so a song that never starts fails the test instead of hanging
        // it. Each step sleeps at least 2 ms, so 30 s allow at most 15000 steps, or 750 s of
        // virtual time.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            platform::null_backend::AdvanceTime(50);
            RunGameTick();
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static bool Playing(const char* song) {
        return CurrentSongName() == song && MusicThreadState() == kMusicPlaying;
    }

    // Declared before the app, so it is destroyed after it and the folder outlives the client.
    test_support::TempDir programDir;
    HeadlessApp app;
};

TEST_F(HeadlessClient, TitleRainsAndPlaysItsSongThenTheValeRotatesItsSongs) {
    ASSERT_EQ(ViewMode(), 0);
    EXPECT_EQ(CurrentAmbientTheme(), 2);
    ASSERT_TRUE(CurrentAmbientSet().active);
    const int rain = FixedSound(13)->slot;
    ASSERT_GT(rain, 0) << "sfx\\rain1.wav from the game folder";
    CSoundWnd& sound = MainFrame()->SoundWindow();
    EXPECT_EQ(platform::sound::VoiceStatus(sound.SlotVoice(rain)),
              platform::sound::kStatusPlaying | platform::sound::kStatusLooping);
    // Checked before the skip below: the title asks for its song even where no sound bank can play
    // it.
    EXPECT_EQ(LastRequestedSong(), ".intro");
    if (platform::sound::FindSoundBank().empty()) GTEST_SKIP() << "no General MIDI sound bank installed";
    ASSERT_TRUE(RunUntil([] { return Playing(".intro"); }));
    EXPECT_NE(CurrentSongPath().find("/MIDI/intro.mid"), std::string::npos);

    // Loading the world alone is not enough here; the view is also switched to mode 6 before the
    // map's song is awaited.
    ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
    MainView()->SetGameMode(6);
    ASSERT_TRUE(RunUntil([] { return Playing("meadow"); }));
    EXPECT_NE(CurrentSongPath().find("/worlds/evergreen/MIDI/meadow.mid"), std::string::npos);
    EXPECT_STREQ(NamedSound(CurrentAmbientSet().loopId)->name, "meadow_loop.wav") << "the vale's own theme";
    // Each wait begins while the song before it is still playing, so it can end only by a real
    // change. Meadow, evergreen and meadow again therefore prove the rotation.
    ASSERT_TRUE(RunUntil([] { return Playing("evergreen"); })) << "the second song once the first has ended";
    ASSERT_TRUE(RunUntil([] { return Playing("meadow"); })) << "and round again";
}

}  // namespace
}  // namespace sound_test
