// Two library instances in separate processes dial a relay written here, number themselves and
// exchange channel lines through it, as they would through a game server.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "library_state.h"
#include "loopback.h"
#include "platform/clock.h"
#include "terminal_play.h"

using namespace tcp_test;

namespace {

constexpr std::int32_t kNumberingWaitMs = 1500;
constexpr int kPeerRounds = 6000;  // a minute of 10 ms pumps: only a hang takes them all
constexpr int kRelaySeconds = 240;  // ends once both peers have; only a hang takes it

bool goHeard = false;

std::int32_t OnSession(std::int32_t code, std::int32_t, std::int32_t, char* text, std::int32_t length) {
    if (code == kSessionServerLine && std::string(text, std::size_t(length)) == "QF@Mgo") goHeard = true;
    return 0;
}

// Exit codes of a peer that got through: kNumbered + 2 * TLADDR + host flag.
constexpr int kNumbered = 100;

// One peer's whole session; below kNumbered the exit code tells the parent which step failed.
int RunPeer(int port, std::int32_t serial, std::int32_t otherSerial) {
    NetPlayer table[64] = {};
    QFNInit(1, table, 64);
    test_support::ModalScript play;  // the player presses Play Game in the terminal
    test_support::PlayGameInTheTerminal(play);
    if (QFNOpenNetwork(1, ("/connect 127.0.0.1:" + std::to_string(port)).c_str(), OnSession) != 1) return 10;
    QFNOpenChannel(1, 0);
    auto step = [] {
        PumpOnce();
        QFNStepper();
    };
    for (int i = 0; i < kPeerRounds && !goHeard; ++i) step();
    if (!goHeard) return 11;

    std::int32_t index = -1, tladdr = -1, host = -1;
    bool numbered = false;
    for (int i = 0; i < kPeerRounds && !numbered; ++i) {
        numbered = QFNGetMyNetworkInfo(&index, &tladdr, &host, serial, kNumberingWaitMs) == 1;
        if (!numbered) step();
    }
    if (!numbered) return 12;
    if (tladdr < 1 || tladdr > 2) {
        std::fprintf(stderr, "peer %d: tladdr %d host %d\n", int(serial), int(tladdr), int(host));
        return 13;
    }
    std::string hello = "hello from " + std::to_string(serial);
    if (QFNWriteChannel(1, 0, hello.data(), std::int32_t(hello.size())) != std::int32_t(hello.size()))
        return 14;

    std::string want = "hello from " + std::to_string(otherSerial);
    char buffer[4096];
    for (int i = 0; i < kPeerRounds; ++i) {
        std::int32_t from = -1;
        if (QFNReadChannel(1, &from, buffer, sizeof buffer) > 0) {
            if (want != buffer) return 15;
            if (from < 0 || table[from].serial != otherSerial) {
                std::fprintf(stderr, "peer %d: sender record %d serial %d\n", int(serial), int(from),
                             from < 0 ? 0 : int(table[from].serial));
                return 16;
            }
            // Let the line we wrote leave before the link closes.
            for (int j = 0; j < 20; ++j) step();
            QFNCloseNetwork(0);
            return kNumbered + 2 * tladdr + (host ? 1 : 0);
        }
        step();
    }
    return 17;
}

// Passes every byte from one client to the other, as a server relays lines to the other slots.
void Relay(int listener, pid_t a, pid_t b, int& statusA, int& statusB) {
    int clients[2] = {-1, -1};
    bool doneA = false, doneB = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kRelaySeconds);
    while (std::chrono::steady_clock::now() < end && !(doneA && doneB)) {
        pollfd fds[3] = {{listener, POLLIN, 0}, {clients[0], POLLIN, 0}, {clients[1], POLLIN, 0}};
        poll(fds, 3, 10);
        if (fds[0].revents & POLLIN) {
            int fd = accept(listener, nullptr, nullptr);
            int slot = clients[0] < 0 ? 0 : 1;
            clients[slot] = fd;
            if (clients[0] >= 0 && clients[1] >= 0)
                for (int c : clients) SendAll(c, ":QF@Mgo\r\n");
        }
        for (int s = 0; s < 2; ++s) {
            if (clients[s] < 0 || !(fds[1 + s].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = read(clients[s], buffer, sizeof buffer);
            if (n <= 0) {
                CloseFd(clients[s]);
                clients[s] = -1;
                continue;
            }
            if (clients[1 - s] >= 0) SendAll(clients[1 - s], std::string(buffer, std::size_t(n)));
        }
        if (!doneA && waitpid(a, &statusA, WNOHANG) == a) doneA = true;
        if (!doneB && waitpid(b, &statusB, WNOHANG) == b) doneB = true;
    }
    if (!doneA) kill(a, SIGKILL), waitpid(a, &statusA, 0);
    if (!doneB) kill(b, SIGKILL), waitpid(b, &statusB, 0);
    for (int c : clients) CloseFd(c);
}

TEST(TwoPeers, NumberThemselvesAndExchangeLinesThroughARelay) {
    test_support::TempDir config;
    test_support::ScopedEnv configEnv("XDG_CONFIG_HOME", config.Path());
    WriteLibrarySettings(config.Path(), "Telnet Port=0\r\nUDP Port=0\r\n");
    int port = 0;
    int listener = ListenLoopback(port);
    ASSERT_GE(listener, 0);

    std::fflush(nullptr);
    pid_t low = fork();
    if (low == 0) _exit(RunPeer(port, 5, 9));
    pid_t high = fork();
    if (high == 0) _exit(RunPeer(port, 9, 5));
    ASSERT_GT(low, 0);
    ASSERT_GT(high, 0);

    int statusLow = -1, statusHigh = -1;
    Relay(listener, low, high, statusLow, statusHigh);
    CloseFd(listener);
    ASSERT_TRUE(WIFEXITED(statusLow)) << statusLow;
    ASSERT_TRUE(WIFEXITED(statusHigh)) << statusHigh;
    // Asking together, the lower serial hosts. (A peer held up for longer than the wait could
    // find the other already hosting; the in-process numbering tests pin the order down.)
    const int host = kNumbered + 2 * 1 + 1;
    const int guest = kNumbered + 2 * 2 + 0;
    const int low5 = WEXITSTATUS(statusLow), high9 = WEXITSTATUS(statusHigh);
    EXPECT_TRUE((low5 == host && high9 == guest) || (low5 == guest && high9 == host))
        << "serial 5 exit " << low5 << ", serial 9 exit " << high9;
}

}  // namespace
