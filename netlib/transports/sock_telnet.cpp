/*
 * Wraps one asynchronous stream socket, turning its notifications into a connection state, stored
 * addresses and terminal messages. CreateOn makes the socket, OnConnect marks a dialled link
 * connected, and sending and receiving are refused in any other state. Writable, incoming-call and
 * peer-closed events are passed to the owner's callbacks, which should be set before the socket is
 * created. A close can be noticed by a read or by OnClose; the state check in PeerClosed keeps it
 * from being reported twice.
 */
#include "transports/sock_telnet.h"

#include <cstring>

#include "qfnet_exports.h"

using platform::SocketError;

void ShowOnTerminal(const char* text) {
    SendToTerminal(text, std::int32_t(std::strlen(text)));
}

int CSockTelnet::CreateOn(std::int32_t port, const std::string& bindAddress, bool noDelay) {
    constexpr unsigned kEvents = platform::kFdRead | platform::kFdWrite | platform::kFdAccept |
                                 platform::kFdConnect | platform::kFdClose;
    // Port 0 makes a socket for dialling out, which does not listen.
    const bool listens = port > 0;
    if (!Create(std::uint16_t(port), platform::SocketKind::kStream, kEvents, bindAddress))
        return int(LastError());
    state = kCreated;
    readable = false;
    if (noDelay) SetNoDelay(true);
    RecordNames();
    if (listens && !Listen(platform::kDefaultListenBacklog)) {
        // Read before closing, which could replace the error.
        int error = int(LastError());
        CloseSocket();
        return error;
    }
    return 0;
}

// A failed query keeps the earlier values, so an unconnected socket may still show its last peer.
void CSockTelnet::RecordNames() {
    platform::SocketAddress own;
    if (GetSockName(own)) {
        ownAddress = platform::DottedIp(own.ip);
        ownPort = own.port;
    }
    platform::SocketAddress peer;
    if (GetPeerName(peer)) {
        peerAddress = platform::DottedIp(peer.ip);
        peerPort = peer.port;
    }
}

// 0 means the socket is full: the caller keeps the bytes and tries again on onWritable.
int CSockTelnet::SendBytes(const char* data, int length) {
    if (state != kConnected) return kNotReady;
    int sent = Send(data, length);
    if (sent >= 0) return sent;
    return LastError() == SocketError::kWouldBlock ? 0 : kSocketFailed;
}

int CSockTelnet::ReceiveBytes(char* buffer, int size) {
    if (state != kConnected || !readable) return kNotReady;
    int got = Receive(buffer, size);
    if (got > 0) return got;
    if (got == 0) {
        // The peer closed; the link stays created until hung up.
        PeerClosed();
        state = kCreated;
        return kNotReady;
    }
    return LastError() == SocketError::kWouldBlock ? kWouldBlock : kSocketFailed;
}

void CSockTelnet::CloseSocket() {
    Close();
    state = kClosed;
    readable = false;
}

void CSockTelnet::OnReceive(SocketError error) {
    if (error == SocketError::kNone) readable = true;
}

void CSockTelnet::OnSend(SocketError) {
    if (onWritable) onWritable();
}

void CSockTelnet::OnAccept(SocketError error) {
    if (error != SocketError::kNone) {
        ShowOnTerminal("\r\nIncoming connection rejected.\r\n");
        return;
    }
    if (onIncomingCall) onIncomingCall(*this);
}

void CSockTelnet::OnConnect(SocketError error) {
    if (error != SocketError::kNone) {
        // A failed dial is a closed link, not one still under way.
        state = kCreated;
        ShowOnTerminal("\r\nConnection Failed.\r\n");
        return;
    }
    state = kConnected;
    // The peer's name is available only now that the connection stands.
    RecordNames();
    ShowOnTerminal("\r\nConnection established. negotiating with host...\r\n");
    ShowOnTerminal(kReadyToPlayText);
}

void CSockTelnet::PeerClosed() {
    if (state == kConnected && onPeerClosed) onPeerClosed();
}

void CSockTelnet::OnClose(SocketError) {
    // Runs before CloseSocket, which would clear the connected state it tests.
    PeerClosed();
    CloseSocket();
    ShowOnTerminal("\r\nDisconnected.\r\n");
}
