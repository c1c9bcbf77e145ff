/*
 * Non-blocking sockets that report readiness through queued messages. A descriptor enters through
 * Create or Accept, and the state flags then decide, in UpdateWatch, what the event loop watches
 * it for. When the loop finds it ready, HandleReady updates the flags and Notify posts a message,
 * either to a chosen window or, through DispatchSocketMessage and Deliver, to the socket's own
 * handlers. A read or accept is not reported again until the owner makes the matching call, nor a
 * write until a send falls short. Close and DetachToBlocking end the watch before the descriptor
 * leaves the object.
 */
#include "platform/socket_async.h"

#include <unordered_map>

#include "net/socket_os.h"
#include "platform/event_loop.h"
#include "platform/socket_blocking.h"

namespace platform {

namespace {

// Open asynchronous sockets by id, GUI thread only. A message whose id is gone finds nothing.
std::unordered_map<std::uint32_t, AsyncSocket*>& Registry() {
    // Built on first use, so it is ready however early the first socket is created.
    static std::unordered_map<std::uint32_t, AsyncSocket*> registry;
    return registry;
}

std::uint32_t NextSocketId() {
    static std::uint32_t next = 0;
    // After 4294967295 the increment wraps to 0, and the second one makes it 1.
    if (++next == 0) ++next;  // 0 stays "no socket"
    return next;
}

}  // namespace

AsyncSocket::AsyncSocket() = default;

AsyncSocket::~AsyncSocket() {
    Close();
}

// Returns false so that callers can write `return Fail(e)`. Success does not clear lastError_, so
// it means something only right after a failed call.
bool AsyncSocket::Fail(SocketError error) {
    lastError_ = error;
    return false;
}

bool AsyncSocket::Succeeded(SocketError error) {
    return error == SocketError::kNone || Fail(error);
}

void AsyncSocket::ResetState() {
    listening_ = connecting_ = connected_ = stalled_ = false;
    readPosted_ = writeArmed_ = closePosted_ = false;
}

// Takes ownership of an open descriptor under a fresh id, so messages still queued for an earlier
// socket of this object no longer match. It neither sets events_ nor starts the watch: the caller
// does both afterwards.
void AsyncSocket::Adopt(int fd, SocketKind kind, bool connected) {
    fd_ = fd;
    kind_ = kind;
    id_ = NextSocketId();
    Registry()[id_] = this;
    ResetState();
    connected_ = connected;
    // The first kFdWrite says "you may send now", as soon as sending makes sense.
    writeArmed_ = connected || kind == SocketKind::kDatagram;
}

bool AsyncSocket::Create(std::uint16_t port, SocketKind kind, unsigned events, const std::string& address,
                         bool reuseAddress) {
    if (fd_ >= 0) return Fail(SocketError::kInvalidArgument);
    SocketError error;
    int fd = net::OpenSocket(kind, error);
    if (fd < 0) return Fail(error);
    // Streams always get address reuse, so a server can bind its port again while old connections
    // linger in TIME_WAIT. The descriptor stays in a local until the bind succeeds, which leaves
    // the object closed on failure.
    error = net::BindSocket(fd, port, address, reuseAddress || kind == SocketKind::kStream);
    if (error != SocketError::kNone) {
        net::CloseSocket(fd);
        return Fail(error);
    }
    Adopt(fd, kind, false);
    events_ = events;
    window_ = kNoWindow;
    message_ = 0;
    UpdateWatch();
    return true;
}

// Replaces the whole selection and its target. It does not clear readPosted_, so a read already
// reported still has to be answered by a receive before the next one.
bool AsyncSocket::AsyncSelect(unsigned events, WindowHandle window, std::uint32_t message) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket);
    events_ = events;
    window_ = window;
    message_ = message;
    stalled_ = false;
    UpdateWatch();
    return true;
}

bool AsyncSocket::Listen(int backlog) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket);
    if (kind_ != SocketKind::kStream) return Fail(SocketError::kNotSupported);
    if (SocketError e = net::ListenSocket(fd_, backlog); e != SocketError::kNone) return Fail(e);
    listening_ = true;
    // A listener never sends, so a pending write notification would have no meaning.
    writeArmed_ = false;
    UpdateWatch();
    return true;
}

bool AsyncSocket::Accept(AsyncSocket& into, SocketAddress* peer) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket);
    if (!listening_ || into.IsCreated() || &into == this) return Fail(SocketError::kInvalidArgument);
    // Accepting is what lets the next kFdAccept through, whether or not a call was waiting.
    readPosted_ = false;
    stalled_ = false;
    SocketError error;
    int fd = net::AcceptSocket(fd_, peer, error);
    UpdateWatch();
    if (fd < 0) return Fail(error);
    // The new socket inherits the listener's selection and target. They must be in place before
    // its UpdateWatch, which reads events_ to choose what to watch.
    into.Adopt(fd, SocketKind::kStream, true);
    into.events_ = events_;
    into.window_ = window_;
    into.message_ = message_;
    into.UpdateWatch();
    return true;
}

bool AsyncSocket::Connect(const std::string& host, std::uint16_t port) {
    SocketAddress address{0, port};
    if (SocketError e = ResolveHost(host, address.ip); e != SocketError::kNone) return Fail(e);
    return Connect(address);
}

bool AsyncSocket::Connect(const SocketAddress& address) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket);
    if (kind_ == SocketKind::kStream) {
        if (connecting_) return Fail(SocketError::kAlreadyInProgress);
        if (connected_ || listening_) return Fail(SocketError::kAlreadyConnected);
    }
    SocketError error = net::StartConnect(fd_, address);
    // Connecting a datagram socket only fixes its peer and finishes at once: no state changes and
    // no kFdConnect is posted.
    if (kind_ == SocketKind::kDatagram) return error == SocketError::kNone || Fail(error);
    // The usual outcome for a stream: false with kWouldBlock means under way, and HandleReady
    // later posts kFdConnect with the result.
    if (error == SocketError::kWouldBlock) {
        connecting_ = true;
        UpdateWatch();
        return Fail(SocketError::kWouldBlock);
    }
    if (error != SocketError::kNone) return Fail(error);
    connected_ = true;
    writeArmed_ = true;
    // A connect that finishes at once still posts kFdConnect, so the owner sees the same message
    // on both paths.
    Notify(kFdConnect, SocketError::kNone);
    UpdateWatch();
    return true;
}

// May take only part of the data: if 3000 of 5000 bytes fit, it returns 3000 and arms one
// kFdWrite, provided that event is selected. A send taken whole arms nothing.
int AsyncSocket::Send(const void* data, int length) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket), -1;
    stalled_ = false;
    SocketError error;
    int n = net::SendBytes(fd_, data, length, error);
    // Whatever the kernel did not take stays the caller's; the write notification says when to retry.
    if ((n < 0 && error == SocketError::kWouldBlock) || (n >= 0 && n < length)) writeArmed_ = true;
    UpdateWatch();
    if (n < 0) lastError_ = error;
    return n;
}

int AsyncSocket::Receive(void* buffer, int size) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket), -1;
    // Cleared before the read and whatever its result, so each call allows one more kFdRead. If
    // 300 bytes wait and the owner takes 100, the renewed watch reports the other 200.
    readPosted_ = false;
    stalled_ = false;
    SocketError error;
    int n = net::ReceiveBytes(fd_, buffer, size, error);
    UpdateWatch();
    if (n < 0) lastError_ = error;
    return n;
}

int AsyncSocket::SendTo(const void* data, int length, const SocketAddress& to) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket), -1;
    stalled_ = false;
    SocketError error;
    int n = net::SendDatagram(fd_, data, length, to, error);
    if (n < 0 && error == SocketError::kWouldBlock) writeArmed_ = true;
    UpdateWatch();
    if (n < 0) lastError_ = error;
    return n;
}

int AsyncSocket::SendTo(const void* data, int length, const std::string& host, std::uint16_t port) {
    SocketAddress to{0, port};
    if (SocketError e = ResolveHost(host, to.ip); e != SocketError::kNone) return Fail(e), -1;
    return SendTo(data, length, to);
}

int AsyncSocket::ReceiveFrom(void* buffer, int size, SocketAddress& from) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket), -1;
    readPosted_ = false;
    stalled_ = false;
    SocketError error;
    int n = net::ReceiveDatagram(fd_, buffer, size, from, error);
    UpdateWatch();
    if (n < 0) lastError_ = error;
    return n;
}

// Being const, this cannot record an error: failure shows only as false, and out is then left as
// it was.
bool AsyncSocket::GetPeerName(SocketAddress& out) const {
    if (fd_ < 0) return false;
    return net::PeerName(fd_, out) == SocketError::kNone;
}

bool AsyncSocket::GetSockName(SocketAddress& out) const {
    if (fd_ < 0) return false;
    return net::LocalName(fd_, out) == SocketError::kNone;
}

// A closed socket needs no test here, because ChangeSocket answers kNotSocket for a negative
// descriptor.
bool AsyncSocket::SetBroadcast(bool on) {
    return Succeeded(net::ChangeSocket(fd_, net::SocketChange::kBroadcast, on));
}

bool AsyncSocket::SetNoDelay(bool on) {
    return Succeeded(net::ChangeSocket(fd_, net::SocketChange::kNoDelay, on));
}

bool AsyncSocket::ShutdownSend() {
    return Succeeded(net::ChangeSocket(fd_, net::SocketChange::kShutdownSend, true));
}

// Must run while id_, window_ and message_ still hold their values, since they pick out what to
// erase. Afterwards neither the loop nor the registry holds a pointer to this object.
void AsyncSocket::StopWatching() {
    if (watchId_) EventLoop::Instance().Unwatch(watchId_);
    watchId_ = 0;
    Registry().erase(id_);
    const std::uint32_t id = id_;
    const WindowHandle window = window_;
    const std::uint32_t message = message_;
    // Drops this socket's queued notifications. The first test also catches those posted for its
    // own handlers before a window was selected.
    EventLoop::Instance().RemoveIf([=](const Message& m) {
        if (m.wParam != id) return false;
        return (m.window == kNoWindow && m.id == kSocketNotifyMessage) ||
               (window != kNoWindow && m.window == window && m.id == message);
    });
}

void AsyncSocket::Close() {
    if (fd_ < 0) return;
    StopWatching();
    // Closed only after the watch is gone, because the system may give the same number to the next
    // descriptor opened.
    net::CloseSocket(fd_);
    fd_ = -1;
    id_ = 0;
    ResetState();
}

BlockingSocket AsyncSocket::DetachToBlocking() {
    if (fd_ < 0) return BlockingSocket();
    StopWatching();
    // Ownership passes to the result, so the descriptor is forgotten here and not closed. It stays
    // non-blocking, which suits BlockingSocket, as that waits with poll.
    BlockingSocket result(fd_, kind_);
    fd_ = -1;
    id_ = 0;
    ResetState();
    return result;
}

// Derives the wanted loop events from the flags alone, so every change to a flag must be followed
// by a call here. Wanting nothing removes the watch altogether.
void AsyncSocket::UpdateWatch() {
    unsigned want = 0;
    if (fd_ >= 0 && !stalled_) {
        // Watched whatever events_ says: connected_ has to be set even if the owner did not select
        // kFdConnect.
        if (connecting_) {
            want = EventLoop::kWritable;
        } else if (kind_ == SocketKind::kDatagram || connected_ || listening_) {
            unsigned readEvents = listening_ ? kFdAccept : (kFdRead | kFdClose);
            if (!readPosted_ && !closePosted_ && (events_ & readEvents)) {
                want |= EventLoop::kReadable;
                if (kind_ == SocketKind::kStream && !listening_) want |= EventLoop::kPeerClosed;
            }
            if (writeArmed_ && (events_ & kFdWrite)) want |= EventLoop::kWritable;
        }
    }
    auto& loop = EventLoop::Instance();
    if (!want) {
        if (watchId_) loop.Unwatch(watchId_);
        watchId_ = 0;
    } else if (!watchId_) {
        watchId_ = loop.Watch(fd_, want, [this](unsigned ready) { HandleReady(ready); });
    } else if (want != watched_) {
        // Every send and receive comes here; the loop's search for the watch is only for a change.
        loop.ChangeEvents(watchId_, want);
    }
    watched_ = want;
}

// Called by the loop with the events that are ready. A finished connect is handled alone;
// otherwise a write is reported before a read or close.
void AsyncSocket::HandleReady(unsigned ready) {
    bool reported = false;
    if (connecting_) {
        connecting_ = false;
        // Writable only means the attempt has ended; the pending error tells whether it succeeded.
        SocketError error = net::PendingError(fd_);
        if (error == SocketError::kNone) {
            connected_ = true;
            writeArmed_ = true;
        } else {
            closePosted_ = true;  // a failed attempt reports nothing more
        }
        Notify(kFdConnect, error);
        UpdateWatch();
        return;
    }
    if ((ready & EventLoop::kWritable) && writeArmed_) {
        // Disarmed before posting, since an idle socket is nearly always writable and would
        // otherwise fill the queue with kFdWrite.
        writeArmed_ = false;
        Notify(kFdWrite, SocketError::kNone);
        reported = true;
    }
    const unsigned readEvents = listening_ ? kFdAccept : (kFdRead | kFdClose);
    // Same conditions as in UpdateWatch, tested again because a hang-up or error may arrive while
    // only writing was watched.
    const bool readWatched = !readPosted_ && !closePosted_ && (events_ & readEvents);
    if (readWatched && (ready & (EventLoop::kReadable | EventLoop::kHangUp | EventLoop::kError))) {
        if (listening_) {
            readPosted_ = true;
            Notify(kFdAccept, SocketError::kNone);
        } else if (kind_ == SocketKind::kDatagram) {
            // Datagrams skip the peek: an empty one would give 0 and look like the end of a
            // stream.
            readPosted_ = true;
            Notify(kFdRead, SocketError::kNone);
        } else {
            // Readable with the peer still sending means data: only an ending stream needs the
            // look at what waits (a system call for every read otherwise).
            SocketError error = SocketError::kNone;
            const bool dataWaits =
                (ready & EventLoop::kReadable) &&
                !(ready & (EventLoop::kPeerClosed | EventLoop::kHangUp | EventLoop::kError));
            // If the peer sends 100 bytes and closes, the first peek gives 1 and kFdRead goes out.
            // Once the owner has read them, the next peek gives 0 and kFdClose follows with kNone.
            int n = dataWaits ? 1 : net::PeekStream(fd_, error);
            if (n > 0) {
                // Until the owner reads, the end of the stream (if any) cannot be seen behind the data.
                readPosted_ = true;
                Notify(kFdRead, SocketError::kNone);
            } else if (n == 0 || error != SocketError::kWouldBlock) {
                // Stays set until ResetState, so kFdClose is posted at most once per connection.
                closePosted_ = true;
                Notify(kFdClose, n == 0 ? SocketError::kNone : error);
            }
        }
        // Notified or not, a socket waiting for its owner is not polled again until the owner acts.
        reported = reported || readPosted_ || closePosted_;
    }
    // A hang-up or error that led to no report would wake the loop again and again. Stalling
    // removes the watch until the owner's next send, receive, accept or AsyncSelect.
    if (!reported && (ready & (EventLoop::kHangUp | EventLoop::kError))) stalled_ = true;
    UpdateWatch();
}

// Posts only and never calls a handler, so the callers may go on using the object afterwards.
// Returns false when the event is not selected.
bool AsyncSocket::Notify(unsigned event, SocketError error) {
    if (!(events_ & event)) return false;
    Message m;
    if (window_ != kNoWindow) {
        m.window = window_;
        m.id = message_;
    } else {
        m.window = kNoWindow;
        m.id = kSocketNotifyMessage;
    }
    m.wParam = id_;
    m.lParam = MakeSocketSelectParam(event, error);
    EventLoop::Instance().Post(m);
    return true;
}

void AsyncSocket::Deliver(unsigned event, SocketError error) {
    // Selection or target may have changed since the message was queued.
    if (window_ != kNoWindow || !(events_ & event)) return;
    switch (event) {
        case kFdRead:
            OnReceive(error);
            break;
        case kFdWrite:
            OnSend(error);
            break;
        case kFdOob:
            OnOutOfBandData(error);
            break;
        case kFdAccept:
            OnAccept(error);
            break;
        case kFdConnect:
            OnConnect(error);
            break;
        case kFdClose:
            OnClose(error);
            break;
        default:
            break;
    }
}

// Returns true for every notification of this kind, even if its socket is gone, so nobody else
// handles it. The iterator is not used after Deliver, because a handler may close the socket and
// so erase the entry.
bool DispatchSocketMessage(const Message& message) {
    if (message.window != kNoWindow || message.id != kSocketNotifyMessage) return false;
    auto& registry = Registry();
    auto it = registry.find(std::uint32_t(message.wParam));
    if (it != registry.end())
        it->second->Deliver(SocketSelectEvent(message.lParam), SocketSelectError(message.lParam));
    return true;
}

}  // namespace platform
