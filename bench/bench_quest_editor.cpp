// measures: vessas_lib
// The quest editor's FindText through a 3,000,000-character quest text (the match near the end),
// against a case-insensitive std::search over the same bytes in the same run. The last line is the
// editor's time over the plain search's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "editor/quest_editor_dialog.h"
#include "platform/desktop.h"

namespace {

// Both cases search one text that is built once. Each times its whole loop under a name, and
// kClosing divides the two figures at exit.
constexpr std::size_t kTextSize = 3000000;
constexpr char kNeedle[] = "+TROPHIES";

const std::string& QuestText() {
    static const std::string text = [] {
        std::string t;
        t.reserve(kTextSize + 64);
        // Stops within 32 characters of the target or just past it. The 11-character last line
        // then still fits the reserved space, so the string never reallocates.
        for (int i = 0; t.size() < kTextSize - 32; ++i)
            t += "\t" + std::to_string(i) + ",\tDragon " + std::to_string(i % 97) + ",\tdragon,\t+items\r\n";
        // Lower case against the upper-case needle, so only a search that ignores case finds it.
        // The "+items" on the lines before match no further than the plus sign.
        t += "+trophies\r\n";
        return t;
    }();
    return text;
}

CQuestEditorDlg& Editor() {
    static CQuestEditorDlg* editor = [] {
        // The final 0 keeps a backend already set in the environment.
        setenv("PLATFORM_BACKEND", "null", 0);
        platform::StartWindowSystem();
        // Never deleted, so no window is torn down during static destruction.
        auto* e = new CQuestEditorDlg();
        e->CreateModeless(nullptr);
        e->SetText(QuestText());
        return e;
    }();
    return *editor;
}

void BM_QuestEditorFindText(benchmark::State& state) {
    // Fetched before the timer starts, which keeps building the text and the window out of the
    // figure.
    CQuestEditorDlg& editor = Editor();
    bench_ratio::LoopTimer timer("editor");
    for (auto _ : state) benchmark::DoNotOptimize(editor.FindText(kNeedle, 1));
    timer.Stop(state.iterations());
}
BENCHMARK(BM_QuestEditorFindText)->Unit(benchmark::kMillisecond);

void BM_CaseInsensitiveSearch(benchmark::State& state) {
    const std::string& text = QuestText();
    const std::string needle = kNeedle;
    bench_ratio::LoopTimer timer("search");
    for (auto _ : state) {
        auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
            // The casts matter: tolower is undefined for negative char values other than EOF.
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
        benchmark::DoNotOptimize(it);
    }
    timer.Stop(state.iterations());
}
BENCHMARK(BM_CaseInsensitiveSearch)->Unit(benchmark::kMillisecond);

// The last two names must match those given to the timers. If either case was filtered out, "not
// measured" is printed.
const bench_ratio::Closing kClosing("quest editor FindText against a case-insensitive std::search", "editor",
                                    "search");

}  // namespace
