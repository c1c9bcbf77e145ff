#pragma once
// The stand-in for a window's message loop in the socket tests: waits on the event loop, hands
// class-form notifications to their sockets and keeps the window-form ones for the test to read.

#include <functional>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/socket_async.h"

namespace net_test {

constexpr int kPumpWaitMs = 10;
constexpr int kPumpRounds = 6000;  // a minute at most: only a hang takes it

inline std::vector<platform::Message>& WindowMessages() {
    static std::vector<platform::Message> messages;
    return messages;
}

// Dispatches what is queued now.
inline void DispatchQueued() {
    platform::Message m;
    while (platform::EventLoop::Instance().Peek(m, true)) {
        if (!platform::DispatchSocketMessage(m)) WindowMessages().push_back(m);
    }
}

// Pumps until done() holds; false when the rounds ran out.
inline bool PumpUntil(const std::function<bool()>& done, int rounds = kPumpRounds) {
    for (int i = 0; i < rounds; ++i) {
        if (done()) return true;
        platform::EventLoop::Instance().Wait(kPumpWaitMs);
        DispatchQueued();
    }
    return done();
}

inline void ResetPump() {
    DispatchQueued();
    WindowMessages().clear();
}

// An asynchronous socket that writes down what it hears, e.g. "connect", "read", "close:10054".
class RecordingSocket : public platform::AsyncSocket {
public:
    std::vector<std::string> events;
    std::string received;
    std::function<void(RecordingSocket&)> onReceive;  // default: read everything waiting
    std::function<void(RecordingSocket&)> onSend;
    std::function<void(RecordingSocket&)> onAccept;

    bool Heard(const std::string& what) const {
        for (const auto& e : events)
            if (e == what) return true;
        return false;
    }

    void ReadAll() {
        char buffer[4096];
        int n;
        while ((n = Receive(buffer, sizeof buffer)) > 0) received.append(buffer, std::size_t(n));
    }

protected:
    static std::string Name(const char* what, platform::SocketError e) {
        std::string s = what;
        if (e != platform::SocketError::kNone) s += ":" + std::to_string(int(e));
        return s;
    }
    void OnReceive(platform::SocketError e) override {
        events.push_back(Name("read", e));
        if (onReceive)
            onReceive(*this);
        else
            ReadAll();
    }
    void OnSend(platform::SocketError e) override {
        events.push_back(Name("write", e));
        if (onSend) onSend(*this);
    }
    void OnAccept(platform::SocketError e) override {
        events.push_back(Name("accept", e));
        if (onAccept) onAccept(*this);
    }
    void OnConnect(platform::SocketError e) override { events.push_back(Name("connect", e)); }
    void OnClose(platform::SocketError e) override { events.push_back(Name("close", e)); }
};

}  // namespace net_test
