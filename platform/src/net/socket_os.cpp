/*
 * Thin wrappers over the IPv4 socket calls that hand back SocketError in place of errno. Addresses
 * are in host byte order outside and are converted on the way in and out by ToSockaddr and
 * FromSockaddr. Calls that yield a descriptor or a count return -1 on failure and set the error
 * argument either way, while the others return the error itself. The accept, peek and transfer
 * calls repeat after a signal, so their callers do not see an interruption.
 */
#include "net/socket_os.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace platform::net {

// Takes the number as an argument because it serves both errno and the value read from SO_ERROR,
// where 0 means no error. Several system errors share one result, so the original number cannot be
// recovered.
SocketError ErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return SocketError::kNone;
        case EINTR:
            return SocketError::kInterrupted;
        case EACCES:
        case EPERM:
            return SocketError::kAccessDenied;
        case EFAULT:
            return SocketError::kBadAddress;
        case EINVAL:
            return SocketError::kInvalidArgument;
        case EMFILE:
        case ENFILE:
            return SocketError::kTooManySockets;
#if EAGAIN != EWOULDBLOCK
        // Compiled only where the two numbers differ, as equal case labels would not build; on
        // Linux they are the same.
        case EAGAIN:
#endif
        case EWOULDBLOCK:
            return SocketError::kWouldBlock;
        // A connect under way counts as would-block, so callers test a single code for "wait and
        // look again".
        case EINPROGRESS:
            return SocketError::kWouldBlock;
        case EALREADY:
            return SocketError::kAlreadyInProgress;
        case EBADF:
        case ENOTSOCK:
            return SocketError::kNotSocket;
        case EMSGSIZE:
            return SocketError::kMessageSize;
        case EOPNOTSUPP:
            return SocketError::kNotSupported;
        case EADDRINUSE:
            return SocketError::kAddressInUse;
        case EADDRNOTAVAIL:
            return SocketError::kAddressNotAvailable;
        case ENETDOWN:
            return SocketError::kNetworkDown;
        case ENETUNREACH:
            return SocketError::kNetworkUnreachable;
        case ECONNABORTED:
            return SocketError::kConnectionAborted;
        case ECONNRESET:
        case EPIPE:
            return SocketError::kConnectionReset;
        case ENOBUFS:
        case ENOMEM:
            return SocketError::kNoBuffers;
        case EISCONN:
            return SocketError::kAlreadyConnected;
        case ENOTCONN:
        case EDESTADDRREQ:
            return SocketError::kNotConnected;
        case ESHUTDOWN:
            return SocketError::kShutdown;
        case ETIMEDOUT:
            return SocketError::kTimedOut;
        case ECONNREFUSED:
            return SocketError::kConnectionRefused;
        case EHOSTUNREACH:
        case EHOSTDOWN:
            return SocketError::kHostUnreachable;
        default:
            return SocketError::kOther;
    }
}

// Call it straight after the failing call, before anything else can change errno.
SocketError LastSystemError() {
    return ErrorFromErrno(errno);
}

sockaddr_in ToSockaddr(const SocketAddress& address) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(address.port);
    sa.sin_addr.s_addr = htonl(address.ip);
    return sa;
}

SocketAddress FromSockaddr(const sockaddr_in& address) {
    return SocketAddress{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

int OpenSocket(SocketKind kind, SocketError& error) {
    int type = kind == SocketKind::kStream ? SOCK_STREAM : SOCK_DGRAM;
    // Setting both flags in the call itself leaves no gap in which another thread could fork and
    // exec with the descriptor still inheritable.
    int fd = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    error = fd < 0 ? LastSystemError() : SocketError::kNone;
    return fd;
}

SocketError SetSocketFlag(int fd, int level, int option, bool on) {
    int value = on ? 1 : 0;
    return setsockopt(fd, level, option, &value, sizeof value) == 0 ? SocketError::kNone : LastSystemError();
}

// Leaves the descriptor open on failure; closing it is up to the caller.
SocketError BindSocket(int fd, std::uint16_t port, const std::string& address, bool reuseAddress) {
    SocketAddress local{0, port};
    if (SocketError e = ResolveHost(address, local.ip); e != SocketError::kNone) return e;
    if (reuseAddress) {
        // Has to come before bind, which is where the system checks the option.
        if (SocketError e = SetSocketFlag(fd, SOL_SOCKET, SO_REUSEADDR, true); e != SocketError::kNone)
            return e;
    }
    sockaddr_in sa = ToSockaddr(local);
    return bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? SocketError::kNone
                                                                      : LastSystemError();
}

// After a bind to port 0 this tells which port the system picked. out is written only on success.
SocketError LocalName(int fd, SocketAddress& out) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return LastSystemError();
    out = FromSockaddr(sa);
    return SocketError::kNone;
}

SocketError PeerName(int fd, SocketAddress& out) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return LastSystemError();
    out = FromSockaddr(sa);
    return SocketError::kNone;
}

SocketError PendingError(int fd) {
    int value = 0;
    socklen_t len = sizeof value;
    // Reading SO_ERROR also clears it, so a second call would report kNone; keep the first result.
    // A failure of getsockopt itself is returned the same way as a pending error.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &value, &len) != 0) return LastSystemError();
    return ErrorFromErrno(value);
}

SocketError ListenSocket(int fd, int backlog) {
    return listen(fd, backlog) == 0 ? SocketError::kNone : LastSystemError();
}

SocketError ShutdownBoth(int fd) {
    return shutdown(fd, SHUT_RDWR) == 0 ? SocketError::kNone : LastSystemError();
}

SocketError ChangeSocket(int fd, SocketChange change, bool on) {
    if (fd < 0) return SocketError::kNotSocket;
    switch (change) {
        case SocketChange::kBroadcast:
            return SetSocketFlag(fd, SOL_SOCKET, SO_BROADCAST, on);
        case SocketChange::kNoDelay:
            return SetSocketFlag(fd, IPPROTO_TCP, TCP_NODELAY, on);
        // `on` is ignored here, since a shutdown cannot be undone.
        case SocketChange::kShutdownSend:
            return shutdown(fd, SHUT_WR) == 0 ? SocketError::kNone : LastSystemError();
    }
    // Reached only by a value outside the enumeration.
    return SocketError::kInvalidArgument;
}

int PeekStream(int fd, SocketError& error) {
    char byte;
    ssize_t n;
    do {
        // MSG_PEEK leaves the byte in the queue, so the owner's next receive still gets it.
        n = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    error = n < 0 ? LastSystemError() : SocketError::kNone;
    return n < 0 ? -1 : int(n);
}

SocketError StartConnect(int fd, const SocketAddress& address) {
    sockaddr_in sa = ToSockaddr(address);
    int rc;
    do {
        rc = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    } while (rc != 0 && errno == EINTR);
    // EINPROGRESS comes back as kWouldBlock. The caller then waits for the descriptor to become
    // writable and asks PendingError for the outcome.
    return rc == 0 ? SocketError::kNone : LastSystemError();
}

int AcceptSocket(int fd, SocketAddress* peer, SocketError& error) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    int client;
    do {
        // On Linux an accepted socket does not inherit the listener's non-blocking flag, so both
        // flags are asked for again.
        client = accept4(fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (client < 0 && errno == EINTR);
    if (client < 0) {
        error = LastSystemError();
        return -1;
    }
    error = SocketError::kNone;
    // peer may be null when the caller does not need the address; it is not written on failure.
    if (peer) *peer = FromSockaddr(sa);
    return client;
}

namespace {

// Repeats a transfer call for as long as signals interrupt it. The narrowing to int loses nothing,
// because each caller's length was an int and the count cannot exceed it.
template <typename Call>
int Retry(Call call, SocketError& error) {
    ssize_t n;
    do {
        n = call();
    } while (n < 0 && errno == EINTR);
    error = n < 0 ? LastSystemError() : SocketError::kNone;
    return n < 0 ? -1 : int(n);
}

}  // namespace

int SendBytes(int fd, const void* data, int length, SocketError& error) {
    // Converted to size_t, a length of -1 would become a huge count, so negative lengths are
    // refused before the call.
    if (length < 0) {
        error = SocketError::kInvalidArgument;
        return -1;
    }
    // MSG_NOSIGNAL turns a send to a closed peer into EPIPE, reported as kConnectionReset, where
    // the default signal would end the process. The count may be less than length.
    return Retry([&] { return send(fd, data, std::size_t(length), MSG_NOSIGNAL); }, error);
}

int ReceiveBytes(int fd, void* buffer, int size, SocketError& error) {
    if (size < 0) {
        error = SocketError::kInvalidArgument;
        return -1;
    }
    // A result of 0 is the end of a stream, but a size of 0 gives 0 as well, so pass a real size
    // when looking for the end.
    return Retry([&] { return recv(fd, buffer, std::size_t(size), 0); }, error);
}

int SendDatagram(int fd, const void* data, int length, const SocketAddress& to, SocketError& error) {
    if (length < 0) {
        error = SocketError::kInvalidArgument;
        return -1;
    }
    sockaddr_in sa = ToSockaddr(to);
    return Retry(
        [&] {
            return sendto(fd, data, std::size_t(length), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa),
                          sizeof sa);
        },
        error);
}

int ReceiveDatagram(int fd, void* buffer, int size, SocketAddress& from, SocketError& error) {
    if (size < 0) {
        error = SocketError::kInvalidArgument;
        return -1;
    }
    sockaddr_in sa{};
    // Tells recvfrom how much room sa has; the call overwrites it with the length of the sender's
    // address.
    socklen_t len = sizeof sa;
    int n = Retry(
        [&] { return recvfrom(fd, buffer, std::size_t(size), 0, reinterpret_cast<sockaddr*>(&sa), &len); },
        error);
    // Kept from the caller on failure, when sa holds no sender. An empty datagram gives 0 and does
    // set from.
    if (n >= 0) from = FromSockaddr(sa);
    return n;
}

void CloseSocket(int fd) {
    // Not repeated after a signal: on Linux the descriptor is released even then, and a second
    // close could hit one that another thread has just opened.
    if (fd >= 0) close(fd);
}

}  // namespace platform::net
