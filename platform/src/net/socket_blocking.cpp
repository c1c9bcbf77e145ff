/*
 * Gives blocking calls with timeouts on top of descriptors that are themselves non-blocking. The
 * transfer calls try the system call first and wait in poll only when it would block, then try
 * again; Accept waits first. Remaining measures each wait against the start of the whole call, so
 * retries do not lengthen the timeout. The object owns its descriptor, which moves with it and is
 * closed by Close or the destructor.
 */
#include "platform/socket_blocking.h"

#include <errno.h>
#include <poll.h>

#include <chrono>

#include "net/socket_os.h"

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left of a timeout that started at `start`; kWaitForever stays so.
int Remaining(int timeoutMs, SteadyClock::time_point start) {
    // With a timeout of 500 ms and 200 ms spent this gives 300; from 500 ms on it gives 0, never a
    // negative number, which poll would take as no limit.
    if (timeoutMs < 0) return kWaitForever;
    auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
    return spent >= timeoutMs ? 0 : int(timeoutMs - spent);
}

}  // namespace

BlockingSocket::~BlockingSocket() {
    Close();
}

// Relies on the assignment, whose Close runs on this object while it is still unopened.
BlockingSocket::BlockingSocket(BlockingSocket&& other) noexcept {
    *this = std::move(other);
}

BlockingSocket& BlockingSocket::operator=(BlockingSocket&& other) noexcept {
    // Without this test, assigning an object to itself would close the very descriptor it should
    // keep.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        kind_ = other.kind_;
        sendTimeoutMs_ = other.sendTimeoutMs_;
        receiveTimeoutMs_ = other.receiveTimeoutMs_;
        lastError_ = other.lastError_;
        // The source gives up the descriptor, or its destructor would close it under the new
        // owner.
        other.fd_ = -1;
    }
    return *this;
}

bool BlockingSocket::Fail(SocketError error) {
    lastError_ = error;
    return false;
}

bool BlockingSocket::Succeeded(SocketError error) {
    return error == SocketError::kNone || Fail(error);
}

bool BlockingSocket::Create(SocketKind kind, std::uint16_t port, const std::string& address,
                            bool reuseAddress) {
    // An open socket is refused, not replaced; call Close first.
    if (fd_ >= 0) return Fail(SocketError::kInvalidArgument);
    SocketError error;
    int fd = net::OpenSocket(kind, error);
    if (fd < 0) return Fail(error);
    error = net::BindSocket(fd, port, address, reuseAddress || kind == SocketKind::kStream);
    if (error != SocketError::kNone) {
        net::CloseSocket(fd);
        return Fail(error);
    }
    fd_ = fd;
    kind_ = kind;
    return true;
}

// Waits until the descriptor is ready or the time is up. A timeout of 0 only checks the present
// state. A signal restarts poll with the time left, not the full timeout.
SocketError BlockingSocket::WaitFor(bool forWrite, int timeoutMs) const {
    pollfd p{fd_, short(forWrite ? POLLOUT : POLLIN), 0};
    auto start = SteadyClock::now();
    for (;;) {
        int n = poll(&p, 1, Remaining(timeoutMs, start));
        if (n > 0) return SocketError::kNone;  // errors and hang-ups show in the call that follows
        if (n == 0) return SocketError::kTimedOut;
        if (errno != EINTR) return net::LastSystemError();
    }
}

bool BlockingSocket::WaitReadable(int timeoutMs) const {
    return fd_ >= 0 && WaitFor(false, timeoutMs) == SocketError::kNone;
}

bool BlockingSocket::Connect(const std::string& host, std::uint16_t port, int timeoutMs) {
    SocketAddress address{0, port};
    if (SocketError e = ResolveHost(host, address.ip); e != SocketError::kNone) return Fail(e);
    return Connect(address, timeoutMs);
}

bool BlockingSocket::Connect(const SocketAddress& address, int timeoutMs) {
    // Opens a stream socket on demand, so Connect works without Create. A datagram socket has to
    // be created beforehand.
    if (fd_ < 0 && !Create(SocketKind::kStream)) return false;
    SocketError error = net::StartConnect(fd_, address);
    if (error == SocketError::kWouldBlock) {
        error = WaitFor(true, timeoutMs);
        // poll reports writable for a failed attempt as well, so the real outcome is read from the
        // socket.
        if (error == SocketError::kNone) error = net::PendingError(fd_);
    }
    return error == SocketError::kNone || Fail(error);
}

bool BlockingSocket::Listen(int backlog) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket);
    SocketError e = net::ListenSocket(fd_, backlog);
    return e == SocketError::kNone || Fail(e);
}

// On success `into` takes over the new connection along with this socket's timeouts. It must be
// closed beforehand, and is left untouched on failure.
bool BlockingSocket::Accept(BlockingSocket& into, SocketAddress* peer, int timeoutMs) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket);
    if (into.IsCreated() || &into == this) return Fail(SocketError::kInvalidArgument);
    auto start = SteadyClock::now();
    for (;;) {
        if (SocketError e = WaitFor(false, Remaining(timeoutMs, start)); e != SocketError::kNone)
            return Fail(e);
        SocketError error;
        int fd = net::AcceptSocket(fd_, peer, error);
        if (fd >= 0) {
            // The assignment overwrites every field of `into`, so the timeouts have to be copied
            // after it.
            into = BlockingSocket(fd, SocketKind::kStream);
            into.sendTimeoutMs_ = sendTimeoutMs_;
            into.receiveTimeoutMs_ = receiveTimeoutMs_;
            return true;
        }
        // The caller may have gone between poll and accept; wait again.
        if (error != SocketError::kWouldBlock && error != SocketError::kConnectionAborted) return Fail(error);
    }
}

void BlockingSocket::SetTimeouts(int sendTimeoutMs, int receiveTimeoutMs) {
    sendTimeoutMs_ = sendTimeoutMs;
    receiveTimeoutMs_ = receiveTimeoutMs;
}

// Keeps sending until everything is taken, an error occurs or the time for the whole call runs
// out. A length of 0 returns 0 without a system call.
int BlockingSocket::Send(const void* data, int length) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket), -1;
    if (length < 0) return Fail(SocketError::kInvalidArgument), -1;
    const char* bytes = static_cast<const char*>(data);
    int sent = 0;
    auto start = SteadyClock::now();
    while (sent < length) {
        SocketError error;
        int n = net::SendBytes(fd_, bytes + sent, length - sent, error);
        if (n >= 0) {
            sent += n;
            continue;
        }
        if (error == SocketError::kWouldBlock) error = WaitFor(true, Remaining(sendTimeoutMs_, start));
        if (error != SocketError::kNone) {
            lastError_ = error;
            // Bytes already taken are reported even on failure: if 600 of 1000 went out before the
            // timeout, the result is 600 and lastError_ holds kTimedOut. Callers must compare the
            // result with length.
            return sent > 0 ? sent : -1;
        }
    }
    return sent;
}

// Returns as soon as anything arrives, so it may give fewer than size bytes; 0 from a stream means
// the peer has finished sending. Data already waiting is returned even with a timeout of 0.
int BlockingSocket::Receive(void* buffer, int size) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket), -1;
    auto start = SteadyClock::now();
    for (;;) {
        SocketError error;
        int n = net::ReceiveBytes(fd_, buffer, size, error);
        if (n >= 0) return n;
        if (error == SocketError::kWouldBlock) error = WaitFor(false, Remaining(receiveTimeoutMs_, start));
        // After a successful wait error is kNone, so the loop reads again. It may find nothing and
        // wait once more, with less time left.
        if (error != SocketError::kNone) return Fail(error), -1;
    }
}

// A datagram goes out whole or not at all, so unlike Send there is no partial count to add up.
int BlockingSocket::SendTo(const void* data, int length, const SocketAddress& to) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket), -1;
    auto start = SteadyClock::now();
    for (;;) {
        SocketError error;
        int n = net::SendDatagram(fd_, data, length, to, error);
        if (n >= 0) return n;
        if (error == SocketError::kWouldBlock) error = WaitFor(true, Remaining(sendTimeoutMs_, start));
        if (error != SocketError::kNone) return Fail(error), -1;
    }
}

// A result of 0 is a valid empty datagram, not an end. The sender is written to from only when one
// was received.
int BlockingSocket::ReceiveFrom(void* buffer, int size, SocketAddress& from) {
    if (fd_ < 0) return Fail(SocketError::kNotSocket), -1;
    auto start = SteadyClock::now();
    for (;;) {
        SocketError error;
        int n = net::ReceiveDatagram(fd_, buffer, size, from, error);
        if (n >= 0) return n;
        if (error == SocketError::kWouldBlock) error = WaitFor(false, Remaining(receiveTimeoutMs_, start));
        if (error != SocketError::kNone) return Fail(error), -1;
    }
}

bool BlockingSocket::GetPeerName(SocketAddress& out) const {
    return fd_ >= 0 && net::PeerName(fd_, out) == SocketError::kNone;
}

bool BlockingSocket::GetSockName(SocketAddress& out) const {
    return fd_ >= 0 && net::LocalName(fd_, out) == SocketError::kNone;
}

bool BlockingSocket::SetBroadcast(bool on) {
    return Succeeded(net::ChangeSocket(fd_, net::SocketChange::kBroadcast, on));
}

bool BlockingSocket::SetNoDelay(bool on) {
    return Succeeded(net::ChangeSocket(fd_, net::SocketChange::kNoDelay, on));
}

bool BlockingSocket::ShutdownSend() {
    // Ends the outgoing direction only: the peer reads to the end of the stream, while this side
    // can still receive.
    return Succeeded(net::ChangeSocket(fd_, net::SocketChange::kShutdownSend, true));
}

// Shuts down both directions but keeps the descriptor open, so a Receive waiting on a connected
// stream wakes and sees its end. Keeping it open also means the number cannot pass to another
// socket during that wait.
void BlockingSocket::Interrupt() {
    if (fd_ >= 0) net::ShutdownBoth(fd_);
}

void BlockingSocket::Close() {
    // CloseSocket ignores a negative descriptor, so closing twice or closing a moved-from object
    // does nothing.
    net::CloseSocket(fd_);
    fd_ = -1;
}

}  // namespace platform
