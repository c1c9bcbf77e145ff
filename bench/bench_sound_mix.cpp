// measures: platform
// The cost of mixing: every voice playing, resampled from 22,050 Hz, one device buffer at a time.
// Prints frames mixed a second; real time needs kOutputRate.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench_ratio.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/sound_test_hooks.h"

namespace {

constexpr int kBufferFrames = 1024;

void BM_MixVoices(benchmark::State& state) {
    setenv("PLATFORM_BACKEND", "null", 1);
    platform::clock::SetTickSource([] { return 0u; });  // the device's own thread stays idle
    platform::sound::OpenOutput();
    const platform::sound::PcmFormat format{2, 22050, 16};
    std::vector<std::int16_t> pcm(22050 * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = std::int16_t(8000 * std::sin(double(i) * 0.05));
    for (int i = 0; i < state.range(0); ++i) {
        auto v = platform::sound::CreateVoice(format, pcm.data(), pcm.size() * 2);
        platform::sound::SetVoiceVolume(v, -600);
        platform::sound::PlayVoice(v, true);
    }
    std::vector<std::int16_t> out(kBufferFrames * platform::sound::kOutputChannels);
    bench_ratio::CpuLoopTimer timer("mix");
    for (auto _ : state) {
        platform::sound::RenderNullOutput(out.data(), kBufferFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()) * kBufferFrames, benchmark::Counter::kIsRate);
    timer.Stop(std::int64_t(state.iterations()));
    // The closing figure: how many times faster than the device plays, with every voice sounding.
    const double secondsPerBuffer = bench_ratio::Get("mix");
    if (secondsPerBuffer > 0)
        bench_ratio::Record("x_realtime",
                            double(kBufferFrames) / platform::sound::kOutputRate / secondsPerBuffer);
    platform::sound::CloseOutput();
    platform::clock::SetTickSource({});
}
BENCHMARK(BM_MixVoices)->Arg(16)->Arg(256);

const bench_ratio::ClosingFigure kClosing("256 voices mixed against real time", "x_realtime", "x");

}  // namespace
