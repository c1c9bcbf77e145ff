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
#include "proc_cpu.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSettleMs = 3000;
constexpr int kIdleMs = 10000;
constexpr int kStopWaitRounds = 500;
constexpr int kStopWaitStepMs = 10;

class Child {
public:
    Child(const std::string& exe, const std::vector<std::string>& args, const std::string& folder,
          const std::string& out) {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) _exit(126);
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> argv{const_cast<char*>(exe.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < kStopWaitRounds && waitpid(pid_, &status, WNOHANG) != pid_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(kStopWaitStepMs));
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, WNOHANG);
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

fs::path GameFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
}

int FreeTcpPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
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
                      (dir / "kep").string(), (dir / "kep.txt").string());
            Child vessas((GameFolder() / "vessas").string(), {}, GameFolder().string(),
                         (dir / "vessas.txt").string());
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
