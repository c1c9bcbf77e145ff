/*
 * Plays small MIDI songs, built in memory and written to a temporary directory, through the sound
 * output. A song is opened, played and moved on either by Render, which mixes frames and returns
 * them, or by Advance, which moves the test clock. The tests check that notes are heard, that the
 * end message is posted once and at the right time, and that bad files or a missing sound bank are
 * refused without harm to the rest. The usual tune lasts 96 ticks: half a second, or 22,050
 * frames.
 */
#include <gtest/gtest.h>

#include "platform/sound_capture.h"
#include "platform/sound_midi.h"
#include "sound_fixture.h"
#include "test_support.h"

using namespace platform::sound;
using platform::EventLoop;
using platform::Message;

namespace sound_test {
namespace {

constexpr platform::WindowHandle kWindow = 9;
constexpr std::uint32_t kEndMessage = 0x3B9;
constexpr int kDivision = 96;  // ticks a quarter note; at the default 120 bpm 96 ticks are 0.5 s

// MIDI files store numbers high byte first: 96 becomes 00 00 00 60.
std::string Big32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// One track: a piano note held for the given ticks, then silence until the end of the track.
std::string Song(int noteTicks, int restTicks = 0) {
    std::string track;
    // Seven bits go in each byte, and all but the last have the top bit set: 768 ticks become 0x86
    // 0x00. The low byte is made first and higher ones are put in front.
    auto delta = [&](int ticks) {  // variable-length quantity
        std::string bytes(1, char(ticks & 0x7F));
        while (ticks >>= 7) bytes.insert(bytes.begin(), char(0x80 | (ticks & 0x7F)));
        track += bytes;
    };
    delta(0);
    // The lengths are spelled out because these literals contain zero bytes, which would otherwise
    // end the string early.
    track += std::string("\xC0\x00", 2);  // piano
    delta(0);
    track += std::string("\x90\x45\x7F", 3);
    delta(noteTicks);
    track += std::string("\x80\x45\x00", 3);
    delta(restTicks);
    track += std::string("\xFF\x2F\x00", 3);
    // The header is 14 bytes: format 0 at offset 8, one track at 10 and the division at 12, high
    // byte first. The track's length field ends at offset 21. Tests below patch these offsets, so
    // the layout must not move.
    std::string file = "MThd" + Big32(6) + std::string("\0\0\0\x01\0", 5) + char(kDivision);
    return file + "MTrk" + Big32(std::uint32_t(track.size())) + track;
}

// Counting also removes the messages, so each call reports only those posted since the previous
// one.
int CountEndMessages() {
    return EventLoop::Instance().RemoveIf([](const Message& m) {
        return m.window == kWindow && m.id == kEndMessage && m.wParam == kSongEnded;
    });
}

class SoundMidi : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The skip returns from SetUp at once and the test body does not run, but TearDown still
        // does.
        if (FindSoundBank().empty()) GTEST_SKIP() << "no General MIDI sound bank installed";
        test_support::WriteWholeFile(dir_ / "tune.mid", Song(kDivision));
    }
    void TearDown() override {
        // Some tests choose another bank; undoing it here covers those that fail half way too.
        SetSoundBank("");
        SoundTest::TearDown();
    }
    test_support::TempDir dir_;
};

TEST_F(SoundMidi, SongRendersIntoTheMixAndPostsItsEndOnce) {
    std::string error;
    ASSERT_TRUE(OpenSong(dir_ / "tune.mid", &error)) << error;
    EXPECT_FALSE(IsSongPlaying());
    ASSERT_TRUE(PlaySong(kWindow, kEndMessage));
    EXPECT_TRUE(IsSongPlaying());
    // A quarter of a second lies well inside the half-second note.
    EXPECT_GT(Rms(Render(kOutputRate / 4)), 100.0);

    // Half a second of note: the end comes once, within a second or so.
    int rendered = kOutputRate / 4;
    // The five-second limit turns a song that never ends into a failure instead of an endless
    // loop.
    while (IsSongPlaying() && rendered < kOutputRate * 5) {
        Render(1024);
        rendered += 1024;
    }
    EXPECT_FALSE(IsSongPlaying());
    EXPECT_GE(rendered, kOutputRate / 2);
    // The 2048 frames allow for pieces of 1024: 11,025 + 11 * 1024 = 22,289 is the first total
    // past 22,050.
    EXPECT_LT(rendered, kOutputRate / 2 + 2048) << "the end is the last event, not the last echo";
    Render(kOutputRate);
    EXPECT_EQ(CountEndMessages(), 1);

    // Played again from the start it ends again, once more.
    ASSERT_TRUE(PlaySong(kWindow, kEndMessage, 0));
    Advance(3000);
    EXPECT_FALSE(IsSongPlaying()) << "the null device plays music by the tick too";
    EXPECT_EQ(CountEndMessages(), 1);
}

// Nobody hears the headless device's music, which is made at a lower rate and stretched: however
// the mix is asked for, the note sounds in every piece and the song ends on time.
constexpr int kQuietBlockFrames = 64 * 4;  // the quiet synthesiser's block, in the mix's frames

TEST_F(SoundMidi, AnUnheardSongSoundsAndEndsOnTimeInPiecesOfAnySize) {
    ASSERT_TRUE(OpenSong(dir_ / "tune.mid"));
    // None of these sizes is a multiple of the 256-frame block, so pieces start and end inside
    // blocks.
    for (int piece : {1, 3, 5, 1000, 4099}) {
        SCOPED_TRACE(piece);
        ASSERT_TRUE(PlaySong(kWindow, kEndMessage, 0));
        int rendered = 0;
        std::vector<std::int16_t> first;
        while (IsSongPlaying() && rendered < kOutputRate * 5) {
            std::vector<std::int16_t> part = Render(piece);
            // Keeps the pieces that begin in the first quarter second, where the note must be
            // sounding. For 4099 those are the three starting at 0, 4099 and 8198.
            if (rendered < kOutputRate / 4) first.insert(first.end(), part.begin(), part.end());
            rendered += piece;
        }
        EXPECT_GT(Rms(first), 100.0);
        // The end is seen in the piece that mixes the synthesiser's block holding the last event.
        EXPECT_GT(rendered, kOutputRate / 2 - kQuietBlockFrames);
        // Subtracting the piece gives the frame where the last one began. That must be no later
        // than 22,050 + 256, however long the piece itself is.
        EXPECT_LE(rendered - piece, kOutputRate / 2 + kQuietBlockFrames);
        // Two more seconds would expose a second end message, and let the note fade before the
        // next size is tried.
        Render(kOutputRate * 2);
        EXPECT_EQ(CountEndMessages(), 1);
    }
}

// What the null device plays by the tick nobody hears: the song moves on without its notes and
// ends when its last event plays, also after a part of it was mixed by hand.
TEST_F(SoundMidi, ASongPlayedByTheTickEndsWhenItsLastEventPlays) {
    ASSERT_TRUE(OpenSong(dir_ / "tune.mid"));
    for (int byHandMs : {0, 200}) {
        SCOPED_TRACE(byHandMs);
        ASSERT_TRUE(PlaySong(kWindow, kEndMessage, 0));
        if (byHandMs) {
            EXPECT_GT(Rms(Render(kOutputRate / 1000 * byHandMs)), 100.0);
        }
        // Both rounds reach about 470 ms here, short of the 500 ms end, and 560 ms after the next
        // step. The 200 ms mixed by hand must therefore count towards the song's time.
        Advance(std::uint32_t(470 - byHandMs));
        EXPECT_TRUE(IsSongPlaying());
        Advance(90);
        EXPECT_FALSE(IsSongPlaying());
        EXPECT_EQ(CountEndMessages(), 1);
    }
}

TEST_F(SoundMidi, StopCloseAndReplacePostNothing) {
    ASSERT_TRUE(OpenSong(dir_ / "tune.mid"));
    ASSERT_TRUE(PlaySong(kWindow, kEndMessage));
    Render(4410);
    ASSERT_TRUE(StopSong());
    EXPECT_FALSE(IsSongPlaying());
    // The release of the stopped note needs time to fade before the mix can be expected to be
    // exactly zero.
    Render(kOutputRate * 2);
    EXPECT_EQ(Rms(Render(4410)), 0.0) << "the notes have died away";

    ASSERT_TRUE(PlaySong(kWindow, kEndMessage));
    Render(4410);
    ASSERT_TRUE(OpenSong(dir_ / "tune.mid")) << "opening replaces the song that plays";
    EXPECT_FALSE(IsSongPlaying());
    ASSERT_TRUE(PlaySong(kWindow, kEndMessage));
    CloseSong();
    EXPECT_FALSE(IsSongOpen());
    EXPECT_FALSE(PlaySong(kWindow, kEndMessage));
    Advance(5000);
    // One count at the end covers all three ways of cutting a song short: stop, replace and close.
    EXPECT_EQ(CountEndMessages(), 0);
}

TEST_F(SoundMidi, PlayFromATickSkipsThatPartOfTheSong) {
    test_support::WriteWholeFile(dir_ / "long.mid", Song(kDivision, kDivision * 8));  // 4.5 s
    ASSERT_TRUE(OpenSong(dir_ / "long.mid"));
    // Starts at tick 768 of 864, leaving 96 ticks, or half a second. Played from the beginning the
    // song would take 198,450 frames and miss the limit below.
    ASSERT_TRUE(PlaySong(kWindow, kEndMessage, kDivision * 8));
    int rendered = 0;
    while (IsSongPlaying() && rendered < kOutputRate * 10) {
        Render(1024);
        rendered += 1024;
    }
    EXPECT_LT(rendered, kOutputRate / 2 + 2048);
    EXPECT_EQ(CountEndMessages(), 1);
    EXPECT_FALSE(PlaySong(kWindow, kEndMessage, -1));
}

TEST_F(SoundMidi, BrokenFilesAreRefusedAndNothingElseIsHurt) {
    std::string song = Song(kDivision);
    // Drops the end-of-track event while the track still declares its full length.
    std::string cut = song.substr(0, song.size() - 3);
    std::string badHeader = song;
    badHeader[12] = badHeader[13] = 0;  // division 0
    std::string longTrack = song;
    // The low byte of the track length: it now claims 127 bytes where only 15 follow.
    longTrack[21] = '\x7F';
    for (const std::string& bytes :
         {std::string("MThd"), std::string("RIFF0000RMID"), cut, badHeader, longTrack}) {
        test_support::WriteWholeFile(dir_ / "bad.mid", bytes);
        std::string error;
        EXPECT_FALSE(OpenSong(dir_ / "bad.mid", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(OpenSong(dir_ / "none.mid"));
    EXPECT_FALSE(IsSongOpen());
    // A good file still opens after all the refusals.
    ASSERT_TRUE(OpenSong(dir_ / "tune.mid"));
}

TEST_F(SoundMidi, TimeCodeTimingAndASongWithoutANoteAreRefused) {
    std::string timeCode = Song(kDivision);
    // A set top bit in the division means time code instead of ticks a quarter note.
    timeCode[12] = char(0xE7);  // -25 frames a second
    timeCode[13] = 40;          // of 40 ticks each
    // A well-formed track holding only its end event, so the missing note is the one reason to
    // refuse it.
    const std::string track = "MTrk" + Big32(4) + std::string("\0\xFF\x2F\0", 4);
    const std::string noNote = "MThd" + Big32(6) + std::string("\0\0\0\x01\0", 5) + char(kDivision) + track;
    for (const std::string& bytes : {timeCode, noNote}) {
        test_support::WriteWholeFile(dir_ / "odd.mid", bytes);
        std::string error;
        EXPECT_FALSE(OpenSong(dir_ / "odd.mid", &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(IsSongOpen());
    }
}

TEST_F(SoundMidi, AnUnknownChunkBeforeTheTrackIsSkippedAndTheSongPlays) {
    const std::string song = Song(kDivision);
    // Puts a chunk of 12 bytes (type, length and four bytes of data) between the 14-byte header
    // and the track. The reader must use the chunk's length to find the track behind it.
    const std::string withChunk = song.substr(0, 14) + "XFIH" + Big32(4) + "abcd" + song.substr(14);
    test_support::WriteWholeFile(dir_ / "chunk.mid", withChunk);
    std::string error;
    ASSERT_TRUE(OpenSong(dir_ / "chunk.mid", &error)) << error;
    ASSERT_TRUE(PlaySong(kWindow, kEndMessage));
    EXPECT_GT(Rms(Render(kOutputRate / 4)), 100.0) << "the note sounds";
    int rendered = kOutputRate / 4;
    while (IsSongPlaying() && rendered < kOutputRate * 5) {
        Render(1024);
        rendered += 1024;
    }
    EXPECT_GE(rendered, kOutputRate / 2) << "the whole half second of the note";
    EXPECT_FALSE(IsSongPlaying());
}

TEST_F(SoundMidi, WithoutASoundBankMusicIsSilentAndTheRestWorks) {
    SetSoundBank(dir_ / "missing.sf2");
    // A chosen bank that does not exist gives no bank at all, not a fall back to the usual one.
    EXPECT_EQ(FindSoundBank(), "");
    std::string error;
    EXPECT_FALSE(OpenSong(dir_ / "tune.mid", &error));
    EXPECT_NE(error.find("missing.sf2"), std::string::npos) << error;
    EXPECT_FALSE(PlaySong(kWindow, kEndMessage));

    // The second junk file has a consistent RIFF structure of 24 bytes and the right form type,
    // but no instruments or samples, so checking the header alone would not refuse it.
    for (std::string junk :
         {std::string("not a bank"), std::string("RIFF\x10\0\0\0sfbkLIST\x04\0\0\0INFO", 24)}) {
        test_support::WriteWholeFile(dir_ / "junk.sf2", junk);
        SetSoundBank(dir_ / "junk.sf2");
        EXPECT_FALSE(OpenSong(dir_ / "tune.mid", &error));
    }

    auto pcm = Tone({1, 11025, 16}, 11025);
    Voice v = CreateVoice({1, 11025, 16}, pcm.data(), pcm.size());
    ASSERT_TRUE(PlayVoice(v, false));
    EXPECT_GT(Rms(Render(4410)), 3000.0);
    ASSERT_TRUE(OpenCapture({1, 11025, 16}, 5000, {kWindow, 1, 2, 3}));
    CloseCapture();

    SetSoundBank("");
    EXPECT_TRUE(OpenSong(dir_ / "tune.mid")) << "the usual bank is found again";
}

TEST_F(SoundMidi, TheEnvironmentCanNameTheBank) {
    // Read before the variable is overridden, so the second block has a bank known to exist.
    std::string usual = FindSoundBank();
    {
        test_support::ScopedEnv env(kSoundBankVariable, dir_ / "nowhere.sf2");
        EXPECT_EQ(FindSoundBank(), "");
        EXPECT_FALSE(OpenSong(dir_ / "tune.mid"));
    }
    {
        test_support::ScopedEnv env(kSoundBankVariable, usual);
        EXPECT_EQ(FindSoundBank(), usual);
        // The variable still names a good bank here, so an empty answer can only come from the
        // program's choice.
        SetSoundBank(dir_ / "nowhere.sf2");
        EXPECT_EQ(FindSoundBank(), "") << "the program's choice comes first";
    }
}

TEST_F(SoundMidi, SongsNeedTheOutput) {
    CloseOutput();
    std::string error;
    EXPECT_FALSE(OpenSong(dir_ / "tune.mid", &error));
    EXPECT_EQ(error, "no audio device");
}

}  // namespace
}  // namespace sound_test
