// measures: kep_lib
// Load on the relay: N clients on loopback (16, 64, 128) each sending chat-sized lines to everyone.
// Reports relayed (delivered) lines per second, the 99th-percentile delivery latency and the
// server's processor time (user + system, from /proc) per delivered line for kep, then the same
// load against ngircd (PRIVMSG to one channel, the same fan-out) in the same run, and the ratios.
// A paced load shows equal rates whatever the relay costs, so the processor time is the fair
// figure. Each size runs three times and the median is kept. Clients are paced below kep's flood
// limit (100 lines in 2 s); the last case saturates it: 128 clients at 45 lines/s each. ngircd's
// clients take relaxed flood protection as operators and MaxPenaltyTime = 0 keeps it from holding
// bursts back. Traffic stays on 127.0.0.0/8. The last line is kep's processor time per line over
// ngircd's in the saturating case.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
using Clock = std::chrono::steady_clock;

constexpr int kLinesPerClient = 60;
constexpr int kPacedLinesPerSecond = 40;       // 80 in any 2 s: under kep's flood limit
constexpr int kSaturatingLinesPerSecond = 45;  // 90 in any 2 s: just under it
constexpr int kRunsPerCase = 3;
constexpr int kPayloadBytes = 80;
constexpr int kClientsPerAddress = 4;  // kep allows five connections per address
constexpr int kStartWaitMs = 10000;
constexpr int kDrainQuietMs = 1500;
constexpr int kReadChunk = 65536;
constexpr int kPollStepMs = 1;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Result {
    double linesPerSecond = 0;
    double p99Us = 0;
    long delivered = 0;
    long expected = 0;
    double cpuUsPerLine = 0;
};

using proc_cpu::ProcessCpuSeconds;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Connect(int index, int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7F000000u | std::uint32_t(10 + index / kClientsPerAddress));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += std::size_t(n);
    }
}

// Reads lines from fd (bounded wait) until one contains text.
bool WaitForText(int fd, const std::string& text, std::string& pending, int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (pending.find(text) != std::string::npos) return true;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char chunk[4096];
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        pending.append(chunk, std::size_t(n));
    }
    return pending.find(text) != std::string::npos;
}

// The line each client sends: a marker with the send time, padded to chat size.
std::string Payload(int client, int seq) {
    std::string p =
        "T=" + std::to_string(NowNs()) + ";c=" + std::to_string(client) + ";s=" + std::to_string(seq) + ";";
    p.resize(kPayloadBytes, 'x');
    return p;
}

using Framer = std::string (*)(const std::string& payload);

Result RunLoad(const std::vector<int>& fds, Framer frame, int linesPerSecond, pid_t server) {
    const double cpuBefore = ProcessCpuSeconds(server);
    const int n = int(fds.size());
    std::vector<std::string> pending(fds.size());
    std::vector<std::int64_t> latencies;
    latencies.reserve(std::size_t(n) * kLinesPerClient * std::size_t(n - 1));
    std::vector<pollfd> polls;
    for (int fd : fds) polls.push_back(pollfd{fd, POLLIN, 0});
    const auto interval = std::chrono::nanoseconds(1000000000LL / linesPerSecond);
    const auto start = Clock::now();
    auto lastData = start;
    int sentRounds = 0;
    char chunk[kReadChunk];
    for (;;) {
        auto now = Clock::now();
        // Each round, every client sends one line; rounds follow the pace.
        while (sentRounds < kLinesPerClient && now >= start + interval * sentRounds) {
            for (int c = 0; c < n; ++c) SendAll(fds[std::size_t(c)], frame(Payload(c, sentRounds)));
            ++sentRounds;
        }
        if (sentRounds >= kLinesPerClient && now - lastData > std::chrono::milliseconds(kDrainQuietMs)) break;
        if (poll(polls.data(), polls.size(), kPollStepMs) <= 0) continue;
        std::int64_t receivedAt = NowNs();
        for (std::size_t i = 0; i < polls.size(); ++i) {
            if (!(polls[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t got = recv(fds[i], chunk, sizeof chunk, 0);
            if (got <= 0) {
                polls[i].fd = -1;
                continue;
            }
            lastData = Clock::now();
            pending[i].append(chunk, std::size_t(got));
            std::size_t at = 0;
            for (;;) {
                std::size_t mark = pending[i].find("T=", at);
                if (mark == std::string::npos) break;
                std::size_t semi = pending[i].find(';', mark);
                if (semi == std::string::npos) break;
                latencies.push_back(receivedAt - std::strtoll(pending[i].c_str() + mark + 2, nullptr, 10));
                at = semi;
            }
            // Keep only an unfinished marker.
            std::size_t keep = pending[i].rfind("T=");
            if (keep != std::string::npos && pending[i].find(';', keep) == std::string::npos)
                pending[i].erase(0, keep);
            else
                pending[i].clear();
        }
    }
    Result r;
    const double cpuAfter = ProcessCpuSeconds(server);
    r.delivered = long(latencies.size());
    if (cpuBefore >= 0 && cpuAfter >= 0 && r.delivered > 0)
        r.cpuUsPerLine = (cpuAfter - cpuBefore) * 1e6 / double(r.delivered);
    r.expected = long(n) * kLinesPerClient * (n - 1);
    double seconds = std::chrono::duration<double>(lastData - start).count();
    r.linesPerSecond = seconds > 0 ? r.delivered / seconds : 0;
    if (!latencies.empty()) {
        std::size_t k = std::min(latencies.size() - 1, latencies.size() * 99 / 100);
        std::nth_element(latencies.begin(), latencies.begin() + long(k), latencies.end());
        r.p99Us = latencies[k] / 1000.0;
    }
    return r;
}

std::string KepFrame(const std::string& payload) {
    return ":QF101" + payload + "00\r";
}
std::string IrcFrame(const std::string& payload) {
    return "PRIVMSG #bench :" + payload + "\r\n";
}

fs::path GameFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
}

Result RunKep(int clients, int linesPerSecond, const fs::path& dir) {
    fs::create_hard_link(GameFolder() / "kep", dir / "kep");
    fs::create_symlink(GameFolder() / "libplatform.so", dir / "libplatform.so");
    std::ofstream(dir / "preferences.ini") << "[options]\ndiscIdle=0\nautoBanish=0\n";
    setenv("PLATFORM_BACKEND", "null", 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    int port = FreeTcpPort();
    Child kep((dir / "kep").string(), {"/listen=" + std::to_string(port)}, (dir / "kep.txt").string());
    for (int i = 0;
         i < kStartWaitMs / 10 && ReadFile((dir / "kep.txt").string()).find("Listening") == std::string::npos;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<int> fds;
    for (int c = 0; c < clients; ++c) fds.push_back(Connect(c, port));
    // Every client has its slot once the server has logged them all.
    for (int i = 0; i < kStartWaitMs / 10; ++i) {
        std::string log = ReadFile((dir / "kep.txt").string());
        std::size_t count = 0;
        for (std::size_t at = 0; (at = log.find("Connect from client", at)) != std::string::npos; ++at)
            ++count;
        if (int(count) >= clients) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Result r = RunLoad(fds, KepFrame, linesPerSecond, kep.Pid());
    for (int fd : fds) close(fd);
    return r;
}

Result RunNgircd(int clients, int linesPerSecond, const fs::path& dir) {
    int port = FreeTcpPort();
    fs::path conf = dir / "ngircd.conf";
    std::ofstream(dir / "motd") << "bench\n";
    std::ofstream(conf)
        << "[Global]\nName = bench.local\nInfo = bench\nListen = 127.0.0.1\nPorts = " << port
        << "\nPidFile = " << (dir / "ngircd.pid").string() << "\nMotdFile = " << (dir / "motd").string()
        << "\n[Limits]\nMaxConnectionsIP = 0\nMaxJoins = 0\nMaxNickLength = 20\nPingTimeout = 300\n"
        << "MaxPenaltyTime = 0\n"
        << "[Options]\nPAM = no\nIdent = no\nDNS = no\n[Operator]\nName = bench\nPassword = bench\n";
    Child ircd("/usr/sbin/ngircd", {"-n", "-f", conf.string()}, (dir / "ngircd.txt").string());
    std::vector<int> fds;
    for (int c = 0; c < clients; ++c) {
        int fd = -1;
        for (int tries = 0; tries < 200 && fd < 0; ++tries) {
            fd = Connect(c, port);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (fd < 0) break;
        std::string nick = "b" + std::to_string(c);
        SendAll(fd, "NICK " + nick + "\r\nUSER " + nick + " 0 * :bench\r\n");
        fds.push_back(fd);
    }
    // Registration of all clients runs at once; each then becomes operator and joins.
    std::vector<std::string> pending(fds.size());
    for (std::size_t c = 0; c < fds.size(); ++c) {
        WaitForText(fds[c], " 001 ", pending[c], kStartWaitMs);
        std::string nick = "b" + std::to_string(c);
        SendAll(fds[c], "OPER bench bench\r\nMODE " + nick + " +F\r\nJOIN #bench\r\n");
    }
    for (std::size_t c = 0; c < fds.size(); ++c) WaitForText(fds[c], " 366 ", pending[c], kStartWaitMs);
    // Let the join notices of later clients arrive before measuring.
    for (int fd : fds) {
        std::string pending;
        WaitForText(fd, "never", pending, 50);
    }
    Result r =
        fds.size() == std::size_t(clients) ? RunLoad(fds, IrcFrame, linesPerSecond, ircd.Pid()) : Result{};
    for (int fd : fds) close(fd);
    return r;
}

// The run whose processor time per line is the median of the three.
Result Median(std::vector<Result> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Result& a, const Result& b) { return a.cpuUsPerLine < b.cpuUsPerLine; });
    return runs[runs.size() / 2];
}

void BM_RelayLoad(benchmark::State& state) {
    const int clients = int(state.range(0));
    const int rate = int(state.range(1));
    for (auto _ : state) {
        std::vector<Result> keps, ircs;
        for (int run = 0; run < kRunsPerCase; ++run) {
            fs::path dir = fs::temp_directory_path() / ("bench_relay_" + std::to_string(getpid()) + "_" +
                                                        std::to_string(clients) + "_" + std::to_string(run));
            fs::remove_all(dir);
            fs::create_directories(dir / "kep");
            fs::create_directories(dir / "ircd");
            keps.push_back(RunKep(clients, rate, dir / "kep"));
            ircs.push_back(RunNgircd(clients, rate, dir / "ircd"));
            fs::remove_all(dir);
        }
        const Result kep = Median(keps);
        const Result irc = Median(ircs);
        state.counters["kep_lines_per_s"] = kep.linesPerSecond;
        state.counters["kep_p99_us"] = kep.p99Us;
        state.counters["kep_cpu_us_per_line"] = kep.cpuUsPerLine;
        state.counters["kep_delivered_pct"] = kep.expected ? 100.0 * kep.delivered / kep.expected : 0;
        state.counters["ngircd_lines_per_s"] = irc.linesPerSecond;
        state.counters["ngircd_p99_us"] = irc.p99Us;
        state.counters["ngircd_cpu_us_per_line"] = irc.cpuUsPerLine;
        state.counters["ngircd_delivered_pct"] = irc.expected ? 100.0 * irc.delivered / irc.expected : 0;
        state.counters["rate_ratio_kep_to_ngircd"] =
            irc.linesPerSecond > 0 ? kep.linesPerSecond / irc.linesPerSecond : 0;
        state.counters["p99_ratio_kep_to_ngircd"] = irc.p99Us > 0 ? kep.p99Us / irc.p99Us : 0;
        state.counters["cpu_ratio_kep_to_ngircd"] =
            irc.cpuUsPerLine > 0 ? kep.cpuUsPerLine / irc.cpuUsPerLine : 0;
        if (rate == kSaturatingLinesPerSecond) {
            bench_ratio::Record("kep_cpu", kep.cpuUsPerLine);
            bench_ratio::Record("ngircd_cpu", irc.cpuUsPerLine);
        }
    }
}

BENCHMARK(BM_RelayLoad)
    ->ArgNames({"clients", "lines_per_s"})
    ->Args({16, kPacedLinesPerSecond})
    ->Args({64, kPacedLinesPerSecond})
    ->Args({128, kPacedLinesPerSecond})
    ->Args({128, kSaturatingLinesPerSecond})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

const bench_ratio::Closing kClosing(
    "kep processor time per delivered line against ngircd, 128 clients saturating", "kep_cpu", "ngircd_cpu");

}  // namespace
