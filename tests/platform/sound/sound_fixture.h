/*
 * Lets sound tests run without hardware or real time: the fixture puts a hand-moved counter behind
 * the platform clock, opens the output and renders frames on demand, while free functions build
 * the PCM and WAVE bytes to feed it and measure the result. Tone's bytes pass through Chunk and
 * Riff to become a whole file in memory. Clock, output and message queue belong to the process, so
 * the fixture resets them around each test.
 */
#pragma once
// Shared by the sound tests: the null output opened on a tick the test moves by hand, and small
// makers of samples, WAV files and measurements.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/sound.h"
#include "platform/sound_test_hooks.h"

namespace sound_test {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is replaced before the output opens, so whatever opening reads from it is
        // already the test's tick.
        platform::clock::SetTickSource([this] { return tick_.load(); });
        ASSERT_TRUE(platform::sound::OpenOutput());
        DrainMessages();
    }
    void TearDown() override {
        platform::sound::CloseOutput();
        // An empty source drops the lambda, which holds this fixture's address and must not
        // outlive it.
        platform::clock::SetTickSource({});
        DrainMessages();
    }

    void Advance(std::uint32_t ms) { tick_ += ms; }

    static void DrainMessages() {
        platform::Message m;
        while (platform::EventLoop::Instance().Peek(m, true)) {
        }
    }

    // Interleaved stereo frames of the mix.
    static std::vector<std::int16_t> Render(int frames) {
        std::vector<std::int16_t> out(std::size_t(frames) * 2);
        EXPECT_TRUE(platform::sound::RenderNullOutput(out.data(), frames));
        return out;
    }

    std::atomic<std::uint32_t> tick_{1000};
};

// A sine of amplitude 0.5 full scale, as 16-bit or 8-bit PCM.
inline std::vector<std::uint8_t> Tone(const platform::sound::PcmFormat& f, int frames, double hz = 440.0) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < frames; ++i) {
        double v = 0.5 * std::sin(2.0 * M_PI * hz * i / f.samplesPerSecond);
        for (int c = 0; c < f.channels; ++c) {
            if (f.bitsPerSample == 8) {
                // 8-bit PCM is unsigned with silence at 128, so this tone swings between about 64
                // and 192.
                out.push_back(std::uint8_t(128 + std::lround(v * 127)));
            } else {
                // Going through the unsigned type keeps the two's complement bits for the split
                // into low and high byte: -2 becomes 0xFFFE, stored as FE FF.
                auto s = std::uint16_t(std::int16_t(std::lround(v * 32767)));
                out.push_back(std::uint8_t(s & 0xFF));
                out.push_back(std::uint8_t(s >> 8));
            }
        }
    }
    return out;
}

inline double Rms(const std::vector<std::int16_t>& samples, int channel = -1) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Samples are interleaved, so even indexes are channel 0 and odd ones channel 1; -1
        // measures both together.
        if (channel >= 0 && int(i % 2) != channel) continue;
        sum += double(samples[i]) * samples[i];
        ++n;
    }
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

inline void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
inline void Put16(std::string& s, std::uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

// A "fmt " chunk body for PCM.
inline std::string FormatBody(int channels, int rate, int bits, std::uint16_t tag = 1) {
    std::string b;
    Put16(b, tag);
    Put16(b, std::uint16_t(channels));
    Put32(b, std::uint32_t(rate));
    Put32(b, std::uint32_t(rate * channels * bits / 8));
    Put16(b, std::uint16_t(channels * bits / 8));
    Put16(b, std::uint16_t(bits));
    return b;
}

inline std::string Chunk(const char* id, const std::string& body, std::uint32_t declared = UINT32_MAX) {
    std::string c(id, 4);
    // UINT32_MAX means "use the real size", so a test can declare any false size but that one.
    Put32(c, declared == UINT32_MAX ? std::uint32_t(body.size()) : declared);
    c += body;
    // The pad byte follows the real body length and is not counted in the size field.
    if (body.size() % 2) c.push_back('\0');
    return c;
}

inline std::string Riff(const std::string& chunks) {
    std::string r = "RIFF";
    // The 4 counts the "WAVE" tag, which lies inside the RIFF size.
    Put32(r, std::uint32_t(4 + chunks.size()));
    return r + "WAVE" + chunks;
}

}  // namespace sound_test
