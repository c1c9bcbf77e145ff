#pragma once
// CSockTelnet: one socket of the TCP transport (the listener or the link), with the state and the
// names the transport reports, and the terminal texts of its notifications.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/socket_async.h"

class CSockTelnet : public platform::AsyncSocket {
public:
    enum State : std::int32_t { kClosed = 0, kCreated = 1, kConnecting = 2, kConnected = 3 };
    // Results of SendBytes and ReceiveBytes.
    static constexpr int kNotReady = -1;
    static constexpr int kSocketFailed = -2;
    static constexpr int kWouldBlock = -3;

    std::int32_t state = kClosed;
    std::int32_t ownPort = 0;
    std::string ownAddress;
    std::int32_t peerPort = 0;
    std::string peerAddress;
    bool readable = false;

    // What the transport does on the link's notifications.
    std::function<void()> onWritable;
    std::function<void(CSockTelnet& listener)> onIncomingCall;
    // Once when the far end closes a connected link.
    std::function<void()> onPeerClosed;

    // Stream socket on the port and listen address; listens when the port is above 0. 0 or the
    // socket error code.
    int CreateOn(std::int32_t port, const std::string& bindAddress, bool noDelay);
    int SendBytes(const char* data, int length);
    int ReceiveBytes(char* buffer, int size);
    void CloseSocket();
    void RecordNames();

private:
    void PeerClosed();

protected:
    void OnReceive(platform::SocketError error) override;
    void OnSend(platform::SocketError error) override;
    void OnAccept(platform::SocketError error) override;
    void OnConnect(platform::SocketError error) override;
    void OnClose(platform::SocketError error) override;
};

// Shows a text in the terminal window (lost when none is open).
void ShowOnTerminal(const char* text);
// Once the link is up the player may start; the terminal says so, else it looks stuck.
inline constexpr char kReadyToPlayText[] = "Connected and ready: press Play Game to play.\r\n";
