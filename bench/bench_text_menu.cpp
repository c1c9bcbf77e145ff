// measures: vessas_lib
// The front-end screens' per-frame cost: drawing 100 animating text items with their cached fonts,
// against 100 plain text draws of the same strings in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "frontend/text_menu.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/device_context.h"

namespace {

// Both cases draw the same 100 strings into an 800 by 600 memory bitmap, one through the menu's
// DrawAll and the other through TextOut with a single selected font. Each builds its strings and
// fonts or items before its timer, and keeps the device context in an inner block so that it is
// destroyed before the window system shuts down.
constexpr int kItems = 100;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kItemSize = 60;  // thousandths of the font base, min(80% of 800, 600)
// Works out as 600 * 60 / 1000 = 36, the size given to CreatePointFont for the plain draws.
constexpr int kItemTenths = kHeight * kItemSize / 1000;

std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (int i = 0; i < kItems; ++i) texts.push_back("World number " + std::to_string(i));
    return texts;
}

void BM_DrawAllAnimating(benchmark::State& state) {
    platform::StartWindowSystem();
    {
        platform::MemoryDeviceContext dc(kWidth, kHeight, platform::Surface::Format::kRgb32);
        CTextMenuWnd menu;
        menu.SetClientSize(kWidth, kHeight);
        const std::vector<std::string> texts = Texts();
        for (int i = 0; i < kItems; ++i)
            menu.AddItem(1, kTextShadow, 1000000, texts[std::size_t(i)], "Arial", platform::Rgb(0, 255, 0),
                         kItemSize, i * 10, i * 6, kItemSize, i * 10, i * 6);
        // Read once and then advanced by one per iteration, so every frame gets a new time without
        // a clock call inside the loop.
        std::uint32_t t = platform::clock::TickCount();
        bench_ratio::CpuLoopTimer timer("menu");
        for (auto _ : state) menu.DrawAll(dc, {0, 0, kWidth, kHeight}, 1, t++);
        timer.Stop(std::int64_t(state.iterations()));
        state.SetItemsProcessed(state.iterations() * kItems);
    }
    platform::ShutdownWindowSystem();
}
BENCHMARK(BM_DrawAllAnimating);

void BM_PlainTextDraws(benchmark::State& state) {
    platform::StartWindowSystem();
    {
        platform::MemoryDeviceContext dc(kWidth, kHeight, platform::Surface::Format::kRgb32);
        dc.SelectFont(platform::CreatePointFont(kItemTenths, "Arial"));
        const std::vector<std::string> texts = Texts();
        bench_ratio::CpuLoopTimer timer("plain");
        // The last string starts at (792, 594), just inside the bitmap, so most of it is clipped.
        for (auto _ : state)
            for (int i = 0; i < kItems; ++i) dc.TextOut(i * 8, i * 6, texts[std::size_t(i)]);
        timer.Stop(std::int64_t(state.iterations()));
        state.SetItemsProcessed(state.iterations() * kItems);
    }
    platform::ShutdownWindowSystem();
}
BENCHMARK(BM_PlainTextDraws);

// The two keys must match the names given to the timers above.
const bench_ratio::Closing kClosing("animating menu against plain text draws", "menu", "plain");

}  // namespace
