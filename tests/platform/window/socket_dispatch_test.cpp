// Class-form socket notifications reach their sockets through the window system's own dispatch, as
// they do in every program's message loop.
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_loop.h"
#include "platform/socket_async.h"

namespace {

using namespace platform;

class Receiver : public AsyncSocket {
public:
    std::string received;

protected:
    // One call takes at most 64 bytes and TCP may split what was sent, so each notification
    // appends to what came before. A result of zero or less adds nothing.
    void OnReceive(SocketError) override {
        char buffer[64];
        int n = Receive(buffer, sizeof buffer);
        if (n > 0) received.append(buffer, std::size_t(n));
    }
};

class Listener : public AsyncSocket {
public:
    Receiver accepted;

protected:
    // The connection lands in a member, so it outlives this call and then gets its own receive
    // notifications.
    void OnAccept(SocketError) override { Accept(accepted); }
};

TEST(SocketDispatch, MessageLoopDeliversClassFormNotifications) {
    StartWindowSystem();
    Listener listener;
    ASSERT_TRUE(listener.Create(0, SocketKind::kStream, kFdAllEvents, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    SocketAddress local;
    // Port 0 lets the system choose a free port, so the client can only learn where to connect
    // from here.
    ASSERT_TRUE(listener.GetSockName(local));

    AsyncSocket client;
    ASSERT_TRUE(client.Create(0, SocketKind::kStream, kFdAllEvents, "127.0.0.1"));
    client.Connect(local);

    bool sent = false;
    // The client may not be connected yet, so the send is tried each round until it takes all 5
    // bytes. The round limit turns a lost notification into a failure instead of a hang.
    for (int round = 0; round < 1000 && listener.accepted.received != "hello"; ++round) {
        if (!sent && client.Send("hello", 5) == 5) sent = true;
        Message m;
        while (PeekMessage(m)) DispatchMessage(m);
        EventLoop::Instance().Wait(10);
    }
    EXPECT_EQ(listener.accepted.received, "hello");
    client.Close();
    listener.accepted.Close();
    listener.Close();
    ShutdownWindowSystem();
}

}  // namespace
