// measures: vessas_lib
// Arrivals writing "lastIncarnationName" and "lastSeen" into the known-players store's group files of
// 2,000 sections each, against plain profile reads of the same files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench_ratio.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "session/known_players.h"
#include "session/session_services.h"

namespace {

// Times batches of 1,000 arrivals, each writing two values through WriteSerNumInfo, against plain
// reads of the same two values for the same serials. PrepareStore lays out the group files once
// per process, and SerialOf yields only serials it put there, so the writes meet existing
// sections.
constexpr int kSectionsPerGroup = 2000;
constexpr int kGroups = 256;
constexpr int kArrivals = 1000;

// A program folder whose groups hold 2,000 sections each, made once.
void PrepareStore() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    std::string dir = (std::filesystem::temp_directory_path() / "bench_sernum_store").string();
    // Clears what an earlier process wrote, so each one starts from identical files.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/sernums");
    platform::fs::SetCurrentFolder(dir);
    for (int g = 0; g < 8; ++g) {
        std::string text;
        for (int i = 0; i < kSectionsPerGroup; ++i) {
            // Stepping by 256 keeps a file's serials in one group: g = 2 and i = 3 give 3 * 256 +
            // 2 + 1 = 771. The added 1 keeps serial 0 out.
            std::uint32_t serial = std::uint32_t(i) * kGroups + std::uint32_t(g) + 1;
            text += "[" + SerNumSection(serial) + "]\r\nlastIncarnationName=Vessa" + std::to_string(i) +
                    "\r\nlastSeen=Sat Dec 19 05:00:00 2026\r\n";
        }
        platform::fs::WriteAllAtomic(SerNumFile(std::uint32_t(g) + 1), text);
    }
}

// Arrival 10 becomes 10 * 256 + 2 + 1 = 2563. The 8 must match the number of groups PrepareStore
// writes, or some serials would have no section. With 1,000 arrivals no serial repeats, and each
// file gets 125.
std::uint32_t SerialOf(int arrival) {
    return std::uint32_t(arrival % kSectionsPerGroup) * kGroups + std::uint32_t(arrival % 8) + 1;
}

void BM_Arrivals(benchmark::State& state) {
    PrepareStore();
    bench_ratio::CpuLoopTimer timer("arrivals");
    for (auto _ : state) {
        for (int a = 0; a < kArrivals; ++a) {
            WriteSerNumInfo(SerialOf(a), "lastIncarnationName", "Arrived");
            WriteSerNumInfo(SerialOf(a), "lastSeen", "Sat Dec 19 06:00:00 2026");
        }
    }
    timer.Stop(std::int64_t(state.iterations()));
}
BENCHMARK(BM_Arrivals)->Unit(benchmark::kMillisecond);

void BM_PlainReads(benchmark::State& state) {
    PrepareStore();
    bench_ratio::CpuLoopTimer timer("reads");
    for (auto _ : state) {
        for (int a = 0; a < kArrivals; ++a) {
            std::uint32_t serial = SerialOf(a);
            benchmark::DoNotOptimize(platform::profile::GetString(
                SerNumSection(serial), "lastIncarnationName", "", SerNumFile(serial)));
            benchmark::DoNotOptimize(
                platform::profile::GetString(SerNumSection(serial), "lastSeen", "", SerNumFile(serial)));
        }
    }
    timer.Stop(std::int64_t(state.iterations()));
}
BENCHMARK(BM_PlainReads)->Unit(benchmark::kMillisecond);

// Both figures cover a batch of the same size with two accesses per arrival, so their ratio needs
// no scaling.
const bench_ratio::Closing kClosing("arrivals against plain reads of the same files", "arrivals", "reads");

}  // namespace
