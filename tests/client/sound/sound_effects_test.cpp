// Sounds by id and name, their slots on the null output, the volume classes and the WAV files
// the sound window accepts or refuses.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "frontend/text_menu.h"
#include "platform/clock.h"
#include "platform/null_backend.h"
#include "platform/sound.h"
#include "sound/sound_tables.h"
#include "sound_fixture.h"
#include "world/options.h"

namespace sound_test {
namespace {

using SoundEffects = SoundWindowTest;
namespace snd = platform::sound;

TEST_F(SoundEffects, IdsOutsideBothTablesAndTheSoundCardOffGiveMinusOne) {
    WriteProgramFile("sfx/bell2.wav", ToneWave());
    for (int id : {-1, 66, 999, 1256}) EXPECT_EQ(PlaySoundId(id, kSoundOnce, 0), -1) << id;
    EXPECT_GT(PlaySoundId(63, kSoundOnce, 0), 0) << "a known id with its file plays";
    // Sound 63 is already loaded and has just played, so the -1 comes from the setting and not
    // from a missing file.
    Prefs().enableSoundCard = 0;
    EXPECT_EQ(PlaySoundId(63, kSoundOnce, 0), -1);
    EXPECT_EQ(PlaySoundByName("bell2", kSoundOnce, 0), -1);
    Prefs().enableSoundCard = 1;
    EXPECT_EQ(PlaySoundId(62, kSoundOnce, 0), -1) << "ding1.wav does not exist";
    EXPECT_EQ(FixedSound(62)->slot, kNotLoaded) << "so it is tried again next time";
}

// A text item's end chirp is one of the built-in sounds 5 to 11, not a sound of the named table.
TEST_F(SoundEffects, ATextItemEndsWithOneOfTheFixedChirps) {
    // The table's names carry their extension, so each is written to sfx as it stands. All seven
    // files exist, so whichever chirp is chosen can load.
    for (int k = 5; k <= 11; ++k) WriteProgramFile(std::string("sfx/") + FixedSound(k)->name, ToneWave(0.05));
    CTextMenuWnd menu;
    const int slot = menu.AddItem(0, kTextEndSound, 10, "Play", "Arial", 0, 100, 0, 0, 100, 0, 0);
    platform::null_backend::AdvanceTime(100);
    AdvanceTextMenuItem(slot, platform::clock::TickCount());
    int loaded = 0;
    // The choice is not fixed, so the test counts slots: a number above 0 means loaded, and
    // exactly one of the seven may be.
    for (int k = 5; k <= 11; ++k) loaded += FixedSound(k)->slot > 0 ? 1 : 0;
    EXPECT_EQ(loaded, 1);
    for (int id = kFirstNamedSound; id < kFirstNamedSound + kNamedSoundCount; ++id)
        EXPECT_STREQ(NamedSound(id)->name, "") << id;
}

TEST_F(SoundEffects, NamesRegisterOnceCaseBlindCutToTheField) {
    // The name is put in lower case and given .wav when it has none, so Bell2, bell2.wav and
    // BELL2.WAV all meet in one entry.
    const int bell = RegisterSoundName("Bell2");
    EXPECT_EQ(bell, kFirstNamedSound);
    EXPECT_EQ(RegisterSoundName("bell2.wav"), bell);
    EXPECT_EQ(RegisterSoundName("BELL2.WAV"), bell);
    EXPECT_STREQ(NamedSound(bell)->name, "bell2.wav");
    const int wave = RegisterSoundName("bell2.wave");
    EXPECT_NE(wave, bell);
    EXPECT_STREQ(NamedSound(wave)->name, "bell2.wave") << "a name holding .wav gets nothing added";

    const std::string sixty(60, 'x');
    // Sixty letters with .wav added are cut to 39, which loses the extension too. The search has
    // to cut in the same way, or each call would fill a new entry.
    const int longName = RegisterSoundName(sixty);
    EXPECT_EQ(std::string(NamedSound(longName)->name), std::string(39, 'x'));
    EXPECT_EQ(RegisterSoundName(sixty), longName) << "the long name finds its cut entry again";

    for (int k = 0; RegisterSoundName("filler" + std::to_string(k)) != -1; ++k)
        ASSERT_LT(k, kNamedSoundCount);
    EXPECT_EQ(RegisterSoundName("one more"), -1);
    EXPECT_EQ(PlaySoundByName("one more"), -1);
    EXPECT_EQ(RegisterSoundName("BELL2"), bell) << "a full table still finds its names";
}

TEST_F(SoundEffects, EffectsOffLoadsButStaysSilentWhileALoopSounds) {
    WriteProgramFile("sfx/thud.wav", ToneWave());
    WriteProgramFile("sfx/rain1.wav", ToneWave());
    // With effects off a one-shot sound still gets its slot, but its voice stays at status 0; the
    // loop below is not held back by the same setting.
    Prefs().enableSFX = 0;
    const int once = PlaySoundId(64, kSoundOnce, 0);
    ASSERT_GT(once, 0) << "loaded on first use";
    EXPECT_EQ(snd::VoiceStatus(sound.SlotVoice(once)), 0u);
    const int loop = PlaySoundId(13, kSoundLoop, 1);
    ASSERT_GT(loop, 0);
    EXPECT_EQ(snd::VoiceStatus(sound.SlotVoice(loop)), snd::kStatusPlaying | snd::kStatusLooping);
    // The tone swings to 16000, an RMS near 11300 before mixing, so 1000 separates sound from
    // silence without fixing the level.
    EXPECT_GT(Rms(Render(2205)), 1000.0);
}

TEST_F(SoundEffects, SharedFilesOverlapAndAReplayStartsOver) {
    WriteProgramFile("sfx/sword1.wav", ToneWave(1.0));
    const int first = PlaySoundId(39, kSoundOnce, 0);
    // 39 and 40 share sword1.wav but load it into slots of their own, which lets both sound at
    // once.
    const int second = PlaySoundId(40, kSoundOnce, 0);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(snd::VoiceStatus(sound.SlotVoice(first)) & snd::kStatusPlaying);
    EXPECT_TRUE(snd::VoiceStatus(sound.SlotVoice(second)) & snd::kStatusPlaying);

    // Rendering moves the play position away from the start; without it the 0 after the replay
    // would prove nothing.
    Render(11025);
    std::uint32_t position = 0;
    ASSERT_TRUE(snd::GetVoicePosition(sound.SlotVoice(first), position));
    EXPECT_GT(position, 10000u);
    EXPECT_EQ(PlaySoundId(39, kSoundOnce, 0), first);
    ASSERT_TRUE(snd::GetVoicePosition(sound.SlotVoice(first), position));
    EXPECT_EQ(position, 0u) << "played again, it starts from the beginning";
    EXPECT_EQ(PlaySoundId(39, kSoundStop, 0), first);
    EXPECT_EQ(snd::VoiceStatus(sound.SlotVoice(first)), 0u);
}

TEST_F(SoundEffects, ClassVolumesAttenuateInHundredthsOfADecibel) {
    WriteProgramFile("sfx/bell1.wav", ToneWave(1.0));
    ASSERT_GT(PlaySoundId(61, kSoundLoop, 2), 0);
    const double full = Rms(Render(4410));
    SetSoundVolume(2, kMinSliderVolume);
    const double soft = Rms(Render(4410));
    ASSERT_GT(soft, 0.0);
    // A drop of 33.33 dB means the amplitude falls to about 0.0216 of full, as 10 to the power
    // -33.33 / 20.
    EXPECT_NEAR(20 * std::log10(soft / full), -33.33, 0.5);
    EXPECT_EQ(SoundVolume(2), kMinSliderVolume);

    SetSoundVolume(8, -2000);
    SetSoundVolume(-1, -2000);
    EXPECT_NEAR(Rms(Render(4410)), soft, soft * 0.02) << "classes outside 0..7 change nothing";
    SetSoundVolume(0, -1000);
    EXPECT_NEAR(Rms(Render(4410)), soft, soft * 0.02) << "another class leaves the sounding slot alone";
}

TEST_F(SoundEffects, VolumesGoToTheSettingsAndComeBack) {
    SetSoundVolume(1, -1200);
    SetSoundVolume(7, -55);
    sound.SaveVolumes();
    EXPECT_EQ(ClientSettings().GetString("VOLUMES", "volume1", ""), "-1200");
    // Overwrites the value in memory, so the -1200 read back must come from the settings.
    SetSoundVolume(1, 0);
    sound.LoadVolumes();
    EXPECT_EQ(SoundVolume(1), -1200);
    EXPECT_EQ(SoundVolume(7), -55);
    // The settings last as long as the program, so the zeros are saved for the tests that follow.
    SetSoundVolume(1, 0);
    SetSoundVolume(7, 0);
    sound.SaveVolumes();
}

TEST_F(SoundEffects, SoxFilesOfEachFormatLoadAndSound) {
    const char* formats[] = {"-r 8000 -b 8 -c 1", "-r 11025 -b 16 -c 1", "-r 22050 -b 8 -c 2",
                             "-r 44100 -b 16 -c 2", "-r 48000 -b 16 -c 1"};
    int k = 0;
    for (const char* format : formats) {
        const std::string name = "sfx/tone" + std::to_string(k++) + ".wav";
        SoxTone(name, format);
        const int slot = sound.LoadWave(programDir / name);
        ASSERT_GT(slot, 0) << format;
        EXPECT_EQ(sound.Play(slot, kSoundOnce, 0), 1) << format;
        EXPECT_GT(Rms(Render(2205)), 1000.0) << format;
        sound.Play(slot, kSoundStop, 0);
    }
}

TEST_F(SoundEffects, MalformedFilesGiveTheirCodes) {
    const std::string data = Chunk("data", std::string(400, '\x10'));
    const std::string fmt = Chunk("fmt ", FormatBody(1, 22050, 16));
    // The length is given because the text holds a zero byte. It adds a two-byte count of 2 and
    // two extra bytes, which makes a 20-byte fmt body that must still load.
    std::string extra = FormatBody(1, 22050, 16) + std::string("\x02\x00\xAB\xCD", 4);
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    };
    // Code 1 stands for any good slot; the others are the failure codes LoadWave must return. The
    // float case swaps the first two bytes of the body, the format tag, for 3. The huge fmt holds
    // 2016 bytes. The two past-the-end cases declare more than they carry: 40 against 16 and
    // 100000 against 400.
    const Case cases[] = {
        {"extra fmt bytes", Riff(Chunk("fmt ", extra) + data), 1},
        {"not riff", "RIFX" + Riff(fmt + data).substr(4), kWaveNotRiff},
        {"no fmt", Riff(data), kWaveNoFormat},
        {"float samples",
         Riff(Chunk("fmt ", std::string("\x03\x00", 2) + FormatBody(1, 22050, 32).substr(2)) + data),
         kWaveNoFormat},
        {"huge fmt", Riff(Chunk("fmt ", FormatBody(1, 22050, 16) + std::string(2000, '\0'))), kWaveNoFormat},
        {"fmt past the end", Riff(Chunk("fmt ", FormatBody(1, 22050, 16), 40)), kWaveShortFormat},
        {"no data", Riff(fmt), kWaveNoData},
        {"empty data", Riff(fmt + Chunk("data", "")), kWaveEmptyData},
        {"data past the end", Riff(fmt + Chunk("data", std::string(400, '\x10'), 100000)), kWaveShortData},
    };
    for (const Case& c : cases) {
        WriteProgramFile("bad.wav", c.bytes);
        const int slot = sound.LoadWave(programDir / "bad.wav");
        if (c.code > 0)
            EXPECT_GT(slot, 0) << c.name;
        else
            EXPECT_EQ(slot, c.code) << c.name;
    }
    EXPECT_EQ(sound.LoadWave(programDir / "missing.wav"), kWaveNoSlot);
    EXPECT_EQ(sound.LoadWave(""), kWaveNoSlot);
}

TEST_F(SoundEffects, SlotZeroIsNeverUsedAndAFullWindowRefuses) {
    WriteProgramFile("a.wav", ToneWave(0.01));
    const std::string path = programDir / "a.wav";
    // The first load gets slot 1, so a full window holds kSoundSlotCount - 1 sounds. Loading the
    // same path again takes a new slot each time, which is how one file fills it.
    EXPECT_EQ(sound.LoadWave(path), 1);
    while (sound.SlotsInUse() < kSoundSlotCount - 1) ASSERT_GT(sound.LoadWave(path), 0);
    EXPECT_EQ(sound.LoadWave(path), kWaveNoSlot);
    EXPECT_EQ(sound.SlotVoice(0), platform::sound::kNoVoice);

    // Slot 0 marks a wave not loaded yet, which works because no sound is ever given slot 0.
    CachedWave cached{0, path};
    EXPECT_EQ(PlayCachedWave(&cached, kSoundOnce), 0);
    EXPECT_EQ(cached.slot, kWaveNoSlot) << "the failure is kept, and tried again next time";
}

TEST_F(SoundEffects, CachedWavesLoadOnceFromTheirOwnPath) {
    WriteProgramFile("voices/hello.wav", ToneWave());
    CachedWave cached{0, programDir / "voices/hello.wav"};
    PlayCachedWave(&cached, kSoundOnce);
    ASSERT_GT(cached.slot, 0);
    const int slot = cached.slot;
    // The second play reuses the slot stored in cached, so the count of slots in use stays at 1.
    PlayCachedWave(&cached, kSoundOnce);
    EXPECT_EQ(cached.slot, slot);
    EXPECT_EQ(sound.SlotsInUse(), 1);
    EXPECT_EQ(PlayCachedWave(nullptr, kSoundOnce), 0);
}

TEST_F(SoundEffects, StopAllAndTheDeviceRestartKeepNamesDropSlots) {
    WriteProgramFile("sfx/rain1.wav", ToneWave());
    WriteProgramFile("sfx/drip.wav", ToneWave());
    const int fixed = PlaySoundId(13, kSoundLoop, 1);
    const int named = PlaySoundByName("drip", kSoundLoop, 1);
    ASSERT_GT(fixed, 0);
    ASSERT_GT(named, 0);
    StopAllSounds();
    EXPECT_EQ(snd::VoiceStatus(sound.SlotVoice(fixed)), 0u);
    EXPECT_EQ(snd::VoiceStatus(sound.SlotVoice(named)), 0u);

    const int id = RegisterSoundName("drip");
    sound.Shutdown();
    EXPECT_EQ(PlaySoundId(13, kSoundOnce, 0), -1) << "no device";
    ASSERT_EQ(sound.InitDirectSound(&host), 1);
    // Slot numbers belong to the device that was shut down, so they are dropped here while the
    // names stay. Without it the tables would point at slots of the old device.
    ResetSoundTable();
    EXPECT_EQ(FixedSound(13)->slot, kNotLoaded);
    EXPECT_EQ(NamedSound(id)->slot, kNotLoaded);
    EXPECT_EQ(RegisterSoundName("drip"), id) << "a world's theme ids stay good across a restart";
    EXPECT_GT(PlaySoundId(id, kSoundOnce, 0), 0);
    const int before = sound.SlotsInUse();
    ClearSoundTable();
    EXPECT_STREQ(NamedSound(id)->name, "");
    EXPECT_EQ(sound.SlotsInUse(), before - 1) << "a new world's sounds do not pile up in the slots";
}

TEST_F(SoundEffects, WaitingPlayReturnsWhenTheSoundHasEnded) {
    WriteProgramFile("sfx/ding1.wav", ToneWave(0.2));
    // The virtual clock moves only when told; a helper moves it while the play waits.
    std::atomic<bool> done{false};
    // PlaySoundId blocks this thread until the sound ends, so time has to come from another one:
    // 10 virtual milliseconds for about each real one.
    std::thread clock([&] {
        while (!done) {
            platform::null_backend::AdvanceTime(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const std::uint32_t start = platform::clock::TickCount();
    const int slot = PlaySoundId(62, kSoundOnceAndWait, 0);
    const std::uint32_t waited = platform::clock::TickCount() - start;
    // The helper is stopped and joined before the checks, because a failing ASSERT returns from
    // the test and a std::thread destroyed while joinable ends the program.
    done = true;
    clock.join();
    EXPECT_GE(waited, 200u);
    EXPECT_LT(waited, 20000u);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(snd::VoiceStatus(sound.SlotVoice(slot)), 0u);
}

TEST_F(SoundEffects, SoundNamesThatLeaveTheFolderAreRefused) {
    // The file lies one folder above sfx, where the names point, so -1 means the name was refused
    // and not that the file is missing.
    WriteProgramFile("secret.wav", ToneWave());
    EXPECT_EQ(PlaySoundByName("..\\secret.wav"), -1);
    EXPECT_EQ(PlaySoundByName("../secret.wav"), -1);
}

}  // namespace
}  // namespace sound_test
