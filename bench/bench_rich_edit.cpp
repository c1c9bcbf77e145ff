// measures: platform
// The chat log's hot path: appending coloured lines to a rich text control at its limit, and
// painting the visible part of a full log.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_ratio.h"
#include "platform/controls_rich_edit.h"
#include "platform/desktop.h"
#include "platform/message_loop.h"

using namespace platform;

namespace {

// Times two things on a read-only multiline rich edit control inside a popup window: appending a
// coloured line, and repainting after 2,000 lines have gone in. Each benchmark builds its own Log,
// so neither sees text the other left behind. The paint time passes through bench_ratio by name,
// from "paint" to "paint_ms", which the closing line prints.
constexpr int kLogLimit = 32000;
constexpr Colour kColours[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(255, 255, 0)};

struct Log {
    Window host;
    RichEdit edit;
    Log() {
        StartWindowSystem();
        host.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 400, 300}, nullptr);
        edit.Create("", WS_VISIBLE | ES_MULTILINE | ES_READONLY, Rect{0, 0, 400, 300}, &host, 1);
        edit.LimitText(kLogLimit);
    }
    // Takes things down in the reverse order of the constructor: the child control, then its host,
    // then the window system both depend on.
    ~Log() {
        edit.DestroyWindow();
        host.DestroyWindow();
        ShutdownWindowSystem();
    }
};

void BM_AppendColouredLine(benchmark::State& state) {
    Log log;
    int i = 0;
    for (auto _ : state) {
        log.edit.AppendText("Somebody says: line number " + std::to_string(i) + "\r\n", kColours[i % 3]);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendColouredLine);

void BM_PaintFullLog(benchmark::State& state) {
    Log log;
    for (int i = 0; i < 2000; ++i) log.edit.AppendText("line " + std::to_string(i) + "\r\n", kColours[i % 3]);
    bench_ratio::CpuLoopTimer timer("paint");
    for (auto _ : state) {
        // UpdateWindow paints only what has been marked as out of date, so without this call later
        // passes would have nothing to draw.
        log.edit.Invalidate();
        log.edit.UpdateWindow();
    }
    timer.Stop(std::int64_t(state.iterations()));
    bench_ratio::Record("paint_ms", bench_ratio::Get("paint") * 1000);
}
BENCHMARK(BM_PaintFullLog);

const bench_ratio::ClosingFigure kClosing("full log painted", "paint_ms", " ms");

}  // namespace
