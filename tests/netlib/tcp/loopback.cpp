/*
 * Lets one test thread play both ends of a TCP link. The plain socket helpers act as the far end,
 * while the pump hands the library its own socket messages, so the library notices nothing until a
 * test pumps. The fixture points the settings at a private folder, resets the shared library state
 * and starts the library with its player table; TearDown closes everything before resetting that
 * state again.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "dialogs/terminal.h"
#include "library_state.h"
#include "lobby_line.h"
#include "platform/event_loop.h"
#include "platform/profile.h"
#include "platform/socket_async.h"

namespace tcp_test {

void PumpOnce(int waitMs) {
    auto& loop = platform::EventLoop::Instance();
    loop.Wait(waitMs);
    platform::Message m;
    while (loop.Peek(m, true)) platform::DispatchSocketMessage(m);
}

bool PumpUntil(const std::function<bool()>& done, int rounds) {
    // The condition runs before each pump and once more after the last, so success in the final
    // round still counts. It may be called many times, and tests rely on that to gather data in
    // it.
    for (int i = 0; i < rounds; ++i) {
        if (done()) return true;
        PumpOnce();
    }
    return done();
}

void WriteLibrarySettings(const std::string& configHome, const std::string& lines) {
    std::string folder = configHome + "/Quill Fen";
    std::filesystem::create_directories(folder);
    test_support::WriteWholeFile(folder + "/QFNET.ini", "[Network Settings]\r\n" + lines);
    // Without this, a later read could still answer from the settings cached before the file was
    // rewritten.
    platform::profile::ForgetCache();
}

namespace {
sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}
}  // namespace

int ListenLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system choose a free port; getsockname then reads back which one it took.
    sockaddr_in a = Loopback(0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 5) != 0) {
        close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

int FreeLoopbackPort() {
    int port = 0;
    int fd = ListenLoopback(port);
    close(fd);
    return port;
}

int ConnectLoopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int AcceptWithin(int listener, int ms) {
    pollfd p{listener, POLLIN, 0};
    // Polling first bounds the wait, since accept alone would block for as long as nobody calls.
    if (poll(&p, 1, ms) <= 0) return -1;
    return accept(listener, nullptr, nullptr);
}

void SendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test program.
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

std::string ReceiveFor(int fd, int ms, bool* eof) {
    std::string got;
    if (eof) *eof = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of kPumpWaitMs, so even a call with ms = 1 can take about 10 ms.
        if (poll(&p, 1, kPumpWaitMs) <= 0) continue;
        char buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            // A receive error counts as a close too.
            if (eof) *eof = true;
            break;
        }
        got.append(buffer, std::size_t(n));
    }
    return got;
}

void CloseFd(int fd) {
    if (fd >= 0) close(fd);
}

void LoopbackFixture::SetUp() {
    // The order matters: the environment must point at the private folder before the settings are
    // written and the library starts.
    configEnv_ = std::make_unique<test_support::ScopedEnv>("XDG_CONFIG_HOME", config_.Path());
    WriteLibrarySettings(config_.Path(), "Telnet Port=0\r\nUDP Port=0\r\n");
    qfnet::Lib() = qfnet::LibraryState{};
    QFNInit(1, players_.data(), std::int32_t(players_.size()));
}

void LoopbackFixture::TearDown() {
    QFNCloseNetwork(0);
    CloseTelnet();
    qfnet::ForgetTerminal();
    qfnet::Lib() = qfnet::LibraryState{};
}

std::string SealedLine(const std::string& afterColon) {
    // The sum covers the text after the colon, not the colon itself.
    return ":" + afterColon + qfnet::Hex2(qfnet::LineSum(afterColon)) + "\r";
}

}  // namespace tcp_test
