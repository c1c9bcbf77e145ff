// measures: vessas_lib
// Lines into a full chat text window with bleeping on (prefix, bleeper, trim and follow), against
// the plain rich-text append of the same lines in the same run. Prints lines a second.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_ratio.h"
#include "chat/chat_text_wnd.h"
#include "platform/desktop.h"
#include "world/options.h"

namespace {

constexpr int kFillLines = 2000;
constexpr std::uint32_t kGreen = 0x00FF00;

std::string Line(int i) {
    return "line number " + std::to_string(i) + " with a few more words that are quite clean, really";
}

struct Host {
    platform::Window window;
    Host() {
        platform::StartWindowSystem();
        window.CreateEx(0, "", platform::WS_POPUP | platform::WS_VISIBLE, platform::Rect{0, 0, 400, 300},
                        nullptr);
    }
    ~Host() {
        window.DestroyWindow();
        platform::ShutdownWindowSystem();
    }
};

void BM_ChatTextWindowLine(benchmark::State& state) {
    Host host;
    Prefs().bleeper = 1;
    CChatTextWnd log;
    log.Create("", platform::WS_VISIBLE | platform::ES_MULTILINE | platform::ES_READONLY,
               platform::Rect{0, 0, 400, 300}, &host.window, 1);
    log.SetLogToFile(0);
    // Full: every append after this trims the oldest text now and then.
    while (log.GetTextLength() <= kChatTextTrimAbove) log.AddChatLine("Ann", Line(0), kGreen);
    int i = 0;
    bench_ratio::CpuLoopTimer timer("window");
    for (auto _ : state) log.AddChatLine("Ann", Line(i++), kGreen);
    timer.Stop(std::int64_t(state.iterations()));
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    log.DestroyWindow();
}
BENCHMARK(BM_ChatTextWindowLine);

void BM_PlainRichEditLine(benchmark::State& state) {
    Host host;
    platform::RichEdit edit;
    edit.Create("", platform::WS_VISIBLE | platform::ES_MULTILINE | platform::ES_READONLY,
                platform::Rect{0, 0, 400, 300}, &host.window, 1);
    edit.LimitText(kChatTextTrimAbove);
    for (int i = 0; i < kFillLines; ++i) edit.AppendText("Ann:  " + Line(i) + "\r\n", kGreen);
    int i = 0;
    bench_ratio::CpuLoopTimer timer("plain");
    for (auto _ : state) edit.AppendText("Ann:  " + Line(i++) + "\r\n", kGreen);
    timer.Stop(std::int64_t(state.iterations()));
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    edit.DestroyWindow();
}
BENCHMARK(BM_PlainRichEditLine);

const bench_ratio::Closing kClosing("chat window line against a plain rich-text append", "window", "plain");

}  // namespace
