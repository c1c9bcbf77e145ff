#pragma once
// IPX-style datagram sockets for local-network play, carried in UDP: every socket listens on one
// shared carrier port, a broadcast goes to the carrier's broadcast address, and a small header names
// the IPX socket numbers and the sender. Network and node numbers come from the interface address
// (node = address + a per-socket tag, so several programs on one machine stay apart).
//
// The carrier port and broadcast address come from SetIpxCarrier, else from the environment
// (PLATFORM_IPX_PORT, PLATFORM_IPX_BROADCAST), else the defaults below. A loopback broadcast address
// (127.x.x.x) keeps all traffic on this machine.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/socket.h"

namespace platform {

using IpxNetwork = std::array<std::uint8_t, 4>;
using IpxNode = std::array<std::uint8_t, 6>;

constexpr IpxNode kIpxBroadcastNode = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint16_t kDefaultIpxCarrierPort = 21300;
constexpr int kIpxHeaderSize = 18;
constexpr int kMaxIpxPayload = 65507 - kIpxHeaderSize;  // what one UDP datagram can carry

struct IpxAddress {
    IpxNetwork network{};
    IpxNode node{};
    std::uint16_t socket = 0;
    friend bool operator==(const IpxAddress&, const IpxAddress&) = default;
};

struct IpxCarrier {
    std::uint16_t port = kDefaultIpxCarrierPort;
    std::uint32_t broadcastIp = 0;
    std::uint32_t localIp = 0;  // the interface the node numbers come from
    std::uint32_t netmask = 0;
};

// Port 0 or an empty address falls back to the environment or the default. Sockets opened later use it.
void SetIpxCarrier(std::uint16_t port, const std::string& broadcastAddress);
IpxCarrier CurrentIpxCarrier();

class IpxSocket {
public:
    IpxSocket() = default;
    ~IpxSocket();
    IpxSocket(const IpxSocket&) = delete;
    IpxSocket& operator=(const IpxSocket&) = delete;

    // Non-blocking, broadcasting allowed. False with LastError() when the carrier cannot be reached.
    bool Open(std::uint16_t socketNumber);
    void Close();
    bool IsOpen() const { return carrierFd_ >= 0; }
    IpxAddress OwnAddress() const { return own_; }

    // To every node of the network on the same socket number. The payload size, or -1.
    int SendBroadcast(const void* data, int length);
    // To one node (kIpxBroadcastNode for all) on to.socket.
    int SendTo(const IpxAddress& to, const void* data, int length);
    // One waiting datagram for this socket number, cut to size; -1 with kWouldBlock when none waits.
    // Like real IPX, a socket hears its own broadcasts; from.node tells them apart.
    int Receive(void* buffer, int size, IpxAddress* from = nullptr);

    SocketError LastError() const { return lastError_; }

private:
    int Fail(SocketError error);
    int ReceiveFrom(int fd, void* buffer, int size, IpxAddress* from);

    int carrierFd_ = -1;  // the shared port: broadcasts
    int nodeFd_ = -1;     // this socket's own port: its node tag, and datagrams sent to this node
    IpxCarrier carrier_;
    IpxAddress own_;
    std::vector<std::uint8_t> packet_;
    SocketError lastError_ = SocketError::kNone;
};

}  // namespace platform
