// measures: vessas_lib
// Loading a large generated quest file (about 5 MB, thousands of records of every kind) into the
// game tables, against a plain read of the same file in the same run: one read into a buffer and
// the lines cut at their CRs per iteration, timed the same way. The last line is the load's time over the
// read's, both in processor time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_ratio.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"

namespace {

constexpr std::size_t kTargetBytes = 5u * 1024 * 1024;

std::string GenerateQuest() {
    std::ostringstream q;
    q << "; generated world\r\n+SPELLS\r\n";
    for (int i = 1; i < kSpellCount; ++i)
        q << i << ", \"Spell " << i << "\", 0, " << i % 8 << ", 0, 0, " << i % 99 << ".0." << i % 50
          << ", 1, 3, 16, 40, 90, 0.2.1, 0, , , , 0." << i % 20 << "\r\n";
    q << "-SPELLS\r\n+MONSTERS\r\n";
    for (int i = 1; i < kMonsterCount; ++i)
        q << i << ", \"Monster " << i << "\", skin" << i % 50 << ", 0, " << i % 8
          << ".wild, 0, 0, 0, 0, 0, 0, " << i % 90 << ", 0, 0, 0, 0, -1, , , -1, \"attack weakest\"\r\n";
    q << "-MONSTERS\r\n+ITEMS\r\n";
    for (int i = 1; i < kItemCount; ++i)
        q << i << ", \"Item number " << i << "\", " << 10 + i % 14 << ", " << i % 30 << ", " << i * 3 << ", "
          << i % 60 << ".0.0.0.0.0.0.0, 0." << i % 13 << ", " << i % 8 << ", " << i % 40 << ", " << i % 40
          << ", 5, 5, 0, 10, \"A described thing, number " << i << ", of no great worth.\", item.wav\r\n";
    q << "-ITEMS\r\n+TROPHIES\r\n";
    for (int i = 1; i < kTrophyCount; ++i)
        q << i << ", \"Trophy " << i << "\", strip, " << i % 16 << ", 20, 50, " << i % 4000 + 1 << "."
          << i % 100 << "-" << i % 100 + 20 << ", 30\r\n";
    q << "-TROPHIES\r\n+TOKENS\r\n";
    for (int i = 1; i < kTokenCount; ++i) q << i << ", \"Token " << i << "\"\r\n";
    q << "-TOKENS\r\n+GROUPS\r\n";
    for (int i = 1; i < kMonsterGroupCount; ++i)
        q << i << ", " << i % 4000 + 1 << ", " << i % 300 + 1 << "\r\n";
    q << "-GROUPS\r\n+LEVELS\r\n";
    for (int c = 1; c <= kClassCount; ++c) {
        q << c * 100 << ", 0, 30, 5, \"Class " << c << "\", 20, " << c % 8
          << "\r\nAUTO_MAX, 30, 1500, 5, 400, 1\r\n";
        for (int l = 1; l < 100; l += 5)
            q << c * 100 + l << ", 0, 0, 0, \"Title " << l << "|Other " << l << "\"\r\n";
    }
    q << "-LEVELS\r\n+TERRAINS\r\n";
    for (int i = 0; i < kTerrainCount; ++i) q << i << ", Terrain" << i << ", 0, 0\r\n";
    q << "-TERRAINS\r\n+ELEMENTS\r\n";
    for (int i = 0; i < kExtraElementCount; ++i) q << i << ", Element" << i << "\r\n";
    q << "-ELEMENTS\r\n+HANDS\r\n";
    for (int i = 0; i < kHandCount; ++i) q << i << ", Hand" << i << ", 50\r\n";
    q << "-HANDS\r\n+EQUIP\r\n";
    for (int i = 0; i < kEquipSlotCount; ++i) q << i << ", Slot" << i << "\r\n";
    q << "-EQUIP\r\n+THEMES\r\n";
    for (int i = 0; i < kSoundThemeCount; ++i)
        q << i << ", theme, loop" << i % 10 << ".wav, 20=a.wav, 30=b.wav\r\n";
    q << "-THEMES\r\n+MAPS\r\n";
    for (int i = 0; i < kMapCount; ++i)
        q << i << ", map" << i << ".jpg, map" << i << ", \"Map " << i << "\", 0x0, 1\r\n";
    q << "-MAPS\r\n+SCENES\r\n";
    for (int scene = 1; q.tellp() < std::streamoff(kTargetBytes); ++scene) {
        q << "SCENE, " << scene << ", glade, , \"Scene " << scene << "\"\r\n";
        q << "N: The wind moves through the trees and something watches from the ferns.\r\n";
        q << "FIGHT, 1, 2, 3\r\nGIVE, T" << scene % 4000 + 1 << "\r\nEND\r\n";
    }
    q << "-SCENES\r\n";
    return q.str();
}

struct World {
    std::filesystem::path root;
    std::string questPath;
    std::size_t bytes = 0;
    std::unique_ptr<GameArena> arena = AllocateGameArena();

    World() {
        root = std::filesystem::temp_directory_path() /
               ("bench_quest_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(root / "worlds" / "bench");
        questPath = (root / "worlds" / "bench" / "quest.txt").string();
        const std::string text = GenerateQuest();
        bytes = text.size();
        std::ofstream(questPath, std::ios::binary) << text;
        BindGameArena(arena.get());
    }
    ~World() {
        BindGameArena(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// Open, size, one read into a buffer of that size, close, and the lines cut at their CRs by memchr
// into a table of views reserved once: the least any loader has to do.
double PlainReadSeconds(const std::string& path, std::string& bytes, std::vector<std::string_view>& lines) {
    const double start = bench_ratio::ThreadCpuSeconds();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    bytes.resize(std::size_t(size));
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    lines.clear();
    for (const char *p = bytes.data(), *end = p + got; p < end;) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', std::size_t(end - p)));
        if (!cr) break;
        lines.emplace_back(p, std::size_t(cr - p));
        p = cr + 1;
    }
    benchmark::DoNotOptimize(lines.data());
    benchmark::DoNotOptimize(bytes.data());
    benchmark::DoNotOptimize(got);
    return bench_ratio::ThreadCpuSeconds() - start;
}

void BM_QuestLoad(benchmark::State& state) {
    World& world = TheWorld();
    double load = 0;
    for (auto _ : state) {
        const double start = bench_ratio::ThreadCpuSeconds();
        benchmark::DoNotOptimize(LoadQuestFile(world.questPath));
        const double seconds = bench_ratio::ThreadCpuSeconds() - start;
        load += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(std::int64_t(world.bytes) * state.iterations());
    state.counters["quest_bytes"] = double(world.bytes);
    bench_ratio::RecordSample("load", load / double(state.iterations()));
}

// Timed like the load, in its own loop: a read squeezed between loads would pay for the caches
// the load emptied, and flatter the ratio.
void BM_PlainRead(benchmark::State& state) {
    World& world = TheWorld();
    double read = 0;
    // The buffer and the table are made once, as a loader that knows the file's size would.
    std::string bytes;
    std::vector<std::string_view> lines;
    bytes.reserve(world.bytes);
    lines.reserve(world.bytes / 16);
    for (auto _ : state) {
        const double seconds = PlainReadSeconds(world.questPath, bytes, lines);
        read += seconds;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(std::int64_t(world.bytes) * state.iterations());
    bench_ratio::RecordSample("read", read / double(state.iterations()));
}

// Alternating rounds of about 0.1 s, each side's figure the median of its rounds.
constexpr int kRounds = 7;
const bool kRegistered = [] {
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("BM_QuestLoad", BM_QuestLoad)
            ->Iterations(12)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PlainRead", BM_PlainRead)
            ->Iterations(60)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

const bench_ratio::Closing kClosing("quest load against a plain read and line split of the same file", "load",
                                    "read");

}  // namespace
