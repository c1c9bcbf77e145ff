// measures: vessas_lib
// The property editor on a 5,000-line monsters file: the object list and 1,000 applied values,
// against reading the same text with std::getline and SplitQuestArgs in the same run. The last
// line is the editor's time over the plain read's; it must stay flat as the file grows.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "bench_ratio.h"
#include "editor/property_editor_model.h"
#include "play/script/quest_args.h"

namespace {

constexpr int kLines = 5000;
constexpr int kApplied = 1000;

const std::string& MonstersText() {
    static const std::string text = [] {
        std::ostringstream t;
        t << "+MONSTERS\r\n";
        for (int i = 1; i <= kLines; ++i)
            t << "\t" << i << ",\tBeast " << i << ",\tbeast,\t0.0." << i % 33 << ",\t" << i % 8
              << ".1,\t50,\t0,\t4,\t5,\t6,\t7,\t8,\t10,\t11,\t12,\t13,\t14,\tg,\tp,\t-1,\tNONE\r\n";
        t << "-MONSTERS\r\n";
        return t.str();
    }();
    return text;
}

void BM_EditorObjectsAndValues(benchmark::State& state) {
    bench_ratio::LoopTimer timer("editor");
    for (auto _ : state) {
        PropertyEditorModel model;
        model.SetText(MonstersText());
        model.BuildObjectList();
        const auto& objects = model.Objects();
        for (int i = 0; i < kApplied; ++i) {
            model.SelectObject(objects[std::size_t(i * 5) % objects.size()].line);
            model.ApplyValue(16, std::to_string(i % 300));
        }
        benchmark::DoNotOptimize(model.LineCount());
    }
    timer.Stop(state.iterations());
}
BENCHMARK(BM_EditorObjectsAndValues)->Unit(benchmark::kMillisecond);

void BM_PlainSplit(benchmark::State& state) {
    bench_ratio::LoopTimer timer("read");
    QuestArgs args;
    for (auto _ : state) {
        std::istringstream in(MonstersText());
        std::string line;
        int records = 0;
        while (std::getline(in, line)) records += SplitQuestArgs(line.c_str(), args) >= 2;
        benchmark::DoNotOptimize(records);
    }
    timer.Stop(state.iterations());
}
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);

const bench_ratio::Closing kClosing("property editor against getline and SplitQuestArgs", "editor", "read");

}  // namespace
