#pragma once
// Blocking TCP and UDP sockets for worker threads: every wait (connect, accept, send, receive) is
// bounded by a timeout so a worker can look at its stop flag between calls.

#include <cstdint>
#include <string>

#include "platform/socket.h"
#include "platform/socket_async.h"

namespace platform {

constexpr int kWaitForever = -1;
constexpr int kDefaultSocketTimeoutMs = 30000;

class BlockingSocket {
public:
    BlockingSocket() = default;
    ~BlockingSocket();
    BlockingSocket(BlockingSocket&& other) noexcept;
    BlockingSocket& operator=(BlockingSocket&& other) noexcept;
    BlockingSocket(const BlockingSocket&) = delete;
    BlockingSocket& operator=(const BlockingSocket&) = delete;

    // Bound to address (empty: any) and port (0: any); ports as for AsyncSocket::Create.
    bool Create(SocketKind kind = SocketKind::kStream, std::uint16_t port = 0,
                const std::string& address = {}, bool reuseAddress = false);
    bool IsCreated() const { return fd_ >= 0; }

    // Creates the socket when not yet done. kTimedOut when no answer came in time.
    bool Connect(const std::string& host, std::uint16_t port, int timeoutMs = kDefaultSocketTimeoutMs);
    bool Connect(const SocketAddress& address, int timeoutMs = kDefaultSocketTimeoutMs);
    bool Listen(int backlog = kDefaultListenBacklog);
    bool Accept(BlockingSocket& into, SocketAddress* peer = nullptr, int timeoutMs = kWaitForever);

    // Timeouts in ms for Send/SendTo and Receive/ReceiveFrom; kWaitForever for none, 0 to poll.
    void SetTimeouts(int sendTimeoutMs, int receiveTimeoutMs);

    // Sends all bytes unless the send timeout passes first; the count sent (LastError() kTimedOut
    // when short), -1 when nothing could be sent.
    int Send(const void* data, int length);
    // Waits for data; bytes read, 0 when the peer closed, -1 with LastError() (kTimedOut).
    int Receive(void* buffer, int size);
    int SendTo(const void* data, int length, const SocketAddress& to);
    int ReceiveFrom(void* buffer, int size, SocketAddress& from);

    // Whether data (or an error) is waiting within timeoutMs; changes nothing, so one thread may
    // wait while another sends.
    bool WaitReadable(int timeoutMs) const;

    bool GetPeerName(SocketAddress& out) const;
    bool GetSockName(SocketAddress& out) const;
    bool SetBroadcast(bool on);
    bool SetNoDelay(bool on);
    bool ShutdownSend();
    // Ends both directions; safe from another thread while the owner waits in a call (connect
    // included), which then returns at once with an error or the peer's close.
    void Interrupt();
    void Close();
    SocketError LastError() const { return lastError_; }

private:
    friend class AsyncSocket;
    BlockingSocket(int fd, SocketKind kind) : fd_(fd), kind_(kind) {}
    bool Fail(SocketError error);
    // True for kNone; otherwise the error is kept and false returned.
    bool Succeeded(SocketError error);
    bool Fail();
    // kNone when the descriptor became ready for the events in time.
    SocketError WaitFor(bool forWrite, int timeoutMs) const;

    int fd_ = -1;
    SocketKind kind_ = SocketKind::kStream;
    int sendTimeoutMs_ = kDefaultSocketTimeoutMs;
    int receiveTimeoutMs_ = kDefaultSocketTimeoutMs;
    SocketError lastError_ = SocketError::kNone;
};

}  // namespace platform
