// measures: platform
// Idle figures: starts the real client (headless backend, at its title) and the game server, leaves
// both alone for 10 s and prints the share of one core each used, from /proc. Not a speed test: an
// idle program should sleep. The last line is the client's figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_ratio.h"
#include "child_process.h"
#include "proc_cpu.h"

namespace {

using bench_child::Child;
using bench_child::FreeTcpPort;

namespace fs = std::filesystem;

constexpr int kSettleMs = 3000;
constexpr int kIdleMs = 10000;

fs::path GameFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
}

double CpuPercent(double before, double after) {
    if (before < 0 || after < 0) return -1;
    return (after - before) * 100.0 * 1000.0 / kIdleMs;
}

void BM_IdleCpu(benchmark::State& state) {
    for (auto _ : state) {
        fs::path dir = fs::temp_directory_path() / ("bench_idle_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "kep");
        fs::create_directories(dir / "config");
        fs::create_hard_link(GameFolder() / "kep", dir / "kep" / "kep");
        fs::create_symlink(GameFolder() / "libplatform.so", dir / "kep" / "libplatform.so");
        std::ofstream(dir / "kep" / "preferences.ini") << "[options]\ndiscIdle=0\nautoBanish=0\n";
        setenv("PLATFORM_BACKEND", "null", 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        double client = -1, server = -1;
        {
            Child kep((dir / "kep" / "kep").string(), {"/listen=" + std::to_string(FreeTcpPort())},
                      (dir / "kep.txt").string(), (dir / "kep").string());
            Child vessas((GameFolder() / "vessas").string(), {}, (dir / "vessas.txt").string(),
                         GameFolder().string());
            std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
            const double clientBefore = proc_cpu::ProcessCpuSeconds(vessas.Pid());
            const double serverBefore = proc_cpu::ProcessCpuSeconds(kep.Pid());
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
            client = CpuPercent(clientBefore, proc_cpu::ProcessCpuSeconds(vessas.Pid()));
            server = CpuPercent(serverBefore, proc_cpu::ProcessCpuSeconds(kep.Pid()));
        }
        fs::remove_all(dir);
        state.counters["vessas_cpu_pct"] = client;
        state.counters["kep_cpu_pct"] = server;
        bench_ratio::Record("vessas", client);
        bench_ratio::Record("kep", server);
    }
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Objects end in reverse order: the client's figure is printed last.
const bench_ratio::ClosingFigure kClient("idle vessas (headless, title), share of one core", "vessas", " %");
const bench_ratio::ClosingFigure kServer("idle kep, share of one core", "kep", " %");

}  // namespace
