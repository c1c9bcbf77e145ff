/*
 * Exercises sockets whose calls wait for their result up to a timeout, and the helpers that parse,
 * resolve and list addresses. Where one end must answer while the other waits, it runs in a
 * std::thread; elsewhere a single thread is enough, since the kernel completes handshakes and
 * holds small sends until they are read. One test takes a connection over from a message-driven
 * socket, and the last one forks a child to see a machine without a network.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/socket_blocking.h"
#include "socket_pump.h"

using namespace platform;

namespace {

// For waits that are meant to run out, so that they cost little time. The long timeout below is
// for waits that should end early and only keeps a broken test from hanging.
constexpr int kShortTimeoutMs = 150;
constexpr int kTestTimeoutMs = 10000;

// Tells which port the system chose for a socket bound to port 0.
std::uint16_t LocalPort(const BlockingSocket& s) {
    SocketAddress a;
    EXPECT_TRUE(s.GetSockName(a));
    return a.port;
}

TEST(BlockingSocket, RoundTripWithAWorkerThreadServer) {
    BlockingSocket listener;
    ASSERT_TRUE(listener.Create(SocketKind::kStream, 0, "127.0.0.1"));
    // Listening starts before the thread does, so the client can connect even if the server has
    // not reached Accept yet.
    ASSERT_TRUE(listener.Listen());
    std::uint16_t port = LocalPort(listener);

    std::thread server([&] {
        BlockingSocket conn;
        SocketAddress peer;
        ASSERT_TRUE(listener.Accept(conn, &peer, kTestTimeoutMs));
        EXPECT_EQ(peer.ip, kLoopbackIp);
        conn.SetTimeouts(kTestTimeoutMs, kTestTimeoutMs);
        char buffer[64];
        int n;
        while ((n = conn.Receive(buffer, sizeof buffer)) > 0) EXPECT_EQ(conn.Send(buffer, n), n);
        EXPECT_EQ(n, 0);  // the client shut its side
    });

    BlockingSocket client;
    ASSERT_TRUE(client.Connect("localhost", port, kTestTimeoutMs));
    client.SetTimeouts(kTestTimeoutMs, kTestTimeoutMs);
    const std::string request = "GET / HTTP/1.0\r\n\r\n";
    ASSERT_EQ(client.Send(request.data(), int(request.size())), int(request.size()));
    // The server echoes until it reads 0, so without this both ends would wait for each other
    // until they timed out. Only the sending side is shut, and the echo can still come back.
    ASSERT_TRUE(client.ShutdownSend());
    std::string echoed;
    // Smaller than the 18-byte request, so the echo takes at least three reads.
    char buffer[7];
    int n;
    while ((n = client.Receive(buffer, sizeof buffer)) > 0) echoed.append(buffer, std::size_t(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(echoed, request);
    // A std::thread that is destroyed without being joined ends the program, and the thread also
    // uses listener, which must still exist.
    server.join();
}

TEST(BlockingSocket, ConnectTimesOutAgainstAListenerThatNeverAnswers) {
    // A listener that never accepts and has a full queue drops further handshakes.
    BlockingSocket listener;
    ASSERT_TRUE(listener.Create(SocketKind::kStream, 0, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen(0));
    std::uint16_t port = LocalPort(listener);
    // How many connections a queue of length 0 really takes is up to the kernel, so the loop tries
    // until one attempt times out.
    constexpr int kAttempts = 8;
    std::vector<BlockingSocket> queued;
    SocketError last = SocketError::kNone;
    for (int i = 0; i < kAttempts && last != SocketError::kTimedOut; ++i) {
        BlockingSocket s;
        if (!s.Connect("127.0.0.1", port, kShortTimeoutMs)) last = s.LastError();
        // Keeps the earlier connections open while later ones are tried. The error is read before
        // the socket is moved away.
        queued.push_back(std::move(s));
    }
    EXPECT_EQ(last, SocketError::kTimedOut);
}

TEST(BlockingSocket, ReceiveAndAcceptTimeOutAndSendStopsShort) {
    BlockingSocket listener;
    ASSERT_TRUE(listener.Create(SocketKind::kStream, 0, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    BlockingSocket none;
    EXPECT_FALSE(listener.Accept(none, nullptr, kShortTimeoutMs));
    EXPECT_EQ(listener.LastError(), SocketError::kTimedOut);

    // The kernel completes the handshake; nobody ever reads or writes on the other side.
    BlockingSocket client;
    ASSERT_TRUE(client.Connect("127.0.0.1", LocalPort(listener), kTestTimeoutMs));
    client.SetTimeouts(kShortTimeoutMs, kShortTimeoutMs);
    char byte;
    EXPECT_EQ(client.Receive(&byte, 1), -1);
    EXPECT_EQ(client.LastError(), SocketError::kTimedOut);

    const std::string big(32u << 20, 'z');
    // At 32 MiB the payload is meant to exceed what both buffers hold. When the time runs out,
    // Send returns the bytes already taken instead of -1, and LastError tells why it stopped.
    int sent = client.Send(big.data(), int(big.size()));
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, int(big.size()));
    EXPECT_EQ(client.LastError(), SocketError::kTimedOut);
}

TEST(BlockingSocket, RefusedConnectAndDatagramsWithTimeout) {
    // Bound and never listening, the port refuses calls and no program beside the test can take it.
    BlockingSocket bound;
    ASSERT_TRUE(bound.Create(SocketKind::kStream, 0, "127.0.0.1"));
    const std::uint16_t freePort = LocalPort(bound);
    BlockingSocket refused;
    EXPECT_FALSE(refused.Connect("127.0.0.1", freePort, kTestTimeoutMs));
    EXPECT_EQ(refused.LastError(), SocketError::kConnectionRefused);

    BlockingSocket a, b;
    ASSERT_TRUE(a.Create(SocketKind::kDatagram, 0, "127.0.0.1"));
    ASSERT_TRUE(b.Create(SocketKind::kDatagram, 0, "127.0.0.1"));
    b.SetTimeouts(kTestTimeoutMs, kShortTimeoutMs);
    char buffer[16];
    SocketAddress from;
    EXPECT_EQ(b.ReceiveFrom(buffer, sizeof buffer, from), -1);
    EXPECT_EQ(b.LastError(), SocketError::kTimedOut);
    ASSERT_EQ(a.SendTo("skin", 4, SocketAddress{kLoopbackIp, LocalPort(b)}), 4);
    // The datagram is already waiting in the kernel, so the longer timeout only covers a slow
    // machine.
    b.SetTimeouts(kTestTimeoutMs, kTestTimeoutMs);
    ASSERT_EQ(b.ReceiveFrom(buffer, sizeof buffer, from), 4);
    EXPECT_EQ(std::string(buffer, 4), "skin");
    // The sender was never connected; its bound port is how the receiver knows it.
    EXPECT_EQ(from.port, LocalPort(a));
}

TEST(BlockingSocket, AsyncAcceptedConnectionMovesToAWorker) {
    net_test::ResetPump();
    net_test::RecordingSocket listener, accepted;
    ASSERT_TRUE(listener.Create(0, SocketKind::kStream, kFdAllEvents, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    SocketAddress local;
    ASSERT_TRUE(listener.GetSockName(local));
    listener.onAccept = [&](net_test::RecordingSocket& l) { EXPECT_TRUE(l.Accept(accepted)); };

    BlockingSocket client;
    // Returns before anything is pumped, because the handshake does not need the listener's
    // Accept.
    ASSERT_TRUE(client.Connect(SocketAddress{kLoopbackIp, local.port}, kTestTimeoutMs));
    ASSERT_TRUE(net_test::PumpUntil([&] { return accepted.IsCreated(); }));
    // Hands the connection over: the message-driven object is left without a socket and the
    // blocking one can be used from another thread.
    BlockingSocket worker = accepted.DetachToBlocking();
    EXPECT_FALSE(accepted.IsCreated());
    ASSERT_TRUE(worker.IsCreated());
    std::thread t([&] { EXPECT_EQ(worker.Send("file", 4), 4); });
    t.join();
    client.SetTimeouts(kTestTimeoutMs, kTestTimeoutMs);
    char buffer[8];
    ASSERT_EQ(client.Receive(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "file");
    // The detached socket is no longer watched: nothing reaches the old object.
    ASSERT_EQ(client.Send("x", 1), 1);
    // Runs all 5 rounds, so a read still reported to the old object would be seen.
    net_test::PumpUntil([] { return false; }, 5);
    EXPECT_FALSE(accepted.Heard("read"));
    net_test::ResetPump();
}

TEST(SocketAddressing, DottedAddressesAndNames) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t ip;
    };
    const Case cases[] = {
        {"127.0.0.1", true, kLoopbackIp},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, kBroadcastIp},
        {"10.1.2.3", true, 0x0A010203},
        {"256.1.1.1", false, 0},
        {"1.2.3", false, 0},
        {"", false, 0},
        {" 1.2.3.4", false, 0},
        {"1.2.3.4:80", false, 0},
        {"host", false, 0},
    };
    for (const auto& c : cases) {
        std::uint32_t ip = 0;
        EXPECT_EQ(ParseDottedIp(c.text, ip), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(ip, c.ip) << c.text;
            // Only the accepted texts are turned back, and they must come out exactly as they went
            // in.
            EXPECT_EQ(DottedIp(ip), c.text);
        }
    }
    EXPECT_EQ(AddressText(SocketAddress{kLoopbackIp, 24000}), "127.0.0.1:24000");
    // Starts at 1 so that the 0 expected below must have been written by the call.
    std::uint32_t ip = 1;
    EXPECT_EQ(ResolveHost("", ip), SocketError::kNone);
    EXPECT_EQ(ip, 0u);
    EXPECT_EQ(ResolveHost("localhost", ip), SocketError::kNone);
    // Compares only the first number, as any 127.x.x.x address is loopback.
    EXPECT_EQ(ip >> 24, 127u);
    EXPECT_EQ(ResolveHost("no such host", ip), SocketError::kHostNotFound);
    // Names that cannot be hosts never reach the resolver (and so never leave the machine).
    EXPECT_TRUE(LookupHostAddresses("no such host").empty());
    // An empty part between dots is not allowed in a host name, and 300 characters is over the
    // length limit for one.
    EXPECT_TRUE(LookupHostAddresses("a..b").empty());
    EXPECT_TRUE(LookupHostAddresses(std::string(300, 'a')).empty());
    EXPECT_FALSE(LocalHostName().empty());
}

TEST(SocketAddressing, OwnAddressIsTheLoopbackAliasOnlyWhenNothingElseExists) {
    std::vector<InterfaceAddress> all = LocalInterfaceAddresses();
    bool seenLoopback = false;
    bool hasOther = false;
    for (const auto& a : all) {
        EXPECT_EQ(a.loopback, (a.ip >> 24) == 127) << a.name;
        // Every other address comes before the first loopback one.
        if (a.loopback) {
            seenLoopback = true;
        } else {
            EXPECT_FALSE(seenLoopback) << a.name;
        }
        hasOther |= !a.loopback;
    }
    InterfaceAddress primary = PrimaryInterfaceAddress();
    // The primary address is loopback exactly when the list holds nothing else, which includes an
    // empty list.
    EXPECT_EQ(primary.loopback, !hasOther);
    if (!hasOther) {
        EXPECT_EQ(primary.ip >> 24, 127u);
    }
}

TEST(SocketAddressing, LoopbackIsTheFallbackOnAMachineWithoutNetwork) {
    // Differs from the 0 and 1 used for the result, so the parent can tell a missing permission
    // from a failed check.
    constexpr int kNoNamespace = 77;
    // Leaving the network namespace cannot be limited to one call, so it is done in a child and
    // the other tests keep their network.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh network namespace has only a loopback interface, and that is down.
        if (unshare(CLONE_NEWNET) != 0) _exit(kNoNamespace);
        InterfaceAddress own = PrimaryInterfaceAddress();
        // The list must be empty and yet the primary address must be 127.0.0.1. _exit passes the
        // verdict on without running the exit handlers copied from the parent.
        _exit(LocalInterfaceAddresses().empty() && own.loopback && own.ip == kLoopbackIp ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no permission for a network namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
