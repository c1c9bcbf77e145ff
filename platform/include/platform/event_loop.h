#pragma once
// The GUI thread's wait: the queue of posted messages (the only entry point any thread may call)
// and the poll() that sleeps on watched descriptors, a wake-up descriptor and a timeout. The window
// system's message loop and the asynchronous sockets are built on it.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/types.h"

namespace platform {

class EventLoop {
public:
    // Readiness bits for watched descriptors.
    // kPeerClosed is reported only to a watcher that asks for it: a stream's peer has ended its
    // sending side, so readable no longer means that data waits.
    enum : unsigned { kReadable = 1, kWritable = 2, kHangUp = 4, kError = 8, kPeerClosed = 16 };
    using WatchId = int;
    using ReadyHandler = std::function<void(unsigned ready)>;
    using MessageFilter = std::function<bool(const Message&)>;

    // The process's one loop, created on first use.
    static EventLoop& Instance();

    // Any thread: append a message and wake the wait.
    void Post(const Message& message);
    // Any thread: end the current or next Wait early.
    void Wake();

    // GUI thread. The first queued message that the filter accepts (all when none is given),
    // copied to out and removed when asked.
    bool Peek(Message& out, bool remove, const MessageFilter& filter = {});
    // Drops every queued message that the predicate accepts; returns how many.
    int RemoveIf(const MessageFilter& predicate);
    std::size_t QueuedCount() const;

    // GUI thread. Calls the handler from Wait whenever the descriptor is ready for what was asked.
    WatchId Watch(int fd, unsigned events, ReadyHandler handler);
    void ChangeEvents(WatchId id, unsigned events);
    // Safe from inside a handler, also for a descriptor that is ready in the same round.
    void Unwatch(WatchId id);

    // GUI thread. Sleeps until a message is queued, a watched descriptor is ready, Wake is called or
    // timeoutMs passes (-1: no limit), then runs the handlers of the ready descriptors. Returns at once
    // when messages are already queued.
    void Wait(int timeoutMs);

    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;
    ~EventLoop();

private:
    EventLoop();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
