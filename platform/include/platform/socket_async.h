#pragma once
// Asynchronous TCP and UDP sockets for the GUI thread. Readiness is watched through the EventLoop
// and reported as queued messages, either to a window (message number chosen by the owner,
// wParam = socket id, lParam = MakeSocketSelectParam(event, error)) or to the socket object's own
// On... handlers, called when the message is dispatched.
//
// As with the classic select-style notifications, after kFdRead no other kFdRead (nor kFdClose)
// comes until the owner calls Receive/ReceiveFrom, after kFdAccept none until Accept, and kFdWrite
// comes once after connecting and then only after a send that could not take everything.
// Close every socket before the program ends: they live on the GUI thread's loop.
//
// The window system's dispatcher hands every message it takes from the queue to
// DispatchSocketMessage first; that call runs the handlers of the class-based form and returns
// true for the messages that belonged to it.

#include <cstdint>
#include <string>

#include "platform/socket.h"
#include "platform/types.h"

namespace platform {

class BlockingSocket;

// Notification bits (low word of lParam).
enum SocketEvent : unsigned {
    kFdRead = 1,
    kFdWrite = 2,
    kFdOob = 4,  // accepted in masks for callers that ask, never raised: urgent data is not used
    kFdAccept = 8,
    kFdConnect = 16,
    kFdClose = 32,
    kFdAllEvents = 63,
};

// The message the class-based form posts to itself (window kNoWindow); below the user range.
constexpr std::uint32_t kSocketNotifyMessage = 0x03E0;

constexpr std::intptr_t MakeSocketSelectParam(unsigned event, SocketError error) {
    return std::intptr_t((std::uint32_t(error) << 16) | (event & 0xFFFF));
}
constexpr unsigned SocketSelectEvent(std::intptr_t lParam) {
    return unsigned(lParam) & 0xFFFF;
}
constexpr SocketError SocketSelectError(std::intptr_t lParam) {
    return SocketError((std::uint32_t(lParam) >> 16) & 0xFFFF);
}

enum class SocketKind { kStream, kDatagram };

constexpr int kDefaultListenBacklog = 5;

class AsyncSocket {
public:
    AsyncSocket();
    virtual ~AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

    // A socket bound to the address (empty: any interface; dotted or a host name) and port (0: any),
    // asking for the given notifications. A stream socket may always take a port whose old
    // connections linger in TIME_WAIT (a restarted server gets its port back), never one that is
    // listened on. reuseAddress lets several datagram sockets share one port.
    bool Create(std::uint16_t port = 0, SocketKind kind = SocketKind::kStream, unsigned events = kFdAllEvents,
                const std::string& address = {}, bool reuseAddress = false);
    bool IsCreated() const { return fd_ >= 0; }
    // Never reused within the process, so a stale message never reaches a later socket.
    std::uint32_t Id() const { return id_; }
    SocketKind Kind() const { return kind_; }

    // Which notifications to report, and where: to window/message when window is given, else to the
    // On... handlers of this object.
    bool AsyncSelect(unsigned events, WindowHandle window = kNoWindow, std::uint32_t message = 0);

    bool Listen(int backlog = kDefaultListenBacklog);
    // Takes one waiting connection into `into` (which must not be created); it inherits this socket's
    // notification choice. False with kWouldBlock when none waits.
    bool Accept(AsyncSocket& into, SocketAddress* peer = nullptr);
    // Host dotted or a name (looked up here, blocking). A started connection gives false with
    // kWouldBlock and its result arrives as kFdConnect; true when it was made at once (kFdConnect
    // still follows).
    bool Connect(const std::string& host, std::uint16_t port);
    bool Connect(const SocketAddress& address);

    // The bytes the kernel took (maybe fewer than offered), or -1 with LastError(). When not all
    // could be taken, kFdWrite follows once there is room again.
    int Send(const void* data, int length);
    // Bytes read, 0 when the peer closed, -1 with LastError() (kWouldBlock when nothing waits).
    int Receive(void* buffer, int size);
    int SendTo(const void* data, int length, const SocketAddress& to);
    int SendTo(const void* data, int length, const std::string& host, std::uint16_t port);
    // One datagram, cut to size when longer.
    int ReceiveFrom(void* buffer, int size, SocketAddress& from);

    bool GetPeerName(SocketAddress& out) const;
    bool GetSockName(SocketAddress& out) const;
    bool SetBroadcast(bool on);
    bool SetNoDelay(bool on);
    bool ShutdownSend();

    // Closes the socket; notifications still queued for it are dropped. Safe to call twice.
    void Close();
    SocketError LastError() const { return lastError_; }

    // The connection, handed to a worker thread; this object is left closed.
    BlockingSocket DetachToBlocking();

protected:
    virtual void OnReceive(SocketError) {}
    virtual void OnSend(SocketError) {}
    virtual void OnOutOfBandData(SocketError) {}
    virtual void OnAccept(SocketError) {}
    virtual void OnConnect(SocketError) {}
    virtual void OnClose(SocketError) {}

private:
    friend bool DispatchSocketMessage(const Message& message);
    void Adopt(int fd, SocketKind kind, bool connected);
    void HandleReady(unsigned ready);
    // Queues the notification when it is selected; true when it was.
    bool Notify(unsigned event, SocketError error);
    void Deliver(unsigned event, SocketError error);
    void UpdateWatch();
    void StopWatching();
    void ResetState();
    bool Fail(SocketError error);
    // True for kNone; otherwise the error is kept and false returned.
    bool Succeeded(SocketError error);

    int fd_ = -1;
    std::uint32_t id_ = 0;
    SocketKind kind_ = SocketKind::kStream;
    unsigned events_ = 0;
    WindowHandle window_ = kNoWindow;
    std::uint32_t message_ = 0;
    int watchId_ = 0;
    unsigned watched_ = 0;  // what watchId_ asks the loop for
    bool listening_ = false;
    bool connecting_ = false;
    bool connected_ = false;
    bool stalled_ = false;     // hung up with nothing to report: quiet until the owner acts
    bool readPosted_ = false;  // kFdRead / kFdAccept sent, waiting for Receive / Accept
    bool writeArmed_ = false;  // a kFdWrite is owed once there is room
    bool closePosted_ = false;
    SocketError lastError_ = SocketError::kNone;
};

// Runs the On... handler for a kSocketNotifyMessage; true when the message was one (also when its
// socket was closed meanwhile, in which case nothing runs).
bool DispatchSocketMessage(const Message& message);

}  // namespace platform
