#pragma once
// The sound tests' setting: the headless window system on a virtual clock, the sound window on
// the null output over a private program folder, and makers of WAV files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window.h"
#include "sound/sound_window.h"
#include "test_support.h"

namespace sound_test {

// The client's settings in a folder of the test program's own, for as long as the program runs.
void UsePrivateSettings();

class SoundWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to <program>/<relative> (slashes), making its folders.
    void WriteProgramFile(const std::string& relative, const std::string& bytes);
    // A sox-made tone into <program>/<relative>; the sox arguments give its format.
    void SoxTone(const std::string& relative, const std::string& format, double seconds = 0.5);

public:
    // Delivers what is queued for the windows.
    static void Pump();

protected:
    // Interleaved stereo frames of the mix.
    static std::vector<std::int16_t> Render(int frames);
    static double Rms(const std::vector<std::int16_t>& samples);

    test_support::TempDir programDir;
    platform::Window host;
    CSoundWnd sound;
};

// A 16-bit PCM "fmt " body.
std::string FormatBody(int channels, int rate, int bits);
std::string Chunk(const char* id, const std::string& body, std::uint32_t declared = UINT32_MAX);
std::string Riff(const std::string& chunks);
// Half a second of a 440 Hz tone, 22,050 Hz mono 16-bit.
std::string ToneWave(double seconds = 0.5);

}  // namespace sound_test
