/*
 * Runs a real server binary in a private folder and drives it from outside, through loopback
 * sockets and the text it prints. The KepProcess constructor fills the folder, starts the child
 * and polls the captured output until that tells whether a port was opened; later waits read the
 * same file again. TcpPeer collects received bytes in one buffer, which its reading methods share,
 * so what one of them consumes is gone for the next. Tests therefore start the process, check its
 * port, and only then connect peers.
 */
#include "kep_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

namespace kep_test {

namespace {

constexpr int kStopWaitMs = kHangMs;
constexpr int kStepMs = 10;

// The host must be dotted IPv4 text, as inet_pton looks up no names. The port is stored in network
// byte order.
sockaddr_in Address(const std::string& host, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    return a;
}

// poll also returns a positive count for a hang-up or an error, so a closed connection counts as
// readable and the following recv reports it.
bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

KepProcess::KepProcess(const std::vector<std::string>& args, const std::vector<File>& files) {
    namespace fs = std::filesystem;
    std::string game = test_support::GameDir();
    std::error_code ec;
    // A hard link avoids copying the binary but cannot cross file systems, hence the copy as
    // second choice. The error_code overloads keep either step from throwing.
    fs::create_hard_link(game + "/kep", dir_ / "kep", ec);
    if (ec) fs::copy_file(game + "/kep", dir_ / "kep", ec);
    fs::create_symlink(game + "/libplatform.so", dir_ / "libplatform.so", ec);
    for (const auto& f : files) {
        // A name such as "config/Quill Fen/Kep.ini" needs its folders first; for a plain name the
        // parent is the private folder, which exists already.
        fs::create_directories(fs::path(dir_ / f.name).parent_path(), ec);
        test_support::WriteWholeFile(dir_ / f.name, f.text);
    }
    // The third-party leaks the suppression file lists must not fail the server's exit status.
    const std::string lsan = "LSAN_OPTIONS=suppressions=" + test_support::LeakSuppressionsFile();
    std::vector<std::string> argv{dir_ / "kep"};
    argv.insert(argv.end(), args.begin(), args.end());
    test_support::ChildProcess::Options options;
    options.outputFile = dir_ / "out.txt";
    // The config folder lies inside the private one, so files passed as "config/..." are the
    // settings the server finds, and those of the person running the tests stay out of play.
    options.environment = {"XDG_CONFIG_HOME=" + (dir_ / "config"), "PLATFORM_BACKEND=null"};
    if (!std::getenv("LSAN_OPTIONS")) options.environment.push_back(lsan);
    // The folder must be complete by now, because the child may read its files as soon as it
    // starts.
    process_ = test_support::ChildProcess(argv, options);
    // Headless, the server listens at once (on /listen's port or the saved one) or says it cannot.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
    // The wait ends at one of the three texts, when the child exits, or at the time limit. None of
    // these raises an error; the outcome shows in port_.
    while (std::chrono::steady_clock::now() < limit && process_.Running()) {
        std::string text = Output();
        if (text.find("Listening for incoming calls on port ") != std::string::npos ||
            text.find("Check Port Number") != std::string::npos ||
            text.find("no game port is opened") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    {
        std::smatch m;
        std::string text = Output();
        // The number comes from the log because /listen=0 leaves it open until the server runs.
        // Without such a line port_ stays 0, which tests check before they connect.
        if (std::regex_search(text, m, std::regex("Listening for incoming calls on port ([0-9]+)")))
            port_ = std::stoi(m[1]);
    }
}

KepProcess::~KepProcess() {
    // The server must be down before the members are destroyed, since dir_ is its working data. A
    // test may have called Stop already, so this can be the second call.
    Stop();
}

std::string KepProcess::Output() const {
    // The whole file is read on every call, so it holds everything printed since the start. A text
    // that appeared once satisfies every later WaitFor at once.
    return test_support::ReadWholeFile(dir_ / "out.txt");
}

bool KepProcess::WaitFor(const std::string& text, int timeoutMs) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Looking before checking the clock gives even a timeout of 0 one look, and a last one
        // after the final sleep.
        if (Output().find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
}

int KepProcess::WaitForExit(int timeoutMs) {
    return process_.WaitForExit(timeoutMs);
}

int KepProcess::Stop() {
    return process_.Stop(kStopWaitMs);
}

TcpPeer::TcpPeer(const std::string& source, int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from = Address(source, 0);
    sockaddr_in to = Address("127.0.0.1", port);
    // bind has to come before connect, which would otherwise choose the source address itself.
    // Source port 0 lets the system pick a free one.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

TcpPeer::~TcpPeer() {
    if (fd_ >= 0) close(fd_);
}

void TcpPeer::Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL keeps a connection
        // closed by the server from killing the test process with SIGPIPE; the rest is then
        // dropped silently.
        ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += std::size_t(n);
    }
}

// Makes at most one recv. False can mean no socket, a time-out or a closed connection, and closed_
// tells the last from the others.
bool TcpPeer::Fill(int timeoutMs) {
    if (fd_ < 0 || closed_ || !WaitReadable(fd_, timeoutMs)) return false;
    char chunk[8192];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    // An orderly end (0) and a reset (-1) both count as closed, and closed_ is never cleared
    // again.
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    buffer_.append(chunk, std::size_t(n));
    return true;
}

std::string TcpPeer::ReadLine(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (std::size_t i = 0; i < buffer_.size(); ++i) {
            // Without the cast, a byte such as 0xE9 would be negative where char is signed and
            // would pass for a terminator. "ab\r\n" gives two lines, "ab\r" and "\n".
            if (static_cast<unsigned char>(buffer_[i]) < 0x20) {
                std::string line = buffer_.substr(0, i + 1);
                buffer_.erase(0, i + 1);
                return line;
            }
        }
        int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
        // Buffered lines are returned before this check, even with no time left. An unfinished
        // line stays in the buffer, where Drain can still fetch it.
        if (left <= 0 || !Fill(left)) return "";
    }
}

// Lines that do not match are thrown away, so tests must ask for lines in the order in which they
// arrive.
std::string TcpPeer::ReadUntil(const std::string& prefix, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
        if (left <= 0) return "";
        std::string line = ReadLine(left);
        if (line.empty()) return "";
        if (line.compare(0, prefix.size(), prefix) == 0) return line;
    }
}

bool TcpPeer::ClosedWithin(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!closed_) {
        int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
        if (left <= 0) return false;
        // Fill also returns false when the connection has just closed; only a time-out or a
        // missing socket is a failure here. Data that arrives meanwhile stays buffered for later
        // reads.
        if (!Fill(left) && !closed_) return false;
    }
    return true;
}

std::string TcpPeer::Drain(int quietMs) {
    // Each chunk that arrives starts the quiet time anew, so the call can last longer than
    // quietMs. Bytes left over from earlier reads are returned too.
    while (Fill(quietMs)) {
    }
    std::string all;
    all.swap(buffer_);
    return all;
}

std::string TcpPeer::LocalText() const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return "";
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(ntohs(a.sin_port));
}

std::unique_ptr<TcpPeer> Join(const KepProcess& kep, const std::string& source) {
    auto peer = std::make_unique<TcpPeer>(source, kep.Port());
    // connect succeeds before the server accepts, so the log line is awaited. The newline in the
    // text stops port 4012 from matching 40123.
    if (peer->Connected()) kep.WaitFor("Connect from client: " + peer->LocalText() + "\n");
    return peer;
}

UdpPeer::UdpPeer(const std::string& source, int port) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from = Address(source, port);
    bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
    socklen_t len = sizeof from;
    // With port 0 the system chooses, and only getsockname can tell which port it took.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&from), &len);
    port_ = ntohs(from.sin_port);
}

UdpPeer::~UdpPeer() {
    if (fd_ >= 0) close(fd_);
}

void UdpPeer::SendTo(int port, const std::string& bytes, const std::string& host) {
    sockaddr_in to = Address(host, port);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// An empty datagram looks the same as a time-out, and more than 2048 bytes are cut off. fromPort
// is written only when something was received.
std::string UdpPeer::Receive(int timeoutMs, int* fromPort) {
    if (!WaitReadable(fd_, timeoutMs)) return "";
    char buffer[2048];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return "";
    if (fromPort) *fromPort = ntohs(from.sin_port);
    return std::string(buffer, std::size_t(n));
}

int FreeUdpPort() {
    // The probe's socket closes on return, which frees the port for the server to open.
    UdpPeer probe("127.0.0.1");
    return probe.Port();
}

Master StartMaster(const std::vector<std::string>& moreArgs, const std::vector<KepProcess::File>& files) {
    constexpr int kPortAttempts = 20;
    Master master;
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        // Each attempt probes afresh; after the last one the process is returned whatever its
        // output says.
        master.port = FreeUdpPort();
        std::vector<std::string> args{"/kepmaster=" + std::to_string(master.port), "/listen=0"};
        args.insert(args.end(), moreArgs.begin(), moreArgs.end());
        master.kep = std::make_unique<KepProcess>(args, files);
        // The first tick opens the master's port before it listens, so the constructor's wait saw it.
        if (master.kep->Output().find("Unable to create master UDP port") == std::string::npos) break;
    }
    return master;
}

std::string PlayerInfo(const std::string& serial, const std::string& alias) {
    return "alias=" + alias + ",name=,email=,loc=,sernum=" + serial +
           ",HHMM=12:34,d=0000ABCD,v=00000124,w=12345678";
}

// KepLine('5', 0xA001, "hi") gives ":KEP5010000A001hi00\r"; the value always fills eight hex
// digits.
std::string KepLine(char code, std::uint32_t value, const std::string& text) {
    char head[32];
    std::snprintf(head, sizeof head, ":KEP%c01%08X", code, value);
    return std::string(head) + text + "00\r";
}

}  // namespace kep_test
