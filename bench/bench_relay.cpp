// measures: kep_lib
// Load on the relay: N clients on loopback (16, 64, 128) each sending chat-sized lines to everyone.
// Each client speaks as its own peer (peer numbers 01..N, as the library numbers the players on a
// link) with correctly summed, CR-ended lines; kep relays every line to the N-1 others. The same
// load goes to ngircd (PRIVMSG to one channel, the same fan-out) in the same run, kep and ngircd
// alternating three times per size. The clients are driven by several load threads. Reports the
// server's processor time per delivered line (nanoseconds the kernel counted for its threads,
// /proc/<pid>/task/*/schedstat), p50/p99 delivery latency, lines lost and the resident memory
// with every client still connected, medians of the three runs. Clients are paced below kep's
// flood limit (100 lines in 2 s). ngircd's clients take relaxed flood protection as operators and
// MaxPenaltyTime = 0 keeps it from holding bursts back. Traffic stays on 127.0.0.0/8. The last
// line is the worst of the three sizes' ratios of kep's processor time per delivered line over
// ngircd's.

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
constexpr int kLinesPerSecond = 40;  // 80 in any 2 s: under kep's flood limit
constexpr int kRunsPerCase = 3;
constexpr int kPayloadBytes = 80;
constexpr int kClientsPerAddress = 4;  // kep allows five connections per address
constexpr int kLoadThreads = 4;
constexpr int kStartWaitMs = 10000;
constexpr int kDrainQuietMs = 1500;
constexpr int kReadChunk = 65536;
constexpr int kPollStepMs = 1;
constexpr int kDataChannel = 1;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Result {
    double p50Us = 0;
    double p99Us = 0;
    long delivered = 0;
    long expected = 0;
    double cpuNsPerLine = 0;
    long rssKb = 0;  // the server's resident memory with every client still connected
};

using proc_cpu::ProcessCpuNs;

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

// Frames the payload of client (0-based) as that client's line.
using Framer = std::string (*)(int client, const std::string& payload);

// What one load thread saw of its clients.
struct ThreadTally {
    std::vector<std::int64_t> latencies;
    Clock::time_point lastData;
};

// Drives clients [first, last): each sends one line per round at the pace; all lines it receives
// are timed against their send stamps, until the relay has been quiet for a while.
void DriveClients(const std::vector<int>& fds, int first, int last, Framer frame, Clock::time_point start,
                  ThreadTally& tally) {
    const int n = int(fds.size());
    std::vector<std::string> pending(std::size_t(last - first));
    tally.latencies.reserve(std::size_t(last - first) * kLinesPerClient * std::size_t(n - 1));
    std::vector<pollfd> polls;
    for (int c = first; c < last; ++c) polls.push_back(pollfd{fds[std::size_t(c)], POLLIN, 0});
    const auto interval = std::chrono::nanoseconds(1000000000LL / kLinesPerSecond);
    tally.lastData = start;
    int sentRounds = 0;
    std::vector<char> chunk(kReadChunk);
    for (;;) {
        auto now = Clock::now();
        while (sentRounds < kLinesPerClient && now >= start + interval * sentRounds) {
            for (int c = first; c < last; ++c) SendAll(fds[std::size_t(c)], frame(c, Payload(c, sentRounds)));
            ++sentRounds;
        }
        if (sentRounds >= kLinesPerClient && now - tally.lastData > std::chrono::milliseconds(kDrainQuietMs))
            break;
        if (poll(polls.data(), polls.size(), kPollStepMs) <= 0) continue;
        std::int64_t receivedAt = NowNs();
        for (std::size_t i = 0; i < polls.size(); ++i) {
            if (!(polls[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t got = recv(polls[i].fd, chunk.data(), chunk.size(), 0);
            if (got <= 0) {
                polls[i].fd = -1;
                continue;
            }
            tally.lastData = Clock::now();
            std::string& text = pending[i];
            text.append(chunk.data(), std::size_t(got));
            std::size_t at = 0;
            for (;;) {
                std::size_t mark = text.find("T=", at);
                if (mark == std::string::npos) break;
                std::size_t semi = text.find(';', mark);
                if (semi == std::string::npos) break;
                tally.latencies.push_back(receivedAt - std::strtoll(text.c_str() + mark + 2, nullptr, 10));
                at = semi;
            }
            // Keep only an unfinished marker.
            std::size_t keep = text.rfind("T=");
            if (keep != std::string::npos && text.find(';', keep) == std::string::npos)
                text.erase(0, keep);
            else
                text.clear();
        }
    }
}

double Percentile(std::vector<std::int64_t>& values, int percent) {
    if (values.empty()) return 0;
    std::size_t k = std::min(values.size() - 1, values.size() * std::size_t(percent) / 100);
    std::nth_element(values.begin(), values.begin() + long(k), values.end());
    return double(values[k]) / 1000.0;
}

Result RunLoad(const std::vector<int>& fds, Framer frame, pid_t server) {
    const int n = int(fds.size());
    const int threads = std::min(kLoadThreads, n);
    std::vector<ThreadTally> tallies(static_cast<std::size_t>(threads));
    const std::int64_t cpuBefore = ProcessCpuNs(server);
    const auto start = Clock::now() + std::chrono::milliseconds(10);
    std::vector<std::thread> load;
    for (int t = 0; t < threads; ++t)
        load.emplace_back(DriveClients, std::cref(fds), n * t / threads, n * (t + 1) / threads, frame, start,
                          std::ref(tallies[std::size_t(t)]));
    for (auto& th : load) th.join();
    const std::int64_t cpuAfter = ProcessCpuNs(server);
    const long rssKb = proc_cpu::ResidentKb(server);
    std::vector<std::int64_t> latencies;
    for (auto& tally : tallies)
        latencies.insert(latencies.end(), tally.latencies.begin(), tally.latencies.end());
    Result r;
    r.delivered = long(latencies.size());
    r.expected = long(n) * kLinesPerClient * (n - 1);
    r.rssKb = rssKb;
    if (cpuBefore >= 0 && cpuAfter >= 0 && r.delivered > 0)
        r.cpuNsPerLine = double(cpuAfter - cpuBefore) / double(r.delivered);
    r.p50Us = Percentile(latencies, 50);
    r.p99Us = Percentile(latencies, 99);
    return r;
}

// Channel data as the library writes it: channel, the sender's peer number, the payload, the sum of
// everything after the colon in upper-case hex, CR.
std::string KepFrame(int client, const std::string& payload) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const int peer = client + 1;
    std::string line = ":QF";
    line += char('0' + kDataChannel);
    line += kHex[(peer >> 4) & 15];
    line += kHex[peer & 15];
    line += payload;
    unsigned sum = 0;
    for (std::size_t i = 1; i < line.size(); ++i) sum = (sum + std::uint8_t(line[i])) & 0xFF;
    line += kHex[sum >> 4];
    line += kHex[sum & 15];
    line += '\r';
    return line;
}
std::string IrcFrame(int, const std::string& payload) {
    return "PRIVMSG #bench :" + payload + "\r\n";
}

fs::path GameFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
}

Result RunKep(int clients, const fs::path& dir) {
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
    // A loaded machine may be slow to start kep: a refused connection is tried again.
    for (int c = 0; c < clients; ++c) {
        int fd = -1;
        for (int tries = 0; tries < 200 && fd < 0; ++tries) {
            fd = Connect(c, port);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        fds.push_back(fd);
    }
    // Every client has its slot once the server has logged them all.
    for (int i = 0; i < kStartWaitMs / 10; ++i) {
        std::string log = ReadFile((dir / "kep.txt").string());
        std::size_t count = 0;
        for (std::size_t at = 0; (at = log.find("Connect from client", at)) != std::string::npos; ++at)
            ++count;
        if (int(count) >= clients) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Result r = RunLoad(fds, KepFrame, kep.Pid());
    for (int fd : fds) close(fd);
    return r;
}

Result RunNgircd(int clients, const fs::path& dir) {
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
    Result r = fds.size() == std::size_t(clients) ? RunLoad(fds, IrcFrame, ircd.Pid()) : Result{};
    for (int fd : fds) close(fd);
    return r;
}

double MedianOf(std::vector<Result>& runs, double Result::*field) {
    std::vector<double> values;
    for (const Result& r : runs) values.push_back(r.*field);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void ReportServer(benchmark::State& state, const std::string& name, std::vector<Result>& runs) {
    state.counters[name + "_cpu_ns_per_line"] = MedianOf(runs, &Result::cpuNsPerLine);
    state.counters[name + "_p50_us"] = MedianOf(runs, &Result::p50Us);
    state.counters[name + "_p99_us"] = MedianOf(runs, &Result::p99Us);
    std::vector<double> lost;
    for (const Result& r : runs) lost.push_back(double(r.expected - r.delivered));
    std::sort(lost.begin(), lost.end());
    state.counters[name + "_lines_lost"] = lost[lost.size() / 2];
    std::vector<double> rss;
    for (const Result& r : runs) rss.push_back(double(r.rssKb));
    std::sort(rss.begin(), rss.end());
    state.counters[name + "_rss_kb"] = rss[rss.size() / 2];
}

void BM_RelayLoad(benchmark::State& state) {
    const int clients = int(state.range(0));
    for (auto _ : state) {
        std::vector<Result> keps, ircs;
        for (int run = 0; run < kRunsPerCase; ++run) {
            fs::path dir = fs::temp_directory_path() / ("bench_relay_" + std::to_string(getpid()) + "_" +
                                                        std::to_string(clients) + "_" + std::to_string(run));
            fs::remove_all(dir);
            fs::create_directories(dir / "kep");
            fs::create_directories(dir / "ircd");
            keps.push_back(RunKep(clients, dir / "kep"));
            ircs.push_back(RunNgircd(clients, dir / "ircd"));
            fs::remove_all(dir);
        }
        ReportServer(state, "kep", keps);
        ReportServer(state, "ngircd", ircs);
        const double kep = MedianOf(keps, &Result::cpuNsPerLine);
        const double irc = MedianOf(ircs, &Result::cpuNsPerLine);
        const double ratio = irc > 0 ? kep / irc : 0;
        state.counters["cpu_ratio_kep_to_ngircd"] = ratio;
        std::printf("%d clients: kep/ngircd processor time per delivered line %.3fx\n", clients, ratio);
        const double kepRss = state.counters["kep_rss_kb"];
        const double ircRss = state.counters["ngircd_rss_kb"];
        if (ircRss > 0)
            std::printf("%d clients: kep/ngircd resident memory %.0f KB / %.0f KB = %.2fx\n", clients, kepRss,
                        ircRss, kepRss / ircRss);
        if (ratio > 0 && ratio >= bench_ratio::Get("worst_ratio")) {
            bench_ratio::Record("worst_ratio", ratio);
            bench_ratio::Record("one", 1.0);
        }
    }
}

BENCHMARK(BM_RelayLoad)
    ->ArgNames({"clients"})
    ->Arg(16)
    ->Arg(64)
    ->Arg(128)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

const bench_ratio::Closing kClosing(
    "kep processor time per delivered line against ngircd, worst of 16/64/128", "worst_ratio", "one");

}  // namespace
