/*
 * Connects message-driven sockets to each other over loopback and checks which notifications they
 * get, in what order and with what errors. A test starts an operation and then calls PumpUntil,
 * which runs the event loop until a condition holds or its rounds run out. RecordingSocket logs
 * notifications as strings in events, with the error number after a colon on failure, and gathers
 * incoming bytes in received. Tests steer it through onAccept, onReceive and onSend. The pump is
 * shared between tests, so the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/socket_async.h"
#include "platform/socket_blocking.h"
#include "socket_pump.h"

using namespace platform;
using net_test::PumpUntil;
using net_test::RecordingSocket;

namespace {

// Supplies the usual listener and connected pair, and keeps messages left over from one test from
// meeting a condition in the next.
class AsyncSocketTest : public ::testing::Test {
protected:
    void SetUp() override { net_test::ResetPump(); }
    void TearDown() override { net_test::ResetPump(); }

    // A listener on an ephemeral loopback port.
    static std::uint16_t StartListener(RecordingSocket& listener) {
        // Port 0 lets the system pick a free port, which GetSockName then reports. These checks
        // are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(listener.Create(0, SocketKind::kStream, kFdAllEvents, "127.0.0.1"));
        EXPECT_TRUE(listener.Listen());
        SocketAddress local;
        EXPECT_TRUE(listener.GetSockName(local));
        return local.port;
    }

    // A client connected to the listener's port and the server side accepted into `accepted`.
    static void ConnectPair(RecordingSocket& listener, std::uint16_t port, RecordingSocket& client,
                            RecordingSocket& accepted) {
        // The callback stays installed after this helper returns and refers to `accepted`, so that
        // socket must outlive any later accept on the listener. A second call with the same
        // listener replaces it.
        listener.onAccept = [&](RecordingSocket& l) { EXPECT_TRUE(l.Accept(accepted)); };
        ASSERT_TRUE(client.Create());
        // A connect that does not block normally returns false with kWouldBlock while the
        // handshake is under way. Finishing at once is fine too; any other error is a real
        // failure.
        if (!client.Connect("127.0.0.1", port)) {
            ASSERT_EQ(client.LastError(), SocketError::kWouldBlock);
        }
        // Waits for both sides, because the kernel completes the handshake by itself and the
        // client may hear of it before the listener's accept has been dispatched.
        ASSERT_TRUE(PumpUntil([&] { return client.Heard("connect") && accepted.IsCreated(); }));
    }
};

TEST_F(AsyncSocketTest, ListenerAcceptsSeveralClientsWithNotificationsInOrder) {
    constexpr int kClients = 3;
    RecordingSocket listener;
    std::uint16_t port = StartListener(listener);
    std::array<RecordingSocket, kClients> clients;
    std::array<RecordingSocket, kClients> accepted;
    int next = 0;
    // Fills the slots of accepted in the order of arrival, with next as both the index and the
    // count.
    listener.onAccept = [&](RecordingSocket& l) {
        SocketAddress peer;
        ASSERT_TRUE(l.Accept(accepted[std::size_t(next)], &peer));
        EXPECT_EQ(peer.ip, kLoopbackIp);
        ++next;
    };
    for (int i = 0; i < kClients; ++i) {
        auto& c = clients[std::size_t(i)];
        ASSERT_TRUE(c.Create());
        if (!c.Connect("127.0.0.1", port)) {
            ASSERT_EQ(c.LastError(), SocketError::kWouldBlock);
        }
        // One client is finished before the next starts. That ties accepted[i] to clients[i],
        // which the address checks below depend on.
        ASSERT_TRUE(PumpUntil([&] { return next == i + 1 && c.Heard("write"); }));
    }
    ASSERT_EQ(listener.events, (std::vector<std::string>{"accept", "accept", "accept"}));
    for (int i = 0; i < kClients; ++i) {
        auto& c = clients[std::size_t(i)];
        auto& a = accepted[std::size_t(i)];
        // Connect comes first, then the permission to send.
        ASSERT_GE(c.events.size(), 2u);
        EXPECT_EQ(c.events[0], "connect");
        EXPECT_EQ(c.events[1], "write");
        SocketAddress clientLocal, serverPeer;
        ASSERT_TRUE(c.GetSockName(clientLocal));
        ASSERT_TRUE(a.GetPeerName(serverPeer));
        // What the client calls its own address is what the server sees as its peer, so this also
        // proves that the two slots belong together.
        EXPECT_EQ(clientLocal, serverPeer);
        std::string line = "hello " + std::to_string(i) + "\r";
        EXPECT_EQ(c.Send(line.data(), int(line.size())), int(line.size()));
        // A stream may deliver the line in pieces, so the wait is on the gathered text and not on
        // a single read.
        ASSERT_TRUE(PumpUntil([&] { return a.received == line; }));
    }
}

TEST_F(AsyncSocketTest, PortOfARestartedListenerIsFreeButALiveOneIsNot) {
    RecordingSocket listener, client, accepted;
    std::uint16_t port = StartListener(listener);
    ConnectPair(listener, port, client, accepted);
    RecordingSocket rival;
    // While the listener is alive, a second bind to its address and port must be refused.
    EXPECT_FALSE(rival.Create(port, SocketKind::kStream, kFdAllEvents, "127.0.0.1"));
    EXPECT_EQ(rival.LastError(), SocketError::kAddressInUse);
    // The server side closes first, so its end of the connection lingers in TIME_WAIT.
    accepted.Close();
    listener.Close();
    // The client answers the close with its own, which completes the shutdown at both ends before
    // the port is bound again.
    ASSERT_TRUE(PumpUntil([&] { return client.Heard("close"); }));
    client.Close();
    RecordingSocket restarted;
    // Must succeed although the old connection may still hold the port. On Linux this is what
    // SO_REUSEADDR allows, while it still refuses a port with a live listener.
    EXPECT_TRUE(restarted.Create(port, SocketKind::kStream, kFdAllEvents, "127.0.0.1"));
    EXPECT_TRUE(restarted.Listen());
}

TEST_F(AsyncSocketTest, PeerClosingMidLineDeliversTheBytesThenTheClose) {
    RecordingSocket listener, client, accepted;
    std::uint16_t port = StartListener(listener);
    ConnectPair(listener, port, client, accepted);
    // There is no line end, so the bytes must be delivered without waiting for the rest of a line.
    const std::string partial = ":QF1";
    ASSERT_EQ(client.Send(partial.data(), int(partial.size())), int(partial.size()));
    client.Close();
    ASSERT_TRUE(PumpUntil([&] { return accepted.Heard("close"); }));
    EXPECT_EQ(accepted.received, partial);
    // The read came before the close, and the close is reported once.
    int closes = 0;
    // Adds 1 for an exact match only. A close with an error is logged with its number and would
    // not be counted, so this also asks for an orderly close.
    for (const auto& e : accepted.events) closes += e == "close";
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(accepted.events.back(), "close");
    char byte;
    // After an orderly close a read gives 0 for the end of the stream, not the -1 of an error.
    EXPECT_EQ(accepted.Receive(&byte, 1), 0);
}

TEST_F(AsyncSocketTest, PeerDroppingUnreadDataResetsTheConnection) {
    RecordingSocket listener, client, accepted;
    std::uint16_t port = StartListener(listener);
    ConnectPair(listener, port, client, accepted);
    // Replaces the default handling, which would read the bytes into received.
    accepted.onReceive = [](RecordingSocket&) {};  // leaves the bytes unread
    ASSERT_EQ(client.Send("abc", 3), 3);
    ASSERT_TRUE(PumpUntil([&] { return accepted.Heard("read"); }));
    accepted.Close();  // closing over unread bytes sends a reset
    // Matches on the start of the string, so that an orderly close also ends the wait and then
    // fails the exact comparison below with a readable message.
    ASSERT_TRUE(
        PumpUntil([&] { return !client.events.empty() && client.events.back().rfind("close", 0) == 0; }));
    EXPECT_EQ(client.events.back(), "close:" + std::to_string(int(SocketError::kConnectionReset)));
    EXPECT_EQ(client.Send("x", 1), -1);
    EXPECT_NE(client.LastError(), SocketError::kNone);
}

TEST_F(AsyncSocketTest, SendLargerThanTheKernelBufferCompletesAcrossWriteNotifications) {
    // 16 MiB, meant to be more than the socket buffers at both ends hold while nobody is reading.
    constexpr std::size_t kTotal = 16u << 20;
    RecordingSocket listener, client, accepted;
    std::uint16_t port = StartListener(listener);
    ConnectPair(listener, port, client, accepted);
    std::string payload(kTotal, '\0');
    // Bytes 0, 1 and 2 become 0, 16 and 32. The pattern repeats only after 2048 bytes, so data
    // shifted by any other amount shows up in the comparison.
    for (std::size_t i = 0; i < kTotal; ++i) payload[i] = char((i * 131) >> 3);

    std::size_t sent = 0;
    int shortSends = 0;
    // Sends until the payload is gone or the socket takes no more, then returns to the pump, and
    // the next write notification calls it again. A refused send and a partial one both end the
    // round. The offset lives outside the lambda, so each round carries on where the last one
    // stopped.
    auto push = [&](RecordingSocket& s) {
        while (sent < kTotal) {
            int n = s.Send(payload.data() + sent, int(kTotal - sent));
            if (n < 0) {
                EXPECT_EQ(s.LastError(), SocketError::kWouldBlock);
                ++shortSends;
                return;
            }
            sent += std::size_t(n);
            if (sent < kTotal) {
                ++shortSends;
                return;
            }
        }
    };
    client.onSend = push;
    // The first permission to send may already have been used up while connecting, so the first
    // round is started by hand.
    push(client);
    ASSERT_GT(shortSends, 0) << "the kernel took everything at once; nothing was tested";
    ASSERT_TRUE(PumpUntil([&] { return accepted.received.size() == kTotal; }, 5 * net_test::kPumpRounds));
    EXPECT_EQ(sent, kTotal);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both large strings on failure.
    EXPECT_TRUE(accepted.received == payload);
}

TEST_F(AsyncSocketTest, RefusedConnectIsReportedWithItsError) {
    // Bound and never listening, the port refuses calls and no program beside the test can take it.
    RecordingSocket bound;
    ASSERT_TRUE(bound.Create(0, SocketKind::kStream, kFdAllEvents, "127.0.0.1"));
    SocketAddress local;
    ASSERT_TRUE(bound.GetSockName(local));
    const std::uint16_t freePort = local.port;
    RecordingSocket client;
    ASSERT_TRUE(client.Create());
    if (client.Connect("127.0.0.1", freePort)) FAIL() << "connected to a closed port";
    // The refusal can arrive in two ways: later, as a connect notification with the error, or at
    // once from Connect. Both are accepted.
    if (client.LastError() == SocketError::kWouldBlock) {
        ASSERT_TRUE(PumpUntil([&] { return !client.events.empty(); }));
        EXPECT_EQ(
            client.events,
            (std::vector<std::string>{"connect:" + std::to_string(int(SocketError::kConnectionRefused))}));
        // Nothing more arrives for a failed attempt.
        PumpUntil([] { return false; }, 5);
        EXPECT_EQ(client.events.size(), 1u);
    } else {
        EXPECT_EQ(client.LastError(), SocketError::kConnectionRefused);
    }
}

TEST_F(AsyncSocketTest, SocketClosedEarlierInTheRoundHearsNothing) {
    RecordingSocket listener, client1, client2;
    auto a = std::make_unique<RecordingSocket>();
    auto b = std::make_unique<RecordingSocket>();
    std::uint16_t port = StartListener(listener);
    ConnectPair(listener, port, client1, *a);
    ConnectPair(listener, port, client2, *b);
    // The first write permissions have to be dispatched beforehand, or they would be counted among
    // the two queued notifications below.
    ASSERT_TRUE(PumpUntil([&] { return a->Heard("write") && b->Heard("write"); }));
    a->events.clear();
    b->events.clear();

    // Both become readable; both notifications are queued before either is dispatched.
    ASSERT_EQ(client1.Send("x", 1), 1);
    ASSERT_EQ(client2.Send("y", 1), 1);
    auto& loop = EventLoop::Instance();
    // Wait gathers notifications without dispatching them, so the loop can stop with both still in
    // the queue.
    for (int i = 0; i < net_test::kPumpRounds && loop.QueuedCount() < 2; ++i)
        loop.Wait(net_test::kPumpWaitMs);
    ASSERT_EQ(loop.QueuedCount(), 2u);

    RecordingSocket* first = nullptr;
    // The dispatch order is not fixed, so whichever socket is called first notes itself and closes
    // the other.
    auto closeOther = [&](RecordingSocket& self) {
        first = &self;
        (&self == a.get() ? b : a)->Close();
    };
    a->onReceive = closeOther;
    b->onReceive = closeOther;
    net_test::DispatchQueued();
    ASSERT_NE(first, nullptr);
    RecordingSocket* other = first == a.get() ? b.get() : a.get();
    EXPECT_EQ(first->events, (std::vector<std::string>{"read"}));
    // Its read was already queued when it was closed, so an empty log shows that the dispatcher
    // drops notifications for a closed socket.
    EXPECT_TRUE(other->events.empty());
}

TEST_F(AsyncSocketTest, WindowFormPostsIdEventAndError) {
    constexpr WindowHandle kWindow = 42;
    constexpr std::uint32_t kMessage = 0x466;
    RecordingSocket listener;
    std::uint16_t port = StartListener(listener);
    // From here on the listener's notifications go to the window as messages instead of to its own
    // handlers.
    ASSERT_TRUE(listener.AsyncSelect(kFdAccept | kFdRead | kFdWrite | kFdClose, kWindow, kMessage));
    RecordingSocket client;
    ASSERT_TRUE(client.Create());
    if (!client.Connect("127.0.0.1", port)) {
        ASSERT_EQ(client.LastError(), SocketError::kWouldBlock);
    }
    // A reference to the live list, so messages from later pumping appear in it as well.
    auto& got = net_test::WindowMessages();
    ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got[0].window, kWindow);
    EXPECT_EQ(got[0].id, kMessage);
    // The socket's id travels in wParam, while lParam packs the event together with the error.
    EXPECT_EQ(got[0].wParam, listener.Id());
    EXPECT_EQ(SocketSelectEvent(got[0].lParam), unsigned(kFdAccept));
    EXPECT_EQ(SocketSelectError(got[0].lParam), SocketError::kNone);
    EXPECT_TRUE(listener.events.empty());

    // Until the owner accepts, no second notification is queued for the same listener.
    RecordingSocket client2;
    ASSERT_TRUE(client2.Create());
    // The result does not matter here; the call only puts another connection in the listener's
    // queue.
    client2.Connect("127.0.0.1", port);
    PumpUntil([] { return false; }, 10);
    EXPECT_EQ(got.size(), 1u);
    RecordingSocket accepted;
    ASSERT_TRUE(listener.Accept(accepted));
    EXPECT_NE(accepted.Id(), listener.Id());
    // The accepted socket reports to the same window; its first word is the permission to send.
    auto acceptedSpoke = [&] {
        for (const auto& m : got)
            if (m.wParam == accepted.Id())
                return m.window == kWindow && SocketSelectEvent(m.lParam) == kFdWrite;
        return false;
    };
    ASSERT_TRUE(PumpUntil(acceptedSpoke));
    EXPECT_TRUE(accepted.events.empty());
}

TEST_F(AsyncSocketTest, DatagramsTravelWholeAndLongOnesAreCut) {
    RecordingSocket a, b;
    ASSERT_TRUE(a.Create(0, SocketKind::kDatagram, kFdAllEvents, "127.0.0.1"));
    ASSERT_TRUE(b.Create(0, SocketKind::kDatagram, kFdAllEvents, "127.0.0.1"));
    SocketAddress aLocal, bLocal;
    ASSERT_TRUE(a.GetSockName(aLocal));
    ASSERT_TRUE(b.GetSockName(bLocal));

    std::vector<std::pair<std::string, SocketAddress>> got;
    constexpr int kSmallBuffer = 8;
    // One notification may stand for several waiting datagrams, so this reads until the socket
    // would block. The test is >= 0 because an empty datagram gives a length of 0.
    b.onReceive = [&](RecordingSocket& s) {
        char buffer[kSmallBuffer];
        SocketAddress from;
        int n;
        while ((n = s.ReceiveFrom(buffer, sizeof buffer, from)) >= 0)
            got.emplace_back(std::string(buffer, std::size_t(n)), from);
        EXPECT_EQ(s.LastError(), SocketError::kWouldBlock);
    };
    ASSERT_EQ(a.SendTo("ping", 4, bLocal), 4);
    ASSERT_EQ(a.SendTo("", 0, bLocal), 0);
    ASSERT_EQ(a.SendTo("0123456789", 10, "127.0.0.1", bLocal.port), 10);
    ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got[0].first, "ping");
    EXPECT_EQ(got[0].second, aLocal);
    EXPECT_EQ(got[1].first, "");
    // Eight of the ten bytes fit the buffer. The last two are lost and do not turn up as a
    // datagram of their own, which would have made the count four.
    EXPECT_EQ(got[2].first, "01234567");
}

TEST_F(AsyncSocketTest, BroadcastNeedsTheOptionAndReachesLoopbackListeners) {
    RecordingSocket sender, listener;
    ASSERT_TRUE(listener.Create(0, SocketKind::kDatagram, kFdAllEvents));
    SocketAddress local;
    ASSERT_TRUE(listener.GetSockName(local));
    ASSERT_TRUE(sender.Create(0, SocketKind::kDatagram, kFdAllEvents, "127.0.0.1"));
    const SocketAddress broadcast{0x7FFFFFFF, local.port};  // 127.255.255.255
    // The system refuses a broadcast until the option is set, and the same send then goes through.
    EXPECT_EQ(sender.SendTo("b", 1, broadcast), -1);
    EXPECT_EQ(sender.LastError(), SocketError::kAccessDenied);
    ASSERT_TRUE(sender.SetBroadcast(true));
    ASSERT_EQ(sender.SendTo("b", 1, broadcast), 1);
    ASSERT_TRUE(PumpUntil([&] { return listener.received == "b"; }));
}

TEST_F(AsyncSocketTest, CallsOnClosedOrUnconnectedSocketsFailCleanly) {
    RecordingSocket s;
    char byte = 0;
    EXPECT_EQ(s.Send(&byte, 1), -1);
    EXPECT_EQ(s.LastError(), SocketError::kNotSocket);
    EXPECT_FALSE(s.Listen());
    ASSERT_TRUE(s.Create());
    // A socket that is already open refuses a second Create.
    EXPECT_FALSE(s.Create());
    EXPECT_EQ(s.LastError(), SocketError::kInvalidArgument);
    EXPECT_EQ(s.Send(&byte, 1), -1);
    EXPECT_NE(s.LastError(), SocketError::kNone);
    RecordingSocket into;
    EXPECT_FALSE(s.Accept(into));
    // A name with spaces cannot be a host, so the error comes from resolving it and not from
    // connecting.
    EXPECT_FALSE(s.Connect("no such host", 1));
    EXPECT_EQ(s.LastError(), SocketError::kHostNotFound);
    s.Close();
    // Closing twice must do no harm.
    s.Close();
    EXPECT_FALSE(s.IsCreated());
    // A message for a socket that no longer exists is recognised and dropped.
    Message stale{kNoWindow, kSocketNotifyMessage, 0xFFFFFFF0u,
                  MakeSocketSelectParam(kFdRead, SocketError::kNone), 0};
    // True means the message was a socket notification, even when its id matches no socket. The
    // message with id 0x466 is not one, so false leaves it to the caller.
    EXPECT_TRUE(DispatchSocketMessage(stale));
    EXPECT_FALSE(DispatchSocketMessage(Message{1, 0x466, 1, 0, 0}));
}

// Both socket classes answer an option change on a closed socket alike, and keep the error.
TEST_F(AsyncSocketTest, OptionChangesOnAClosedSocketFailWithNotSocket) {
    RecordingSocket async;
    BlockingSocket blocking;
    // Wrapping the calls as functions lets one loop check both classes, with the name telling
    // which one failed.
    const std::pair<const char*, std::function<bool()>> calls[] = {
        {"async broadcast", [&] { return async.SetBroadcast(true); }},
        {"async no delay", [&] { return async.SetNoDelay(true); }},
        {"async shutdown", [&] { return async.ShutdownSend(); }},
        {"blocking broadcast", [&] { return blocking.SetBroadcast(true); }},
        {"blocking no delay", [&] { return blocking.SetNoDelay(true); }},
        {"blocking shutdown", [&] { return blocking.ShutdownSend(); }},
    };
    for (const auto& [name, call] : calls) EXPECT_FALSE(call()) << name;
    // Read after all the calls, so this is the error of the last one on each socket, the shutdown.
    EXPECT_EQ(async.LastError(), SocketError::kNotSocket);
    EXPECT_EQ(blocking.LastError(), SocketError::kNotSocket);
    // Once open, the same calls succeed and a later failure does not linger as success.
    ASSERT_TRUE(async.Create());
    EXPECT_TRUE(async.SetNoDelay(true));
    EXPECT_FALSE(async.ShutdownSend()) << "a stream that never connected has nothing to shut";
    // The successful SetNoDelay came in between, so this error must be set by the failed shutdown
    // itself.
    EXPECT_EQ(async.LastError(), SocketError::kNotConnected);
    ASSERT_TRUE(blocking.Create(SocketKind::kDatagram));
    EXPECT_TRUE(blocking.SetBroadcast(true));
}

}  // namespace
