// measures: platform
// Profile reads: 2,500 key reads of a 200-key file, served by the parse cache against parsed
// afresh for every read. The pattern for later benchmarks: a fixture made once outside the timed
// loop, one case per figure, items per second reported.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "platform/profile.h"

namespace {

constexpr int kKeys = 200;
constexpr int kReads = 2500;
constexpr const char* kSection = "Table";

// A temporary .ini of kKeys keys, removed at exit.
class ProfileFixture {
public:
    ProfileFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        path_ = folder_ + "/table.ini";
        std::ofstream out(path_, std::ios::binary);
        out << "; generated\r\n[Other]\r\nx=1\r\n[" << kSection << "]\r\n";
        for (int i = 0; i < kKeys; ++i) {
            keys_.push_back("entry" + std::to_string(i));
            out << keys_.back() << " = " << i * 37 << "\r\n";
        }
    }
    ~ProfileFixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& Path() const { return path_; }
    const std::string& Key(int i) const { return keys_[std::size_t(i % kKeys)]; }

private:
    std::string folder_;
    std::string path_;
    std::vector<std::string> keys_;
};

const ProfileFixture& Fixture() {
    static ProfileFixture fixture;
    return fixture;
}

void BM_ProfileReadsCached(benchmark::State& state) {
    const ProfileFixture& f = Fixture();
    platform::profile::ForgetCache();
    bench_ratio::LoopTimer timer("cached");
    for (auto _ : state) {
        for (int i = 0; i < kReads; ++i)
            benchmark::DoNotOptimize(platform::profile::GetInt(kSection, f.Key(i), 0, f.Path()));
    }
    timer.Stop(std::int64_t(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_ProfileReadsCached)->Unit(benchmark::kMillisecond);

void BM_ProfileReadsUncached(benchmark::State& state) {
    const ProfileFixture& f = Fixture();
    bench_ratio::LoopTimer timer("uncached");
    for (auto _ : state) {
        for (int i = 0; i < kReads; ++i) {
            platform::profile::ForgetCache();
            benchmark::DoNotOptimize(platform::profile::GetInt(kSection, f.Key(i), 0, f.Path()));
        }
    }
    timer.Stop(std::int64_t(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_ProfileReadsUncached)->Unit(benchmark::kMillisecond);

// How much the cache saves: the uncached reads' time over the cached ones'.
const bench_ratio::Closing kClosing("profile reads parsed afresh against cached", "uncached", "cached");

}  // namespace
