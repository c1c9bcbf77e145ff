// The server on a machine without a display: it takes its port at once, as if Accept Calls had
// been pressed, and a port it cannot have ends it with the error.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kep_fixture.h"

namespace kep_test {
namespace {

// A TCP port held listening by the test, so that nobody else can listen on it.
class HeldPort {
public:
    HeldPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        socklen_t length = sizeof a;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd_, 1) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~HeldPort() {
        if (fd_ >= 0) close(fd_);
    }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port that is free now, below the range the system hands out for port 0 and outgoing calls, so
// that no test running beside this one takes it between the probe and the server's listen.
int FreePortBelowTheEphemeralRange() {
    constexpr int kFirst = 20000, kSpan = 10000;
    const int start = int(getpid() % kSpan);
    for (int i = 0; i < kSpan; ++i) {
        const int port = kFirst + (start + i) % kSpan;
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(std::uint16_t(port));
        const bool free = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (fd >= 0) close(fd);
        if (free) return port;
    }
    return 0;
}

KepProcess::File SavedPort(int port) {
    return {"config/Quill Fen/Kep.ini", "[Settings]\nListen Port=" + std::to_string(port) + "\n"};
}

// A headless server on a saved port that was free when chosen; another is chosen when a program
// beside the test took it before the server opened it.
std::unique_ptr<KepProcess> OnASavedPort(int& port) {
    constexpr int kPortAttempts = 20;
    std::unique_ptr<KepProcess> kep;
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        port = FreePortBelowTheEphemeralRange();
        kep = std::make_unique<KepProcess>(std::vector<std::string>{},
                                           std::vector<KepProcess::File>{SavedPort(port)});
        if (kep->Output().find("Check Port Number") == std::string::npos) break;
    }
    return kep;
}

TEST(Headless, WithoutListenTheSavedPortAcceptsCalls) {
    int port = 0;
    auto server = OnASavedPort(port);
    ASSERT_GT(port, 0);
    KepProcess& kep = *server;
    ASSERT_EQ(kep.Port(), port) << kep.Output();
    // Said once the port is open, a moment after the "Listening" line the fixture waited for.
    EXPECT_TRUE(kep.WaitFor("kep: no display, so calls are accepted at once on the saved port " +
                            std::to_string(port) + "\n"))
        << kep.Output();
    // It listens at every address, and says so: a host reading "127.0.0.1" thinks friends cannot call.
    const std::string listening = "Listening for incoming calls on port " + std::to_string(port) +
                                  " at every address of this machine (";
    const std::size_t at = kep.Output().find(listening);
    ASSERT_NE(at, std::string::npos) << kep.Output();
    EXPECT_NE(kep.Output().substr(at, kep.Output().find('\n', at) - at).find("127.0.0.1"), std::string::npos);
    EXPECT_EQ(kep.Output().find("Press Enter"), std::string::npos) << "no window, no Enter to press";
    auto player = Join(kep, "127.0.0.2");
    ASSERT_TRUE(player && player->Connected());
    EXPECT_EQ(kep.Stop(), 0);
}

// A headless master keeps the server list on UDP and opens no game port unless /listen asks.
TEST(Headless, AMasterWithoutListenOpensNoGamePort) {
    const int gamePort = FreePortBelowTheEphemeralRange();
    const int masterPort = FreePortBelowTheEphemeralRange() + 1;
    ASSERT_GT(gamePort, 0);
    KepProcess kep({"/kepmaster=" + std::to_string(masterPort)}, {SavedPort(gamePort)});
    ASSERT_TRUE(kep.WaitFor("no game port is opened")) << kep.Output();
    EXPECT_NE(kep.Output().find("kep: no display: master server on UDP port " + std::to_string(masterPort)),
              std::string::npos)
        << kep.Output();
    for (const char* untrue : {"Press Enter", "accepted at once", "Listening for incoming calls"})
        EXPECT_EQ(kep.Output().find(untrue), std::string::npos) << untrue << "\n" << kep.Output();
    TcpPeer caller("127.0.0.2", gamePort);
    EXPECT_FALSE(caller.Connected()) << "nobody listens on the saved game port";
    EXPECT_EQ(kep.Stop(), 0);
}

TEST(Headless, APortThatIsTakenEndsTheServerWithTheError) {
    HeldPort taken;
    ASSERT_GT(taken.Port(), 0);
    const std::string port = std::to_string(taken.Port());
    struct Case {
        const char* how;
        std::vector<std::string> args;
    };
    for (const Case& c : {Case{"saved port", {}}, Case{"/listen", {"/listen=" + port}}}) {
        KepProcess kep(c.args, {SavedPort(taken.Port())});
        EXPECT_EQ(kep.WaitForExit(), 1) << c.how << "\n" << kep.Output();
        EXPECT_NE(
            kep.Output().find("kep: Check Port Number: port " + port + ": Unable to create listen socket."),
            std::string::npos)
            << c.how << "\n"
            << kep.Output();
    }
}

}  // namespace
}  // namespace kep_test
