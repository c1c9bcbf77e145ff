// measures: vessas_lib
// The springy toys at their largest (100 objects of 100 masses and 100 springs): one step and one
// draw of the whole block, against a plain pass over the same doubles and a FillRect of the same
// area in the same run, and against the 20 ms game tick they must fit in.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "minigames/springy.h"
#include "platform/device_context.h"
#include "platform/files.h"

namespace {

constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
constexpr double kGameTickSeconds = 0.020;

// A ring of beads per object, each bead tied to the next and to the one opposite.
std::string FullBlockIni() {
    std::string ini = "[General]\nnumObjects=100\nwidth=100\n";
    char line[96];
    for (int o = 0; o < kSpringyMaxObjects; ++o) {
        std::snprintf(line, sizeof line, "[Object%d]\npos=%d,%d\nnumMasses=100\nnumSprings=100\n", o,
                      o % 10 * 9 - 40, 10 + o / 10 * 5);
        ini += line;
        for (int m = 0; m < kSpringyMaxMasses; ++m) {
            std::snprintf(line, sizeof line, "mass%d=1,%d,%d,0.3\n", m, m % 10 - 5, m / 10 - 5);
            ini += line;
        }
        for (int s = 0; s < kSpringyMaxSprings; ++s) {
            std::snprintf(line, sizeof line, "spring%d=%d,%d\n", s, s, (s * 37 + 11) % 100);
            ini += line;
        }
    }
    return ini;
}

platform::MemoryDeviceContext& View() {
    static platform::MemoryDeviceContext* dc = [] {
        const std::string path =
            std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/bench_springy.ini";
        platform::fs::WriteAllAtomic(path, FullBlockIni());
        StartSpringy(path);
        auto* view =
            new platform::MemoryDeviceContext(kViewWidth, kViewHeight, platform::Surface::Format::kIndexed8);
        DrawSpringy(*view, {0, 0, kViewWidth, kViewHeight});
        SetSpringyRunning(1);
        platform::fs::Delete(path);
        return view;
    }();
    return *dc;
}

void BM_StepAndDraw(benchmark::State& state) {
    platform::MemoryDeviceContext& dc = View();
    bench_ratio::CpuLoopTimer timer("springy");
    for (auto _ : state) {
        StepSpringy(1);
        DrawSpringy(dc, {0, 0, kViewWidth, kViewHeight});
        benchmark::ClobberMemory();
    }
    timer.Stop(std::int64_t(state.iterations()));
    bench_ratio::Record("tick share", bench_ratio::Get("springy") / kGameTickSeconds);
}
BENCHMARK(BM_StepAndDraw);

// The same doubles touched once each, and the view's area filled once.
void BM_PlainPassAndFill(benchmark::State& state) {
    platform::MemoryDeviceContext& dc = View();
    SpringyState& block = const_cast<SpringyState&>(TheSpringyState());
    bench_ratio::CpuLoopTimer timer("plain");
    for (auto _ : state) {
        for (SpringyObject& o : block.objects) {
            for (SpringyMass& m : o.masses) m.x += m.vx * 0.0;
            for (SpringySpring& s : o.springs) s.force += s.restLength * 0.0;
        }
        dc.FillRect({0, 0, kViewWidth, kViewHeight}, platform::Brush::Solid(0));
        benchmark::ClobberMemory();
    }
    timer.Stop(std::int64_t(state.iterations()));
}
BENCHMARK(BM_PlainPassAndFill);

bench_ratio::ClosingFigure tickShare("springy step and draw, share of a 20 ms game tick", "tick share", "");
bench_ratio::Closing closing("springy step and draw / plain pass and fill", "springy", "plain");

}  // namespace
