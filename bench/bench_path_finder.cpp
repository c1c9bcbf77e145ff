// measures: vessas_lib
// PlanPath on the largest map the image class admits (8,192 x 8,192 map units, 2,048 x 2,048 cells)
// in generated forests, against a plain breadth-first search of the same cells in the same run; the
// counter "ratio" is plan time over search time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

#include "bench_ratio.h"
#include "image/cdib.h"
#include "platform/game_random.h"
#include "play/map/path_finder.h"

namespace {

constexpr int kCells = kMaxDibSide / kCellUnits;

// One byte a cell, row after row, all open at first. The array is indexed in cells, while At,
// start and target use map units.
struct Forest {
    std::vector<char> open = std::vector<char>(std::size_t(kCells) * kCells, 1);
    MapPoint start, target;
    bool At(int x, int y) const {
        // The bounds come before the division: -1 / 4 rounds to 0 in C++, so a point just off the
        // map would otherwise pass for cell 0.
        if (x < 0 || y < 0 || x >= kMaxDibSide || y >= kMaxDibSide) return false;
        return open[std::size_t(y / kCellUnits) * kCells + std::size_t(x / kCellUnits)] != 0;
    }
    Walkability Walk() const {
        // Carries a bare pointer to this forest, which must outlive the Walkability and stay where
        // it is.
        return {this,
                [](const void* c, int x, int y) { return static_cast<const Forest*>(c)->At(x, y) ? 1 : 0; }};
    }
    // Both corners are in cells and belong to the block. Nothing clips them, so they must lie
    // within 0 to kCells - 1.
    void Block(int cx0, int cy0, int cx1, int cy1) {
        for (int y = cy0; y <= cy1; ++y)
            for (int x = cx0; x <= cx1; ++x) open[std::size_t(y) * kCells + std::size_t(x)] = 0;
    }
};

MapPoint Centre(int cx, int cy) {
    return {cx * kCellUnits + 2, cy * kCellUnits + 2};
}

// Scattered trees, and a wood between start and target that the walk must go round.
Forest LongDetour() {
    Forest f;
    // The fixed seed plants the same trees in each run; about 3 cells in 1,000 are shut.
    platform::GameRandom rnd(7);
    for (char& c : f.open) c = rnd.Next() % 1000 < 3 ? 0 : 1;
    f.Block(1000, 800, 1040, 1200);
    f.start = Centre(900, 1000);
    f.target = Centre(1140, 1000);
    // A random tree may stand on either end, so both cells are opened again after the planting.
    f.open[std::size_t(1000) * kCells + 900] = f.open[std::size_t(1000) * kCells + 1140] = 1;
    return f;
}

// A target in a closed pocket: the search runs out of points.
Forest Pocket() {
    Forest f;
    // The four walls share their corner cells, so even a diagonal step finds no gap. The
    // breadth-first search then visits all that lies outside the 101 x 101 square: 4,194,304 -
    // 10,201 = 4,184,103 cells.
    f.Block(1500, 1500, 1600, 1500);
    f.Block(1500, 1600, 1600, 1600);
    f.Block(1500, 1500, 1500, 1600);
    f.Block(1600, 1500, 1600, 1600);
    f.start = Centre(1000, 1550);
    f.target = Centre(1550, 1550);
    return f;
}

// No cell is shut. The target is 2,020 steps away, so the breadth-first search takes in at least
// 2,030 x 2,030 cells before it gets there.
Forest Straight() {
    Forest f;
    f.start = Centre(10, 10);
    f.target = Centre(2000, 2030);
    return f;
}

// Counts the cells taken from the queue up to and including the goal, or all reachable ones when
// the goal is cut off. A step may go to any of eight neighbours, also diagonally between two shut
// cells.
int BreadthFirst(const Forest& f) {
    std::vector<char> seen(f.open.size(), 0);
    const int from = (f.start.y / kCellUnits) * kCells + f.start.x / kCellUnits;
    const int goal = (f.target.y / kCellUnits) * kCells + f.target.x / kCellUnits;
    std::deque<int> queue{from};
    seen[std::size_t(from)] = 1;
    int visited = 0;
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop_front();
        ++visited;
        if (c == goal) return visited;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = c % kCells + dx, y = c / kCells + dy;
                // Without this test, column 2,048 would turn into column 0 of the next row.
                if (x < 0 || y < 0 || x >= kCells || y >= kCells) continue;
                const std::size_t n = std::size_t(y) * kCells + std::size_t(x);
                if (!f.open[n] || seen[n]) continue;
                // Marked when queued, not when taken out, so no cell is queued twice.
                seen[n] = 1;
                queue.push_back(int(n));
            }
    }
    return visited;
}

void Run(benchmark::State& state, const Forest& forest) {
    WayPoints path;
    double planSeconds = 0, searchSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlanPath(forest.Walk(), path, forest.target, forest.start));
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BreadthFirst(forest));
        const auto t2 = std::chrono::steady_clock::now();
        planSeconds += std::chrono::duration<double>(t1 - t0).count();
        searchSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["plan_ms"] = planSeconds * 1000 / n;
    state.counters["bfs_ms"] = searchSeconds * 1000 / n;
    state.counters["ratio"] = searchSeconds > 0 ? planSeconds / searchSeconds : 0;
    // The closing figure is the slowest forest's.
    if (searchSeconds > 0)
        bench_ratio::Record("worst", std::max(bench_ratio::Get("worst"), planSeconds / searchSeconds));
    state.counters["points"] = path.count;
}

void BM_LongDetour(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the map is built once, outside the timed loop.
    static const Forest f = LongDetour();
    Run(state, f);
}
void BM_PocketFails(benchmark::State& state) {
    static const Forest f = Pocket();
    Run(state, f);
}
void BM_StraightLine(benchmark::State& state) {
    static const Forest f = Straight();
    Run(state, f);
}

}  // namespace

BENCHMARK(BM_LongDetour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PocketFails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StraightLine)->Unit(benchmark::kMillisecond);

const bench_ratio::ClosingFigure kClosing("slowest plan against a breadth-first search", "worst", "x");
