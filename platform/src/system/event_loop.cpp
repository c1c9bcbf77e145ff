#include "platform/event_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Watcher {
    EventLoop::WatchId id;
    int fd;
    unsigned events;
    EventLoop::ReadyHandler handler;
    bool removed = false;
};

short ToPoll(unsigned events) {
    short e = 0;
    if (events & EventLoop::kReadable) e |= POLLIN;
    if (events & EventLoop::kWritable) e |= POLLOUT;
    if (events & EventLoop::kPeerClosed) e |= POLLRDHUP;
    return e;
}

unsigned FromPoll(short revents) {
    unsigned r = 0;
    if (revents & POLLIN) r |= EventLoop::kReadable;
    if (revents & POLLOUT) r |= EventLoop::kWritable;
    if (revents & POLLHUP) r |= EventLoop::kHangUp;
    if (revents & (POLLERR | POLLNVAL)) r |= EventLoop::kError;
    if (revents & POLLRDHUP) r |= EventLoop::kPeerClosed;
    return r;
}

}  // namespace

struct EventLoop::State {
    mutable std::mutex mutex;
    std::deque<Message> queue;
    int wakeFd = -1;
    std::vector<Watcher> watchers;
    WatchId nextId = 1;
    int dispatchDepth = 0;
    // Set while the GUI thread is (about to be) asleep in poll with nothing queued: only then does
    // a post need the wake-up descriptor. A busy relay posts thousands of times a second.
    bool sleeping = false;
};

EventLoop& EventLoop::Instance() {
    static EventLoop loop;
    return loop;
}

EventLoop::EventLoop() : state_(std::make_unique<State>()) {
    state_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EventLoop::~EventLoop() {
    if (state_->wakeFd >= 0) close(state_->wakeFd);
}

void EventLoop::Post(const Message& message) {
    bool wake;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->queue.push_back(message);
        wake = state_->sleeping;
        state_->sleeping = false;
    }
    if (wake) Wake();
}

void EventLoop::Wake() {
    std::uint64_t one = 1;
    // A full counter still wakes the reader, so a failed write loses nothing.
    [[maybe_unused]] ssize_t n = write(state_->wakeFd, &one, sizeof one);
}

bool EventLoop::Peek(Message& out, bool remove, const MessageFilter& filter) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (auto it = state_->queue.begin(); it != state_->queue.end(); ++it) {
        if (filter && !filter(*it)) continue;
        out = *it;
        if (remove) state_->queue.erase(it);
        return true;
    }
    return false;
}

int EventLoop::RemoveIf(const MessageFilter& predicate) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    int removed = 0;
    for (auto it = state_->queue.begin(); it != state_->queue.end();) {
        if (predicate(*it)) {
            it = state_->queue.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

std::size_t EventLoop::QueuedCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->queue.size();
}

EventLoop::WatchId EventLoop::Watch(int fd, unsigned events, ReadyHandler handler) {
    WatchId id = state_->nextId++;
    state_->watchers.push_back(Watcher{id, fd, events, std::move(handler)});
    return id;
}

void EventLoop::ChangeEvents(WatchId id, unsigned events) {
    for (auto& w : state_->watchers)
        if (w.id == id && !w.removed) w.events = events;
}

void EventLoop::Unwatch(WatchId id) {
    for (auto& w : state_->watchers)
        if (w.id == id) w.removed = true;
    if (state_->dispatchDepth == 0)
        std::erase_if(state_->watchers, [](const Watcher& w) { return w.removed; });
}

void EventLoop::Wait(int timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (!state_->queue.empty()) timeoutMs = 0;
        state_->sleeping = timeoutMs != 0;
    }

    std::vector<pollfd> fds;
    std::vector<WatchId> ids;
    fds.push_back(pollfd{state_->wakeFd, POLLIN, 0});
    ids.push_back(0);
    for (const auto& w : state_->watchers) {
        if (w.removed) continue;
        short e = ToPoll(w.events);
        // A watcher that asks for nothing still hears hang-ups and errors.
        fds.push_back(pollfd{w.fd, e, 0});
        ids.push_back(w.id);
    }

    // A signal ends the wait early like a wake-up; the caller's loop waits again.
    int n = poll(fds.data(), fds.size(), timeoutMs);
    if (timeoutMs != 0) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->sleeping = false;
    }
    if (n <= 0) return;

    if (fds[0].revents & POLLIN) {
        std::uint64_t count;
        [[maybe_unused]] ssize_t r = read(state_->wakeFd, &count, sizeof count);
    }

    ++state_->dispatchDepth;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        // Looked up again because an earlier handler of this round may have removed it; copied so
        // that a handler adding a watch cannot pull the vector from under us.
        ReadyHandler handler;
        unsigned ready = 0;
        for (const auto& w : state_->watchers) {
            if (w.id != ids[i] || w.removed) continue;
            ready = FromPoll(fds[i].revents) & (w.events | kHangUp | kError);
            if (ready) handler = w.handler;
            break;
        }
        if (handler) handler(ready);
    }
    --state_->dispatchDepth;
    if (state_->dispatchDepth == 0)
        std::erase_if(state_->watchers, [](const Watcher& w) { return w.removed; });
}

}  // namespace platform
