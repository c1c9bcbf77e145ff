// measures: vessas_lib
// The tactics board's reach marking (move 6 on an open 256 x 256 board) against a plain
// breadth-first search of the same lengths, and the seeded elevation map (256 x 256, roughness
// 255) against the bare generator draws it makes; both ratios print at the end.
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "bench_ratio.h"
#include "image/cdib.h"
#include "minigames/tactics/tactics_data.h"
#include "minigames/tactics/tactics_rules.h"
#include "platform/game_random.h"

namespace {

constexpr int kSide = 256;
constexpr int kMove = 6;
constexpr int kRoughness = 255;

void OpenBoard() {
    static bool made = false;
    if (made) return;
    made = true;
    TacticsTables& t = Tactics();
    TacticsMap& m = t.map;
    for (CDIB* d : {&m.picture, &m.overlay, &m.attackPreview, &m.occupancy, &m.elevation})
        d->Create(kSide, kSide, 0, nullptr);
    m.picture.Fill(1);
    m.side = kSide;
    m.loaded = true;
    m.elevationValid = false;
    t.tiles[1].id = 1;
    t.tiles[1].flags = kAllTerrain;
    TacticsPieceType& knight = t.pieces[1];
    knight.id = 1;
    std::strcpy(knight.name, "Knight");
    knight.hp = 10;
    knight.move = kMove;
    knight.range = 1;
    knight.moveMask = kTerrainEarth;
    Battle().phase = kPhaseMove;
    ArmySlot& a = Battle().slots[0];
    a.serial = 1;
    TacticsPiece& p = a.pieces[0];
    p.inUse = 1;
    p.owner = 1;
    p.type = 1;
    p.hp = 10;
    p.x = p.y = kSide / 2;
}

void BM_MarkReachableTiles(benchmark::State& state) {
    OpenBoard();
    bench_ratio::CpuRoundTimer timer("reach");
    for (auto _ : state) {
        MarkReachableTiles(0, 0, false);
        benchmark::DoNotOptimize(OverlayAt(kSide / 2 + 1, kSide / 2));
    }
    timer.Stop(state.iterations());
}

// The same distances by a queue over the same window, with the board's overlay cleared as the
// marking does.
void BM_PlainBreadthFirst(benchmark::State& state) {
    OpenBoard();
    constexpr int kWindow = 2 * kMove + 1;
    std::vector<int> dist(kWindow * kWindow);
    bench_ratio::CpuRoundTimer timer("bfs");
    for (auto _ : state) {
        Tactics().map.overlay.Fill(0);
        std::fill(dist.begin(), dist.end(), -1);
        std::deque<std::pair<int, int>> queue;
        dist[std::size_t(kMove * kWindow + kMove)] = 0;
        queue.emplace_back(kMove, kMove);
        while (!queue.empty()) {
            auto [x, y] = queue.front();
            queue.pop_front();
            int d = dist[std::size_t(x * kWindow + y)];
            if (d >= kMove) continue;
            const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= kWindow || ny >= kWindow) continue;
                int& slot = dist[std::size_t(nx * kWindow + ny)];
                if (slot >= 0) continue;
                slot = d + 1;
                queue.emplace_back(nx, ny);
            }
        }
        benchmark::DoNotOptimize(dist.data());
    }
    timer.Stop(state.iterations());
}

void BM_MakeRandomElevationMap(benchmark::State& state) {
    OpenBoard();
    bench_ratio::CpuRoundTimer timer("elevation");
    for (auto _ : state) {
        MakeRandomElevationMap(1234, kRoughness);
        benchmark::DoNotOptimize(Tactics().map.elevation.Pixel(3, 3));
    }
    timer.Stop(state.iterations());
}

void BM_BareGeneratorDraws(benchmark::State& state) {
    const std::int64_t draws = std::int64_t(kRoughness) * kSide * kSide + 2;
    bench_ratio::CpuRoundTimer timer("draws");
    for (auto _ : state) {
        platform::GameRandom rng(1234);
        std::uint32_t sum = 0;
        for (std::int64_t i = 0; i < draws; ++i) sum += std::uint32_t(rng.Next());
        benchmark::DoNotOptimize(sum);
    }
    timer.Stop(state.iterations());
}

// Alternating rounds of fixed length (about 0.1 s each), each case's figure the median of its
// rounds: one long run per case let a busy moment of the machine land on one side only.
constexpr int kRounds = 7;
const bool kRegistered = [] {
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("BM_MarkReachableTiles", BM_MarkReachableTiles)->Iterations(15000);
        benchmark::RegisterBenchmark("BM_PlainBreadthFirst", BM_PlainBreadthFirst)->Iterations(80000);
        benchmark::RegisterBenchmark("BM_MakeRandomElevationMap", BM_MakeRandomElevationMap)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_BareGeneratorDraws", BM_BareGeneratorDraws)
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// Destroyed in reverse order: the reach figure prints last.
const bench_ratio::Closing kReach("MarkReachableTiles / breadth-first search", "reach", "bfs");
const bench_ratio::Closing kElevation("MakeRandomElevationMap / bare generator draws", "elevation", "draws");

}  // namespace
