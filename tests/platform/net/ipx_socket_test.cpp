/*
 * Exercises sockets that carry IPX datagrams over a shared UDP port on the loopback network:
 * broadcast, directed sends, foreign traffic, size limits and two processes talking. The fixture
 * sets the carrier port and broadcast address before a test opens its sockets, and clears them
 * afterwards. Receive does not wait, so Next polls it for a datagram and Silent polls it to show
 * that none comes. The last test covers how the carrier is chosen from the environment or an
 * explicit setting.
 */
#include "platform/ipx_socket.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/socket_blocking.h"
#include "shared_udp_port.h"
#include "test_support.h"

using namespace platform;

namespace {

constexpr std::uint16_t kGameSocket = 0x0400;
constexpr int kPollRounds = 12000;  // a minute: only a hang takes it
constexpr auto kPollStep = std::chrono::milliseconds(5);

// The next datagram for s, waiting a bounded while; empty optional text "<none>" when none came.
std::string Next(IpxSocket& s, IpxAddress* from = nullptr, int size = 256) {
    std::string buffer(std::size_t(size), '\0');
    for (int i = 0; i < kPollRounds; ++i) {
        int n = s.Receive(buffer.data(), size, from);
        if (n >= 0) return buffer.substr(0, std::size_t(n));
        EXPECT_EQ(s.LastError(), SocketError::kWouldBlock);
        std::this_thread::sleep_for(kPollStep);
    }
    return "<none>";
}

// True when nothing arrives for a short while.
bool Silent(IpxSocket& s) {
    char buffer[64];
    // Twenty rounds of 5 ms watch for about 100 ms. The tests call this after another socket has
    // received the same send, so a stray copy has had its chance to arrive.
    for (int i = 0; i < 20; ++i) {
        if (s.Receive(buffer, sizeof buffer) >= 0) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

class IpxSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(carrier_.Port(), 0);
        port_ = carrier_.Port();
        SetIpxCarrier(port_, "127.255.255.255");
    }
    // Port 0 drops the explicit setting, which would otherwise outlive the test.
    void TearDown() override { SetIpxCarrier(0, {}); }
    test_support::SharedUdpPort carrier_;
    std::uint16_t port_ = 0;
};

TEST_F(IpxSocketTest, BroadcastReachesEveryNodeOnTheSocketNumberAndItsSender) {
    IpxSocket a, b, other;
    ASSERT_TRUE(a.Open(kGameSocket));
    ASSERT_TRUE(b.Open(kGameSocket));
    ASSERT_TRUE(other.Open(kGameSocket + 1));
    const IpxAddress own = a.OwnAddress();
    EXPECT_EQ(own.network, (IpxNetwork{127, 0, 0, 0}));
    EXPECT_EQ(own.node[0], 127);
    EXPECT_EQ(own.node[3], 1);
    // Both sockets share one machine and one socket number, so the node must differ or a directed
    // send could not pick between them.
    EXPECT_NE(own.node, b.OwnAddress().node);
    EXPECT_EQ(own.socket, kGameSocket);

    ASSERT_EQ(a.SendBroadcast(":QF1\r", 5), 5);
    IpxAddress from;
    EXPECT_EQ(Next(b, &from), ":QF1\r");
    EXPECT_EQ(from, own);
    // A socket hears itself, as on a real network; the node says so.
    EXPECT_EQ(Next(a, &from), ":QF1\r");
    EXPECT_EQ(from.node, own.node);
    EXPECT_TRUE(Silent(other));
}

TEST_F(IpxSocketTest, DirectedSendReachesOnlyThatNode) {
    IpxSocket a, b, c;
    ASSERT_TRUE(a.Open(kGameSocket));
    ASSERT_TRUE(b.Open(kGameSocket));
    ASSERT_TRUE(c.Open(kGameSocket));
    ASSERT_EQ(a.SendTo(b.OwnAddress(), "hi", 2), 2);
    EXPECT_EQ(Next(b), "hi");
    EXPECT_TRUE(Silent(c));
    EXPECT_TRUE(Silent(a));
}

TEST_F(IpxSocketTest, StrangersAreSkippedAndLongDatagramsCut) {
    IpxSocket a, b;
    ASSERT_TRUE(a.Open(kGameSocket));
    ASSERT_TRUE(b.Open(kGameSocket));
    BlockingSocket stranger;
    ASSERT_TRUE(stranger.Create(SocketKind::kDatagram, 0, "127.0.0.1"));
    ASSERT_TRUE(stranger.SetBroadcast(true));
    // 0x7FFFFFFF is 127.255.255.255. One foreign datagram is 27 bytes and the other just 3, so
    // both a wrong header and one too short to be whole must be skipped.
    ASSERT_EQ(stranger.SendTo("not ipx at all, long enough", 27, SocketAddress{0x7FFFFFFF, port_}), 27);
    ASSERT_EQ(stranger.SendTo("IPX", 3, SocketAddress{0x7FFFFFFF, port_}), 3);
    ASSERT_EQ(a.SendBroadcast("0123456789", 10), 10);
    // With room for 4 bytes, "0123" is returned and the other six are dropped. The next receive
    // yields the following datagram, not "456789".
    EXPECT_EQ(Next(b, nullptr, 4), "0123");
    ASSERT_EQ(a.SendBroadcast("", 0), 0);
    EXPECT_EQ(Next(b), "");
}

TEST_F(IpxSocketTest, ClosedAndOversizedSendsFail) {
    IpxSocket s;
    EXPECT_EQ(s.SendBroadcast("x", 1), -1);
    EXPECT_EQ(s.LastError(), SocketError::kNotSocket);
    char byte;
    EXPECT_EQ(s.Receive(&byte, 1), -1);
    ASSERT_TRUE(s.Open(kGameSocket));
    // One byte over the limit is refused outright; sending does not cut a datagram as receiving
    // does.
    std::string big(std::size_t(kMaxIpxPayload) + 1, 'x');
    EXPECT_EQ(s.SendBroadcast(big.data(), int(big.size())), -1);
    EXPECT_EQ(s.LastError(), SocketError::kMessageSize);
    s.Close();
    EXPECT_FALSE(s.IsOpen());
}

TEST_F(IpxSocketTest, TwoProcessesTalkThroughTheCarrier) {
    IpxSocket parent;
    ASSERT_TRUE(parent.Open(kGameSocket));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        IpxSocket s;
        // The exit code tells the parent what happened: 2 for a failed open, 1 for no answer, 0
        // for success. _exit keeps the forked copy from running the test program's own exit
        // handlers.
        if (!s.Open(kGameSocket)) _exit(2);
        char buffer[32];
        IpxAddress from;
        for (int i = 0; i < kPollRounds; ++i) {
            s.SendBroadcast("child", 5);
            int n = s.Receive(buffer, sizeof buffer, &from);
            // The child also hears its own broadcasts, so length and text are both checked before
            // an answer counts.
            if (n == 6 && std::string(buffer, 6) == "parent") _exit(0);
            std::this_thread::sleep_for(kPollStep);
        }
        _exit(1);
    }
    IpxAddress from;
    bool heard = false;
    char buffer[32];
    for (int i = 0; i < kPollRounds && !heard; ++i) {
        int n = parent.Receive(buffer, sizeof buffer, &from);
        if (n == 5 && std::string(buffer, 5) == "child") {
            heard = true;
            EXPECT_NE(from.node, parent.OwnAddress().node);
            parent.SendTo(from, "parent", 6);
        } else if (n < 0) {
            std::this_thread::sleep_for(kPollStep);
        }
    }
    EXPECT_TRUE(heard);
    int status = -1;
    for (int i = 0; i < kPollRounds && waitpid(child, &status, WNOHANG) == 0; ++i) {
        // Repeats the answer while the child still runs, in case the directed reply was lost.
        if (heard) parent.SendBroadcast("parent", 6);
        std::this_thread::sleep_for(kPollStep);
    }
    // If the loop already reaped the child, this call returns -1 and the block is skipped. Zero
    // means it is still running and has to be killed.
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(IpxCarrier, ComesFromTheEnvironmentWhenNotSet) {
    SetIpxCarrier(0, {});
    {
        test_support::ScopedEnv port("PLATFORM_IPX_PORT", "23456");
        test_support::ScopedEnv broadcast("PLATFORM_IPX_BROADCAST", "127.255.255.255");
        IpxCarrier c = CurrentIpxCarrier();
        EXPECT_EQ(c.port, 23456);
        EXPECT_EQ(c.broadcastIp, 0x7FFFFFFFu);
        EXPECT_EQ(c.localIp, kLoopbackIp);
        // An explicit setting wins over the environment variables, which are still in place here.
        SetIpxCarrier(3000, "127.0.0.1");
        EXPECT_EQ(CurrentIpxCarrier().port, 3000);
        EXPECT_EQ(CurrentIpxCarrier().broadcastIp, kLoopbackIp);
        SetIpxCarrier(0, {});
    }
    // 99999 does not fit a 16-bit port, and "12ab" must not be taken as 12; such values fall back
    // to the default port.
    for (const char* bad : {"0", "99999", "12ab", ""}) {
        test_support::ScopedEnv port("PLATFORM_IPX_PORT", bad);
        EXPECT_EQ(CurrentIpxCarrier().port, kDefaultIpxCarrierPort) << bad;
    }
}

}  // namespace
