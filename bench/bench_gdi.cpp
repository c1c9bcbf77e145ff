// measures: platform
// Drawing-layer hot paths: presenting an 8-bit frame to the 32-bit desktop through the palette
// table (against a plain memcpy of the same output bytes), stretch blits, and a line of text with
// the font cache warm.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "platform/device_context.h"

using namespace platform;

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr double kMega = 1e6;

// Builds an indexed picture with a varied palette. Both the green ramp and the pixel indexes wrap
// at 256: entry 100 gets green 300 - 256 = 44, and the pixel at x = 40, y = 0 gets index 280 - 256
// = 24. As 7 is odd, any 256 neighbouring pixels in a row use all 256 entries, so the palette
// lookup is exercised fully.
Surface MakeFrame(int w, int h) {
    Surface s(w, h, Surface::Format::kIndexed8);
    for (int i = 0; i < 256; ++i)
        s.Colours()[std::size_t(i)] =
            PaletteEntry{std::uint8_t(i), std::uint8_t(i * 3), std::uint8_t(255 - i), 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.Row(y)[x] = std::uint8_t(x * 7 + y * 13);
    return s;
}

// Turns pixels per pass into millions a second. A full frame is 307,200 pixels, or 0.3072 million
// per pass.
void ReportPixels(benchmark::State& state, double pixelsPerIteration) {
    state.counters["Mpixels/s"] = benchmark::Counter(pixelsPerIteration * double(state.iterations()) / kMega,
                                                     benchmark::Counter::kIsRate);
}

void BM_PresentFrame8To32(benchmark::State& state) {
    Surface frame = MakeFrame(kFrameWidth, kFrameHeight);
    Surface desktop(kFrameWidth, kFrameHeight, Surface::Format::kRgb32);
    // The contexts are declared after the surfaces they draw on, so they are destroyed first.
    DeviceContext from(frame), to(desktop);
    bench_ratio::LoopTimer timer("present");
    for (auto _ : state) {
        to.BitBlt(0, 0, kFrameWidth, kFrameHeight, &from, 0, 0);
        benchmark::DoNotOptimize(desktop.Pixels());
        // Makes the compiler treat the written pixels as read, so it cannot drop or merge the
        // stores of successive passes.
        benchmark::ClobberMemory();
    }
    timer.Stop(std::int64_t(state.iterations()));
    ReportPixels(state, double(kFrameWidth) * kFrameHeight);
}
BENCHMARK(BM_PresentFrame8To32);

// The floor: copying the 32-bit frame's bytes with no lookup at all.
void BM_MemcpyFrame32(benchmark::State& state) {
    // Four bytes a pixel gives 1,228,800 bytes, the size of the desktop surface in the benchmark
    // above. Filling both buffers beforehand keeps the first touch of their memory out of the
    // timing.
    std::vector<std::uint8_t> src(std::size_t(kFrameWidth) * kFrameHeight * 4, 7);
    std::vector<std::uint8_t> dst(src.size());
    bench_ratio::LoopTimer timer("memcpy");
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    timer.Stop(std::int64_t(state.iterations()));
    ReportPixels(state, double(kFrameWidth) * kFrameHeight);
}
BENCHMARK(BM_MemcpyFrame32);

void BM_StretchHalfFrameTo32(benchmark::State& state) {
    Surface frame = MakeFrame(kFrameWidth / 2, kFrameHeight / 2);
    Surface desktop(kFrameWidth, kFrameHeight, Surface::Format::kRgb32);
    DeviceContext from(frame), to(desktop);
    for (auto _ : state) {
        // Doubles both sides, so each source pixel covers a 2 x 2 block. The rate counts the
        // pixels written, not those read.
        to.StretchBlt(0, 0, kFrameWidth, kFrameHeight, &from, 0, 0, kFrameWidth / 2, kFrameHeight / 2);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, double(kFrameWidth) * kFrameHeight);
}
BENCHMARK(BM_StretchHalfFrameTo32);

void BM_StretchFrame8To8(benchmark::State& state) {
    Surface frame = MakeFrame(kFrameWidth, kFrameHeight);
    // A target of 480 x 360 makes this a shrink from 307,200 pixels to 172,800. It has the same
    // palette as the source because MakeFrame makes both.
    Surface target = MakeFrame(kFrameWidth * 3 / 4, kFrameHeight * 3 / 4);
    DeviceContext from(frame), to(target);
    for (auto _ : state) {
        to.StretchBlt(0, 0, target.Width(), target.Height(), &from, 0, 0, kFrameWidth, kFrameHeight);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, double(target.Width()) * target.Height());
}
BENCHMARK(BM_StretchFrame8To8);

void DrawTextLine(benchmark::State& state, Surface::Format format) {
    Surface target(kFrameWidth, 40, format);
    DeviceContext dc(target);
    // Only the glyphs are drawn, with no background fill. The target isn't cleared between passes,
    // so the same line lands on top of itself.
    dc.SetBkMode(BkMode::kTransparent);
    dc.SetTextColour(Rgb(255, 255, 255));
    Rect box{0, 0, kFrameWidth, 40};
    const char* line = "Sir Aldric the Bold has entered the Hall of Echoes.";
    for (auto _ : state) {
        // The game creates its fonts on every paint; the cache makes that cheap.
        dc.SelectFont(CreatePointFont(100, "Arial"));
        // A fresh copy for each pass, so nothing DrawText may do to the rectangle carries over to
        // the next.
        Rect r = box;
        dc.DrawText(line, r, kDtSingleLine | kDtNoPrefix | kDtVCenter);
        benchmark::ClobberMemory();
    }
}

void BM_DrawTextLine32(benchmark::State& state) {
    DrawTextLine(state, Surface::Format::kRgb32);
}
BENCHMARK(BM_DrawTextLine32);
void BM_DrawTextLine8(benchmark::State& state) {
    DrawTextLine(state, Surface::Format::kIndexed8);
}
BENCHMARK(BM_DrawTextLine8);

// The names must match those given to the two LoopTimers. The stretch and text benchmarks have no
// such timer and take no part in this figure.
const bench_ratio::Closing kClosing("8-bit frame presented to 32 bits against a memcpy of the 32-bit frame",
                                    "present", "memcpy");

}  // namespace
