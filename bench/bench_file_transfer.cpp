// measures: qfnet
// The library's file service fetching from itself over loopback: one 4 MB file, and 32 such
// files at once, in bytes per second per transfer against the paced ceiling of 8,000 bytes per
// 100 ms (80,000 bytes a second per transfer).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_ratio.h"
#include "child_process.h"
#include "platform/profile.h"
#include "qfnet_exports.h"

namespace {

namespace stdfs = std::filesystem;

constexpr std::size_t kFileBytes = 4u << 20;
constexpr double kCeilingBytesPerSecond = 80000.0;
constexpr int kSlots = 32;

std::atomic<int> finished{0};
std::atomic<int> failed{0};

std::int32_t OnFetch(std::int32_t code, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                     std::int32_t) {
    if (code == 10) ++finished;
    if (code == 11) ++failed;
    return 0;
}

std::int32_t OnServe(std::int32_t, const char*, std::int32_t, const char*, std::int32_t) {
    return 0;
}

// Serving and fetching each take a slot, so the served side is a process of its own, made afresh
// for every batch so that both sides start with 32 free slots.
struct Service {
    stdfs::path root;
    std::vector<NetPlayer> players = std::vector<NetPlayer>(64);

    Service() {
        root = stdfs::temp_directory_path() / ("bench_xfer_" + std::to_string(::getpid()));
        stdfs::create_directories(root / "config/Quill Fen");
        stdfs::create_directories(root / "served");
        std::ofstream(root / "config/Quill Fen/QFNET.ini", std::ios::binary)
            << "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\n";
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        platform::profile::ForgetCache();
        std::mt19937 random(3);
        std::string bytes(kFileBytes, '\0');
        for (char& c : bytes) c = char(random());
        for (int i = 0; i < kSlots; ++i)
            std::ofstream(root / "served" / ("part" + std::to_string(i) + ".dat"), std::ios::binary) << bytes;
    }
    ~Service() { stdfs::remove_all(root); }

    // A serving process; its port, and its id in pid.
    std::int32_t StartServer(pid_t& pid) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) std::abort();
        const pid_t parent = ::getpid();
        pid = ::fork();
        if (pid == 0) {
            bench_child::EndWithParent(parent);
            ::close(pipeEnds[0]);
            QFNInit(1, players.data(), std::int32_t(players.size()));
            std::int32_t port = -1;
            if (QFNAcceptFileReqs(2, 1, (root / "served").c_str(), &port, OnServe) != 0) port = -1;
            if (::write(pipeEnds[1], &port, sizeof port) != sizeof port) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(pipeEnds[1]);
        std::int32_t port = -1;
        if (::read(pipeEnds[0], &port, sizeof port) != sizeof port || port <= 0) std::abort();
        ::close(pipeEnds[0]);
        return port;
    }

    // Fetches n files at once into a fresh folder; the seconds until the last one is in.
    double Fetch(int n) {
        pid_t server = 0;
        const std::int32_t port = StartServer(server);
        QFNInit(1, players.data(), std::int32_t(players.size()));
        const stdfs::path target = root / ("target" + std::to_string(n));
        stdfs::remove_all(target);
        stdfs::create_directories(target);
        finished = 0;
        failed = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i)
            if (QFNRequestFile(2, ("part" + std::to_string(i) + ".dat").c_str(), target.c_str(), "127.0.0.1",
                               port, OnFetch, i) < 0)
                std::abort();
        while (finished + failed < n) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ::kill(server, SIGKILL);
        ::waitpid(server, nullptr, 0);
        if (failed > 0) std::abort();
        return seconds;
    }
};

Service& TheService() {
    static Service service;
    return service;
}

void Run(benchmark::State& state, int n) {
    Service& service = TheService();
    double seconds = 0;
    for (auto _ : state) {
        const double took = service.Fetch(n);
        state.SetIterationTime(took);
        seconds += took;
    }
    const double perTransfer = double(kFileBytes) * double(state.iterations()) / seconds;
    state.SetBytesProcessed(std::int64_t(kFileBytes) * n * state.iterations());
    state.counters["per_transfer_Bps"] = perTransfer;
    state.counters["of_ceiling"] = perTransfer / kCeilingBytesPerSecond;
    // The closing figure is the slower of the two cases.
    const double before = bench_ratio::Get("of_ceiling");
    const double now = perTransfer / kCeilingBytesPerSecond;
    bench_ratio::Record("of_ceiling", before > 0 ? std::min(before, now) : now);
}

void BM_OneTransfer(benchmark::State& state) {
    Run(state, 1);
}
void BM_ThirtyTwoTransfers(benchmark::State& state) {
    Run(state, kSlots);
}

// Each transfer takes about 4 MB / 80,000 B/s = 52 s, so one iteration each is plenty.
BENCHMARK(BM_OneTransfer)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ThirtyTwoTransfers)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

const bench_ratio::ClosingFigure kClosing("slowest transfer against the paced ceiling", "of_ceiling", "x");

}  // namespace
