// measures: vessas_lib
// The diary's page listing (what LoadList fills the list from) and the prune keep-list over 10,000
// and 50,000 BIO pages, against a plain listing of the same folder in the same run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_ratio.h"
#include "community/diary_pages.h"
#include "community/vessa_diary_dlg.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {

namespace stdfs = std::filesystem;

// A program folder with n pages, a tenth of them buddies and a tenth with notes.
struct Folder {
    stdfs::path root;
    explicit Folder(int n) {
        // The process id keeps two runs at the same time apart, and n lets the small and the large
        // folder exist side by side.
        root = stdfs::temp_directory_path() /
               ("bench_diary_" + std::to_string(::getpid()) + "_" + std::to_string(n));
        stdfs::create_directories(root / "BIO");
        for (int i = 0; i < n; ++i) {
            char name[64];
            // The id is eight hex digits, so page 10 is named 0010000A-Player10.ini.
            std::snprintf(name, sizeof name, "%08X-Player%d.ini", 0x100000 + i, i);
            std::ofstream page(root / "BIO" / name, std::ios::binary);
            // The % binds before the outer +, so the times spread over 100,000 seconds: for i =
            // 3000, 111000 % 100000 gives 1600011000. The largest sum still fits a 32-bit int.
            page << "[BIO]\r\nname=Player" << i << "\r\nlastEncountered=" << 1600000000 + i * 37 % 100000
                 << "\r\n";
            if (i % 10 == 0) page << "buddyID=3\r\n";
            // Remainder 5 never meets the buddies' remainder 0, so no page is both. Page 5 gets
            // its notes in 00100005.txt, the same id without the player name.
            if (i % 10 == 5) {
                char notes[32];
                std::snprintf(notes, sizeof notes, "%08X.txt", 0x100000 + i);
                std::ofstream(root / "BIO" / notes, std::ios::binary) << "met at the ford";
            }
        }
    }
    ~Folder() { stdfs::remove_all(root); }
};

Folder& FolderOf(int n) {
    // Each folder is built once, on first request, and shared by all three benchmarks. Since a
    // filled slot is never rebuilt, the benchmarks must keep to one size up to 10,000 and one
    // above it.
    static std::unique_ptr<Folder> small, large;
    std::unique_ptr<Folder>& slot = n <= 10000 ? small : large;
    if (!slot) slot = std::make_unique<Folder>(n);
    // The listings name BIO by a relative path, which is the same text for both folders. So the
    // current folder has to be switched, and cached listings dropped, before each benchmark.
    platform::fs::SetCurrentFolder(slot->root.string());
    platform::path::ForgetCachedListings();
    return *slot;
}

void BM_PlainListing(benchmark::State& state) {
    FolderOf(int(state.range(0)));
    bench_ratio::CpuLoopTimer timer("plain" + std::to_string(state.range(0)));
    for (auto _ : state) {
        // Without this inside the loop, later passes could be answered from the cache instead of
        // the disk. The other two benchmarks do the same, so the figures stay comparable.
        platform::path::ForgetCachedListings();
        benchmark::DoNotOptimize(platform::path::List("BIO\\*.*").size());
    }
    timer.Stop(std::int64_t(state.iterations()));
}

void BM_DiaryPageList(benchmark::State& state) {
    FolderOf(int(state.range(0)));
    bench_ratio::CpuLoopTimer timer("pages" + std::to_string(state.range(0)));
    for (auto _ : state) {
        platform::path::ForgetCachedListings();
        benchmark::DoNotOptimize(ListDiaryPages().size());
    }
    timer.Stop(std::int64_t(state.iterations()));
}

void BM_BuildPruneKeepList(benchmark::State& state) {
    FolderOf(int(state.range(0)));
    auto keep = std::make_unique<PruneKeepList>();
    for (auto _ : state) {
        platform::path::ForgetCachedListings();
        BuildPruneKeepList(*keep);
        benchmark::DoNotOptimize(keep->count);
    }
}

BENCHMARK(BM_PlainListing)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiaryPageList)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPruneKeepList)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The names are built from a word and the argument, as in "pages" + "50000". Changing the large
// size means changing them here too.
const bench_ratio::Closing kClosing("page listing of 50,000 pages against a plain listing", "pages50000",
                                    "plain50000");

}  // namespace
