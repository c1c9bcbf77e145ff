// measures: platform
// One second of nine sounding FM channels, rendered as the audio callback renders them, against
// one second of mixing nine looping voices, in the same run. Prints seconds of sound a second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench_ratio.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/sound_fm.h"
#include "platform/sound_test_hooks.h"

namespace {

constexpr int kChannels = 9;
constexpr int kBufferFrames = 1024;
// Register offsets of each channel's two operators. The carrier sits three above its modulator, so
// the fourth channel uses 8 and 11.
constexpr int kModulator[kChannels] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
constexpr int kCarrier[kChannels] = {3, 4, 5, 11, 12, 13, 19, 20, 21};

void OpenNullOutput() {
    // Overwrites any backend already set in the environment, and must come before the output is
    // opened.
    setenv("PLATFORM_BACKEND", "null", 1);
    platform::clock::SetTickSource([] { return 0u; });  // the device's own thread stays idle
    platform::sound::OpenOutput();
}

void CloseNullOutput() {
    // The output is closed while the frozen clock is still in place, and only then is the tick
    // source replaced.
    platform::sound::CloseOutput();
    platform::clock::SetTickSource({});
}

// Renders a second of the mix, buffer by buffer, as the device would pull it.
void RenderSeconds(benchmark::State& state, const char* name) {
    bench_ratio::CpuLoopTimer timer(name);
    std::vector<std::int16_t> out(kBufferFrames * platform::sound::kOutputChannels);
    for (auto _ : state) {
        // Rounds up to whole buffers: at a rate of 44,100 it would render 44 of them, 45,056
        // frames. Both benchmarks round alike, so their ratio is unaffected.
        for (int done = 0; done < platform::sound::kOutputRate; done += kBufferFrames) {
            platform::sound::RenderNullOutput(out.data(), kBufferFrames);
            benchmark::DoNotOptimize(out.data());
        }
    }
    // One pass is one second of sound, so passes a second are also seconds of sound a second.
    state.counters["sound s/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    timer.Stop(std::int64_t(state.iterations()));
}

void BM_NineFmChannels(benchmark::State& state) {
    OpenNullOutput();
    namespace fm = platform::sound::fm;
    fm::Reset();
    // Bit 0x20 of register 1 lets the chip's operators select waveforms other than the sine.
    fm::WriteRegister(0x01, 0x20);
    for (int ch = 0; ch < kChannels; ++ch) {
        // Values come in pairs, modulator then carrier, one pair for each base in the next array.
        // Entry p is read at 2p and 2p + 1.
        const int values[] = {0x21, 0x11, 0x4C, 0x00, 0xF1, 0xF2, 0x63, 0x72};  // instrument 0, held
        const int bases[] = {0x20, 0x40, 0x60, 0x80};
        for (int p = 0; p < 4; ++p) {
            // In the 0x20 group, bit 0x20 holds the envelope at its sustain level while the key is
            // down, so the notes don't die away during the run. For the carrier it turns 0x11 into
            // 0x31.
            fm::WriteRegister(std::uint8_t(bases[p] + kModulator[ch]),
                              std::uint8_t(values[2 * p] | (p == 0 ? 0x20 : 0)));
            fm::WriteRegister(std::uint8_t(bases[p] + kCarrier[ch]),
                              std::uint8_t(values[2 * p + 1] | (p == 0 ? 0x20 : 0)));
        }
        // Bit 0 is clear, so the modulator shapes the carrier instead of being heard beside it.
        // The bits above it set a feedback of 2.
        fm::WriteRegister(std::uint8_t(0xC0 + ch), 4);
        // The low eight bits of the pitch, from 65 to 201 over the nine channels, so the sum never
        // overflows the byte.
        fm::WriteRegister(std::uint8_t(0xA0 + ch), std::uint8_t(0x41 + 17 * ch));
        // Key on, octave block 4 and the pitch's high bits, 0x31 in all. It comes last because
        // this write starts the note, and the operators must be set by then.
        fm::WriteRegister(std::uint8_t(0xB0 + ch), std::uint8_t(0x20 | (4 << 2) | 1));
    }
    RenderSeconds(state, "fm");
    fm::Reset();
    CloseNullOutput();
}
BENCHMARK(BM_NineFmChannels)->Unit(benchmark::kMillisecond);

void BM_NineLoopingVoices(benchmark::State& state) {
    OpenNullOutput();
    const platform::sound::PcmFormat format{1, 22050, 16};
    std::vector<std::int16_t> pcm(22050);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = std::int16_t(8000 * std::sin(double(i) * 0.05));
    for (int i = 0; i < kChannels; ++i) {
        // The length is in bytes, two for each 16-bit sample. The buffer holds one second, so the
        // voices must loop to last through every pass.
        auto v = platform::sound::CreateVoice(format, pcm.data(), pcm.size() * 2);
        platform::sound::PlayVoice(v, true);
    }
    RenderSeconds(state, "voices");
    CloseNullOutput();
}
BENCHMARK(BM_NineLoopingVoices)->Unit(benchmark::kMillisecond);

const bench_ratio::Closing kClosing("nine FM channels against nine looping voices", "fm", "voices");

}  // namespace
