/*
 * Gives each test a fresh sound window on a headless desktop and builds WAV files byte by byte.
 * SetUp works upwards: private settings, virtual clock, window system, host window, then the sound
 * window and its device. World state, preferences and sound tables are shared by the whole
 * program, so they are reset around each test. Tests then move messages with Pump and measure the
 * mix with Render and Rms. FormatBody, Chunk and Riff nest to form a file, as ToneWave shows.
 */
#include "sound_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/sound_test_hooks.h"
#include "sound/ambience.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "world/options.h"
#include "world/world_state.h"

namespace sound_test {

namespace {
// Low byte first, as WAV files store numbers: 22050, or 0x5622, becomes 22 56.
void Put16(std::string& s, std::uint32_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
}  // namespace

void UsePrivateSettings() {
    // The client's settings store is made once per program: give it a folder that lasts as long.
    static const bool configured = [] {
        static test_support::TempDir config;
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        return true;
    }();
    (void)configured;
}

void SoundWindowTest::SetUp() {
    UsePrivateSettings();
    platform::Message m;
    // Drops messages left by an earlier test before new windows exist to receive them.
    while (platform::EventLoop::Instance().Peek(m, true)) {
    }
    platform::null_backend::UseVirtualClock();
    platform::StartWindowSystem();
    ASSERT_TRUE(host.CreateEx(0, "host", platform::WS_POPUP, platform::Rect{0, 0, 64, 64}, nullptr));
    TheWorldState() = WorldState{};
    SetProgramFolder(programDir.Path());
    Prefs() = Preferences{};
    ClearSoundTable();
    ResetFixedSoundSlots();
    ClearAmbient();
    ASSERT_TRUE(sound.Create(&host));
    ASSERT_EQ(sound.InitDirectSound(&host), 1);
    ResetSoundTable();
}

void SoundWindowTest::TearDown() {
    ClearAmbient();
    // Shutdown ends the music thread, and only then may the sequencer it uses be removed. The
    // IsWindow checks matter because TearDown also runs after a SetUp that failed halfway.
    sound.Shutdown();
    if (sound.IsWindow()) sound.DestroyWindow();
    if (host.IsWindow()) host.DestroyWindow();
    SetMusicSequencer(nullptr);
    platform::ShutdownWindowSystem();
    TheWorldState() = WorldState{};
    Prefs() = Preferences{};
}

void SoundWindowTest::WriteProgramFile(const std::string& relative, const std::string& bytes) {
    std::filesystem::path path = programDir / relative;
    std::filesystem::create_directories(path.parent_path());
    test_support::WriteWholeFile(path.string(), bytes);
}

void SoundWindowTest::SoxTone(const std::string& relative, const std::string& format, double seconds) {
    std::filesystem::path path = programDir / relative;
    std::filesystem::create_directories(path.parent_path());
    // The shell splits format into its options, while the quotes keep the path in one piece.
    const std::string command = "sox -n " + format + " '" + path.string() + "' synth " +
                                std::to_string(seconds) + " sine 440 vol 0.5 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void SoundWindowTest::Pump() {
    platform::Message m;
    while (platform::PeekMessage(m)) {
        platform::TranslateMessage(m);
        platform::DispatchMessage(m);
    }
}

std::vector<std::int16_t> SoundWindowTest::Render(int frames) {
    std::vector<std::int16_t> out(std::size_t(frames) * 2);
    EXPECT_TRUE(platform::sound::RenderNullOutput(out.data(), frames));
    return out;
}

double SoundWindowTest::Rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

std::string FormatBody(int channels, int rate, int bits) {
    std::string b;
    Put16(b, 1);
    Put16(b, std::uint16_t(channels));
    Put32(b, std::uint32_t(rate));
    Put32(b, std::uint32_t(rate * channels * bits / 8));
    Put16(b, std::uint16_t(channels * bits / 8));
    Put16(b, std::uint16_t(bits));
    return b;
}

std::string Chunk(const char* id, const std::string& body, std::uint32_t declared) {
    std::string c(id, 4);
    // UINT32_MAX means the true size; another value lets a test declare more than the chunk holds.
    // The pad byte after an odd body is not counted.
    Put32(c, declared == UINT32_MAX ? std::uint32_t(body.size()) : declared);
    c += body;
    if (body.size() % 2) c.push_back('\0');
    return c;
}

std::string Riff(const std::string& chunks) {
    std::string r = "RIFF";
    // Counts WAVE and the chunks but not the first 8 bytes: the default tone has 11025 frames,
    // 22050 data bytes and a size of 22086.
    Put32(r, std::uint32_t(4 + chunks.size()));
    return r + "WAVE" + chunks;
}

std::string ToneWave(double seconds) {
    std::string data;
    const int frames = int(seconds * 22050);
    for (int i = 0; i < frames; ++i)
        Put16(data, std::uint16_t(std::int16_t(std::lround(16000 * std::sin(2 * M_PI * 440.0 * i / 22050)))));
    return Riff(Chunk("fmt ", FormatBody(1, 22050, 16)) + Chunk("data", data));
}

}  // namespace sound_test
