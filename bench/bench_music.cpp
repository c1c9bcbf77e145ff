// measures: platform
// What the sound thread spends on music a player hears: the bundled songs played through the
// synthesiser and the mix, one device buffer at a time, as a share of one core while the song
// plays in real time. Prints each song's share and, last, the songs' median against the goal of
// 0.6% of a core.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/sound_midi.h"
#include "platform/sound_test_hooks.h"

namespace {

constexpr int kBufferFrames = 1024;
constexpr int kSeconds = 30;
const char* const kSongs[] = {"title", "intro", "fight1", "java", "kingly"};

void BM_Song(benchmark::State& state) {
    setenv("PLATFORM_BACKEND", "null", 1);
    setenv("PLATFORM_NULL_AUDIO_HEARD", "1", 1);
    platform::clock::SetTickSource([] { return 0u; });  // the device's own thread stays idle
    platform::sound::OpenOutput();
    const std::string song = std::string(MORVANE_GAME_DIR) + "/MIDI/" + kSongs[state.range(0)] + ".mid";
    state.SetLabel(kSongs[state.range(0)]);
    std::vector<std::int16_t> out(std::size_t(kBufferFrames) * 2);
    for (auto _ : state) {
        if (!platform::sound::OpenSong(song) || !platform::sound::PlaySong(0, 0)) {
            state.SkipWithError("the song does not play");
            return;
        }
        const double start = bench_ratio::ThreadCpuSeconds();
        for (int frames = 0; frames < kSeconds * platform::sound::kOutputRate; frames += kBufferFrames)
            platform::sound::RenderNullOutput(out.data(), kBufferFrames);
        const double share = 100 * (bench_ratio::ThreadCpuSeconds() - start) / kSeconds;
        bench_ratio::RecordSample("song", share);
        bench_ratio::RecordSample(kSongs[state.range(0)], share);
        platform::sound::CloseSong();
    }
}
BENCHMARK(BM_Song)->DenseRange(0, 4)->Iterations(3)->Unit(benchmark::kMillisecond);

struct Goal {
    Goal() { bench_ratio::Record("goal", 0.6); }
} goal;
// Printed in the reverse order: the ratio last.
const bench_ratio::Closing kRatio("music a player hears against the 0.6% goal", "song", "goal");
const bench_ratio::ClosingFigure kMedian("music a player hears, median song, share of one core", "song", " %");

}  // namespace
