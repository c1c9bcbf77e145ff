// measures: platform
// Idle figures: starts the real client (headless backend, music on) and the game server, leaves
// both alone (the server with 16 connected callers who say nothing) and prints the share of one core each
// used, from the nanoseconds /proc gives: the client at its title once the title's text has slid in, then at
// the main menu it goes to by itself, and on the world map once a new vessa is incarnated there. Not a speed
// test: an idle program should sleep. BENCH_IDLE_GAME names another game folder (an older build's, to
// compare). The last line is the worst client figure against 1%.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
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

// The title's items slide in for 5 s; at 13 s the title gives way to the main menu, whose rows
// are in place and have sounded 2 s later.
constexpr int kTitleFromMs = 6000;
constexpr int kTitleToMs = 12500;
constexpr int kMenuFromMs = 17000;
constexpr int kMenuToMs = 27000;
constexpr double kGoalPercent = 1.0;
// The server is measured with this many callers connected and saying nothing.
constexpr int kIdleCallers = 16;
constexpr int kConnectRounds = 100;
constexpr int kConnectWaitMs = 100;

// Connections to the server's port held open until the object goes; fewer when it never listened.
class IdleCallers {
public:
    IdleCallers(int port, int count) {
        for (int round = 0; round < kConnectRounds && int(fds_.size()) < count;) {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(std::uint16_t(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                fds_.push_back(fd);
                continue;
            }
            close(fd);
            ++round;
            std::this_thread::sleep_for(std::chrono::milliseconds(kConnectWaitMs));
        }
    }
    ~IdleCallers() {
        for (int fd : fds_) close(fd);
    }
    int Count() const { return int(fds_.size()); }

private:
    std::vector<int> fds_;
};

fs::path GameFolder() {
    if (const char* other = std::getenv("BENCH_IDLE_GAME")) return other;
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
}

void SleepUntil(std::chrono::steady_clock::time_point start, int ms) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
}

// Share of one core between two readings of ProcessCpuNs taken wallMs apart.
double CpuPercent(std::int64_t before, std::int64_t after, int wallMs) {
    if (before < 0 || after < 0) return -1;
    return double(after - before) * 100.0 / (double(wallMs) * 1e6);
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
        double title = -1, menu = -1, server = -1;
        {
            const int port = FreeTcpPort();
            Child kep((dir / "kep" / "kep").string(), {"/listen=" + std::to_string(port)},
                      (dir / "kep.txt").string(), (dir / "kep").string());
            const IdleCallers callers(port, kIdleCallers);
            state.counters["kep_callers"] = callers.Count();
            const auto start = std::chrono::steady_clock::now();
            Child vessas((GameFolder() / "vessas").string(), {}, (dir / "vessas.txt").string(),
                         GameFolder().string());
            SleepUntil(start, kTitleFromMs);
            std::int64_t clientAt = proc_cpu::ProcessCpuNs(vessas.Pid());
            const std::int64_t serverAt = proc_cpu::ProcessCpuNs(kep.Pid());
            SleepUntil(start, kTitleToMs);
            title = CpuPercent(clientAt, proc_cpu::ProcessCpuNs(vessas.Pid()), kTitleToMs - kTitleFromMs);
            SleepUntil(start, kMenuFromMs);
            clientAt = proc_cpu::ProcessCpuNs(vessas.Pid());
            SleepUntil(start, kMenuToMs);
            menu = CpuPercent(clientAt, proc_cpu::ProcessCpuNs(vessas.Pid()), kMenuToMs - kMenuFromMs);
            server = CpuPercent(serverAt, proc_cpu::ProcessCpuNs(kep.Pid()), kMenuToMs - kTitleFromMs);
        }
        fs::remove_all(dir);
        state.counters["vessas_title_cpu_pct"] = title;
        state.counters["vessas_menu_cpu_pct"] = menu;
        state.counters["kep_cpu_pct"] = server;
        bench_ratio::RecordSample("title", title);
        bench_ratio::RecordSample("menu", menu);
        bench_ratio::RecordSample("kep", server);
        bench_ratio::Record("worst", std::max({bench_ratio::Get("title"), bench_ratio::Get("menu"),
                                               bench_ratio::Get("map")}));
        bench_ratio::Record("goal", kGoalPercent);
    }
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

// The world map: a new vessa made and incarnated the way a player does it (the null backend's input
// script), then left standing there, bobbing, with the map's music playing.
constexpr int kMapWaitMs = 300000;
constexpr int kMapPollMs = 200;
constexpr int kMapSettleMs = 5000;
constexpr int kMapMeasureMs = 10000;
constexpr char kMapScreen[] = "Game mode 6.";

// The script ends there: a last wait would look at its file all along the measure. The client is
// ended as a player's desktop ends it, by SIGTERM.
std::string IncarnationScript() {
    const auto wait = [](const std::string& what) { return "at 0 wait " + what + "\n"; };
    const auto at = [](int ms, const std::string& what) {
        return "at " + std::to_string(ms) + " " + what + "\n";
    };
    const auto screen = [&](int mode) {
        return wait("file trace.txt \"Game mode " + std::to_string(mode) + ".\"");
    };
    return screen(0) + at(400, "click 400 300") + screen(1) + at(1500, "click 250 185") +
           wait("window \"Terminal Emulator\"") + at(400, "click \"Play Game\"") + screen(3) +
           at(1500, "click 230 198") + screen(4) + at(1500, "click 400 300") + screen(5) +
           at(1500, "click 660 540") + wait("window \"Select a name for your new vessa\"") +
           at(400, "click 290 155") + at(600, "text \"Alder\"") + at(900, "click \"OK\"") +
           wait("window \"Review Your PK Choice\"") + at(400, "click \"Yes\"") +
           wait("window \"Ability Points\"") + at(400, "click \"OK\"") +
           wait("window \"Ability Points Not Used\"") + at(400, "click \"Yes\"") +
           wait("window \"Pick New Skin\"") + at(400, "click \"Use This Skin\"") +
           wait("file save/evergreen/savedHeroes/Alder.her \"Alder\"") + at(1500, "click 765 540") +
           wait("window \"Place Yourself On Gaiea!\"") + at(400, "click \"No\"");
}

bool TraceHolds(const fs::path& trace, const std::string& text) {
    std::ifstream in(trace);
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    return all.find(text) != std::string::npos;
}

void BM_IdleWorldMap(benchmark::State& state) {
    for (auto _ : state) {
        fs::path dir = fs::temp_directory_path() / ("bench_idle_map_" + std::to_string(getpid()));
        fs::remove_all(dir);
        const fs::path folder = dir / "client", config = dir / "config";
        fs::create_directories(folder);
        fs::create_directories(config / "Quill Fen");
        fs::create_directories(dir / "kep");
        fs::create_hard_link(GameFolder() / "kep", dir / "kep" / "kep");
        fs::create_symlink(GameFolder() / "libplatform.so", dir / "kep" / "libplatform.so");
        // The program is the client's own; what it writes (saves, its trace) stays in its folder.
        for (const char* program : {"vessas", "libqfnet.so", "libplatform.so", "libplatform_html.so"})
            fs::create_hard_link(GameFolder() / program, folder / program);
        for (const char* shared : {"art", "sfx", "MIDI", "skins", "worlds", "web", "help", "tempsitc.ttf"})
            if (fs::exists(GameFolder() / shared)) fs::create_symlink(GameFolder() / shared, folder / shared);
        std::ofstream(config / "Quill Fen" / "vessas.ini")
            << "[MISC]\nserialNumber=273\n[Debug]\nTraceMask=4\n";
        std::ofstream(config / "Quill Fen" / "QFNET.ini") << "[Network Settings]\nUDP Port=0\n";
        std::ofstream(dir / "input.txt") << IncarnationScript();
        setenv("PLATFORM_BACKEND", "null", 1);
        setenv("PLATFORM_NULL_INPUT", (dir / "input.txt").c_str(), 1);
        setenv("PLATFORM_RANDOM_SEED", "1", 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_HOME", config.c_str(), 1);
        double map = -1;
        {
            const int port = FreeTcpPort();
            Child kep((dir / "kep" / "kep").string(), {"/listen=" + std::to_string(port)},
                      (dir / "kep.txt").string(), (dir / "kep").string());
            std::this_thread::sleep_for(std::chrono::milliseconds(kConnectWaitMs));
            Child vessas((folder / "vessas").string(), {"/connect", "127.0.0.1:" + std::to_string(port)},
                         (dir / "vessas.txt").string(), folder.string());
            bool shown = false;
            for (int waited = 0; waited < kMapWaitMs && !shown; waited += kMapPollMs) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kMapPollMs));
                shown = TraceHolds(folder / "trace.txt", kMapScreen);
            }
            if (shown) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kMapSettleMs));
                const std::int64_t before = proc_cpu::ProcessCpuNs(vessas.Pid());
                std::this_thread::sleep_for(std::chrono::milliseconds(kMapMeasureMs));
                map = CpuPercent(before, proc_cpu::ProcessCpuNs(vessas.Pid()), kMapMeasureMs);
            }
        }
        unsetenv("PLATFORM_NULL_INPUT");
        fs::remove_all(dir);
        state.counters["vessas_map_cpu_pct"] = map;
        bench_ratio::RecordSample("map", map);
        bench_ratio::Record("worst", std::max({bench_ratio::Get("title"), bench_ratio::Get("menu"),
                                               bench_ratio::Get("map")}));
        bench_ratio::Record("goal", kGoalPercent);
    }
}
BENCHMARK(BM_IdleWorldMap)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();

// Objects end in reverse order: the ratio to the goal is printed last.
const bench_ratio::Closing kRatio("idle vessas, worst state against the 1% goal", "worst", "goal");
const bench_ratio::ClosingFigure kMap("idle vessas (headless, world map), share of one core", "map", " %");
const bench_ratio::ClosingFigure kMenu("idle vessas (headless, main menu), share of one core", "menu", " %");
const bench_ratio::ClosingFigure kTitle("idle vessas (headless, title), share of one core", "title", " %");
const bench_ratio::ClosingFigure kServer("idle kep (headless, 16 idle callers), share of one core", "kep",
                                         " %");

}  // namespace
