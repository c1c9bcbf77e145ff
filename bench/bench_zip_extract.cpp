// measures: qfnet
// Extracting a 50 MB world archive made by "zip -9", against "unzip -q" of the same archive.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "services/zip_extract.h"

namespace {

namespace stdfs = std::filesystem;

// Files stop growing at the first word past 512 KiB, so 99 of them stay just under this total and
// the loop in World writes 100.
constexpr std::size_t kWorldBytes = 50u << 20;
constexpr std::size_t kFileBytes = 512u << 10;
// The 64-bit operand comes first because 2 << 30 is 2,147,483,648, one more than a 32-bit int
// holds. The cap is about forty times the data, so extraction should not reach it.
constexpr std::int64_t kCapBytes = std::int64_t{2} << 30;

struct World {
    stdfs::path root;
    std::string archive;

    World() {
        root = stdfs::temp_directory_path() / ("bench_zip_" + std::to_string(::getpid()));
        stdfs::create_directories(root / "world/maps");
        // A fixed seed gives the same text on every run, so results from different runs can be
        // compared.
        std::mt19937 random(7);
        // Text-like content so that deflate has work to do, as it has with maps and scripts.
        const char* words[] = {"tile", "wall", "door", "monster", "gold", "quest", "river", "tree"};
        for (std::size_t written = 0, n = 0; written < kWorldBytes; ++n) {
            // The stream is scoped to one pass of the loop, so its destructor has flushed and
            // closed the file before zip reads it.
            std::ofstream out(root / "world/maps" / ("map" + std::to_string(n) + ".txt"), std::ios::binary);
            std::string text;
            while (text.size() < kFileBytes) {
                text += words[random() % 8];
                text += ' ';
                text += std::to_string(random() % 1000);
                text += (random() % 8 == 0) ? '\n' : ' ';
            }
            out << text;
            written += text.size();
        }
        archive = (root / "world.zip").string();
        // Changing into root first makes zip store relative names such as world/maps/map0.txt,
        // which then unpack below whichever target is given.
        std::string command = "cd " + root.string() + " && zip -q -9 -r world.zip world";
        if (std::system(command.c_str()) != 0) std::abort();
    }
    ~World() { stdfs::remove_all(root); }
};

// Built on the first call and shared by both benchmarks, so they read the same archive and the
// slow setup stays outside their timed loops. Its destructor runs at normal exit and also removes
// the "ours" and "theirs" folders, which lie under root.
World& TheWorld() {
    static World world;
    return world;
}

void BM_QFNZipExtract(benchmark::State& state) {
    World& world = TheWorld();
    const stdfs::path target = world.root / "ours";
    double seconds = 0;
    for (auto _ : state) {
        // Emptying the target is kept out of the measurement, and every pass then creates new
        // files instead of overwriting old ones.
        state.PauseTiming();
        stdfs::remove_all(target);
        stdfs::create_directories(target);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::vector<qfnet::ZipProblem> problems;
        if (qfnet::ExtractZip(world.archive, target.string(), problems, kCapBytes) != qfnet::kZipOk) {
            state.SkipWithError("extraction failed");
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Records the mean wall seconds per pass, under the label that kClosing uses to pair it with
    // "unzip".
    bench_ratio::Record("ours", seconds / double(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWorldBytes));
}
BENCHMARK(BM_QFNZipExtract)->Unit(benchmark::kMillisecond);

void BM_UnzipQuiet(benchmark::State& state) {
    World& world = TheWorld();
    const stdfs::path target = world.root / "theirs";
    // With -o unzip overwrites without asking, so it cannot stop at a prompt. It creates the -d
    // folder itself, so this loop only removes it.
    const std::string command = "unzip -q -o " + world.archive + " -d " + target.string();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stdfs::remove_all(target);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    bench_ratio::Record("unzip", seconds / double(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWorldBytes));
}
BENCHMARK(BM_UnzipQuiet)->Unit(benchmark::kMillisecond);

// Wall time: unzip runs as a child process.
const bench_ratio::Closing kClosing("extraction against unzip -q of the same archive", "ours", "unzip");

}  // namespace
