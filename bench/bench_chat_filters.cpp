// measures: vessas_lib
// A 300-character received line through all five incoming chat filters, against a plain copy of
// the same line in the same run; and the language score of one sent line. Prints lines a second.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_ratio.h"
#include "chat/chat_filters.h"
#include "chat/chat_language.h"

namespace {

// Repeats the 79-character sentence until the line holds at least 300 characters, then cuts it.
// Four copies make 316, so the last one loses its final 16 characters.
std::string Line300() {
    const std::string words =
        "Hello there, I think you should go before the rofl ends and IMHO that is well, ";
    std::string line;
    while (line.size() < 300) line += words;
    line.resize(300);
    return line;
}

void BM_FiveFilters(benchmark::State& state) {
    // The line and both buffers are made before the timer starts, so the loop can reuse their
    // storage from pass to pass.
    const std::string line = Line300();
    std::string a, b;
    bench_ratio::CpuLoopTimer timer("filters");
    for (auto _ : state) {
        a = line;
        // The output string comes first and the input second. Here b replaces a only when the
        // filter returns true, so the next step can read a either way.
        if (LowerShouting(b, a)) a = b;
        if (CollapseRepeats(b, a)) a = b;
        // From here the buffers swap roles at each step: a to b, b to a, a to b, b to a. The
        // finished line therefore ends in a, which the next statement marks as used. Adding or
        // removing a step flips this.
        ApplyPhraseTable(b, a, ShakespeareanPhrases());
        ApplyPhraseTable(a, b, LeetPhrases());
        ToPigLatin(b, a);
        ApplyPhraseTable(a, b, DrunkPhrases());
        benchmark::DoNotOptimize(a.data());
    }
    timer.Stop(std::int64_t(state.iterations()));
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FiveFilters);

void BM_PlainCopy(benchmark::State& state) {
    const std::string line = Line300();
    std::string a;
    bench_ratio::CpuLoopTimer timer("copy");
    for (auto _ : state) {
        a = line;
        benchmark::DoNotOptimize(a.data());
    }
    timer.Stop(std::int64_t(state.iterations()));
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainCopy);

void BM_LanguageScore(benchmark::State& state) {
    const std::string line = Line300();
    for (auto _ : state) benchmark::DoNotOptimize(LanguageScoreOf(line));
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LanguageScore);

const bench_ratio::Closing kClosing("five incoming filters against a plain copy of the line", "filters",
                                    "copy");

}  // namespace
