#pragma once
// The system calls under the asynchronous, blocking and IPX sockets, with errno turned into
// SocketError. Every descriptor made here is non-blocking and close-on-exec.

#include <netinet/in.h>

#include <string>

#include "platform/socket.h"
#include "platform/socket_async.h"

namespace platform::net {

SocketError ErrorFromErrno(int error);
// The current errno.
SocketError LastSystemError();

sockaddr_in ToSockaddr(const SocketAddress& address);
SocketAddress FromSockaddr(const sockaddr_in& address);

// -1 with error set on failure.
int OpenSocket(SocketKind kind, SocketError& error);
// Binds to address (empty: any; dotted or looked up) and port, after setting SO_REUSEADDR when asked.
SocketError BindSocket(int fd, std::uint16_t port, const std::string& address, bool reuseAddress);
SocketError SetSocketFlag(int fd, int level, int option, bool on);
SocketError LocalName(int fd, SocketAddress& out);
SocketError PeerName(int fd, SocketAddress& out);
SocketError ListenSocket(int fd, int backlog);
SocketError ShutdownBoth(int fd);
// What the socket classes change on a descriptor of theirs. A closed one (fd < 0) answers kNotSocket.
enum class SocketChange { kBroadcast, kNoDelay, kShutdownSend };
SocketError ChangeSocket(int fd, SocketChange change, bool on);
// The error a failed non-blocking connect left (SO_ERROR).
SocketError PendingError(int fd);
// Starts a non-blocking connect: kNone when made, kWouldBlock while under way.
SocketError StartConnect(int fd, const SocketAddress& address);
// Whether a connected stream has bytes waiting (1), reached its end (0) or failed (-1, error set;
// kWouldBlock when nothing is known yet).
int PeekStream(int fd, SocketError& error);
// accept4 into a new non-blocking descriptor; -1 with error set.
int AcceptSocket(int fd, SocketAddress* peer, SocketError& error);

// One call each; -1 with error set. Never raises SIGPIPE.
int SendBytes(int fd, const void* data, int length, SocketError& error);
int ReceiveBytes(int fd, void* buffer, int size, SocketError& error);
int SendDatagram(int fd, const void* data, int length, const SocketAddress& to, SocketError& error);
// A datagram longer than size is cut to size.
int ReceiveDatagram(int fd, void* buffer, int size, SocketAddress& from, SocketError& error);

void CloseSocket(int fd);

}  // namespace platform::net
