#include "kep_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <thread>

namespace kep_test {

namespace {

constexpr int kStartWaitMs = 10000;
constexpr int kStopWaitMs = 10000;
constexpr int kStepMs = 10;

sockaddr_in Address(const std::string& host, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    return a;
}

bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

KepProcess::KepProcess(const std::vector<std::string>& args, const std::vector<File>& files) {
    namespace fs = std::filesystem;
    std::string game = test_support::GameDir();
    std::error_code ec;
    fs::create_hard_link(game + "/kep", dir_ / "kep", ec);
    if (ec) fs::copy_file(game + "/kep", dir_ / "kep", ec);
    fs::create_symlink(game + "/libplatform.so", dir_ / "libplatform.so", ec);
    for (const auto& f : files) {
        fs::create_directories(fs::path(dir_ / f.name).parent_path(), ec);
        test_support::WriteWholeFile(dir_ / f.name, f.text);
    }
    std::string exe = dir_ / "kep";
    std::string out = dir_ / "out.txt";
    std::string config = dir_ / "config";
    // The third-party leaks the suppression file lists must not fail the server's exit status.
    std::string lsan = "suppressions=" + test_support::LeakSuppressionsFile();
    pid_ = fork();
    if (pid_ == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("PLATFORM_BACKEND", "null", 1);
        setenv("LSAN_OPTIONS", lsan.c_str(), 0);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    for (int waited = 0; waited <= kStartWaitMs; waited += kStepMs) {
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
        if (std::regex_search(text, m, std::regex("Listening for incoming calls on port ([0-9]+)")))
            port_ = std::stoi(m[1]);
    }
}

KepProcess::~KepProcess() {
    Stop();
}

std::string KepProcess::Output() const {
    return test_support::ReadWholeFile(dir_ / "out.txt");
}

bool KepProcess::WaitFor(const std::string& text, int timeoutMs) const {
    for (int waited = 0; waited <= timeoutMs; waited += kStepMs) {
        if (Output().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    return false;
}

int KepProcess::WaitForExit(int timeoutMs) {
    if (pid_ <= 0) return -1;
    int status = 0;
    for (int waited = 0; waited <= timeoutMs; waited += kStepMs) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    return -1;
}

int KepProcess::Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int waited = 0; waited <= kStopWaitMs; waited += kStepMs) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

TcpPeer::TcpPeer(const std::string& source, int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from = Address(source, 0);
    sockaddr_in to = Address("127.0.0.1", port);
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
        ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += std::size_t(n);
    }
}

bool TcpPeer::Fill(int timeoutMs) {
    if (fd_ < 0 || closed_ || !WaitReadable(fd_, timeoutMs)) return false;
    char chunk[8192];
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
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
            if (static_cast<unsigned char>(buffer_[i]) < 0x20) {
                std::string line = buffer_.substr(0, i + 1);
                buffer_.erase(0, i + 1);
                return line;
            }
        }
        int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
        if (left <= 0 || !Fill(left)) return "";
    }
}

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
        if (!Fill(left) && !closed_) return false;
    }
    return true;
}

std::string TcpPeer::Drain(int quietMs) {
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
    if (peer->Connected()) kep.WaitFor("Connect from client: " + peer->LocalText() + "\n");
    return peer;
}

UdpPeer::UdpPeer(const std::string& source, int port) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from = Address(source, port);
    bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
    socklen_t len = sizeof from;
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
    UdpPeer probe("127.0.0.1");
    return probe.Port();
}

std::string PlayerInfo(const std::string& serial, const std::string& alias) {
    return "alias=" + alias + ",name=,email=,loc=,sernum=" + serial +
           ",HHMM=12:34,d=0000ABCD,v=00000124,w=12345678";
}

std::string KepLine(char code, std::uint32_t value, const std::string& text) {
    char head[32];
    std::snprintf(head, sizeof head, ":KEP%c01%08X", code, value);
    return std::string(head) + text + "00\r";
}

}  // namespace kep_test
