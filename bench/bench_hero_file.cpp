// measures: vessas_lib
// The record checksum runs on every save and load, and the pen's on every pet file: one pass each.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "hero/hero.h"
#include "hero/hero_checksum.h"

namespace {

void BM_HeroChecksum(benchmark::State& state) {
    Hero hero;
    std::memset(&hero, 0x3C, sizeof hero);
    hero.checksumVariant = static_cast<std::int32_t>(state.range(0));
    bench_ratio::CpuLoopTimer timer("hero");
    for (auto _ : state) benchmark::DoNotOptimize(HeroChecksum(hero));
    timer.Stop(std::int64_t(state.iterations()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kHeroChecksummedBytes));
    // The closing figure: microseconds a save or load spends on its checksum.
    bench_ratio::Record("hero_us", bench_ratio::Get("hero") * 1e6);
}
BENCHMARK(BM_HeroChecksum)->Arg(0)->Arg(1);

void BM_PetPenChecksum(benchmark::State& state) {
    std::vector<unsigned char> pen(50592, 0x5A);
    for (auto _ : state) benchmark::DoNotOptimize(BufferChecksum(pen.data(), std::ptrdiff_t(pen.size())));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pen.size()));
}
BENCHMARK(BM_PetPenChecksum);

const bench_ratio::ClosingFigure kClosing("hero record checksum", "hero_us", " us");

}  // namespace
