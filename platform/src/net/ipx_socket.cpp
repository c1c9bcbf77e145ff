/*
 * Carries IPX-style datagrams inside ordinary datagram sockets. Open settles the port and
 * addresses, then binds two sockets: one on the shared carrier port, where broadcasts arrive, and
 * one on a port of its own, whose IP address and port form the node name. Sending goes out through
 * the node socket, so a peer can answer straight to the node it reads from the header. Receive
 * looks at the carrier socket first and then at the node socket. Sending and receiving share one
 * packet buffer, so calls on the same object must not overlap.
 */
#include "platform/ipx_socket.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "net/socket_os.h"

namespace platform {

namespace {

// Starts every packet sent here; ReceiveFrom drops datagrams without it, since other programs may
// send to the same port.
constexpr std::uint8_t kMagic[4] = {'I', 'P', 'X', 'u'};
constexpr std::uint32_t kLoopbackNetmask = 0xFF000000;
constexpr int kMaxCarrierPort = 65535;

// The process-wide setting; the mutex guards both values so that a reader gets a port and
// broadcast address from the same call.
struct CarrierChoice {
    std::mutex mutex;
    std::uint16_t port = 0;
    std::string broadcast;
};

CarrierChoice& Choice() {
    static CarrierChoice choice;
    return choice;
}

// High byte first whatever the machine's own order, so 0x1234 becomes 12 34 and GetU16 restores
// it.
void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
}

std::uint16_t GetU16(const std::uint8_t* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (24 - 8 * i));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Gives 0 for a missing or unusable value, which the caller takes as no choice made. "5000" is
// accepted, while "5000x" fails on the leftover text and "70000" on the range.
std::uint16_t PortFromEnvironment() {
    const char* text = std::getenv("PLATFORM_IPX_PORT");
    if (!text || !*text) return 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    return (*end == '\0' && v > 0 && v <= kMaxCarrierPort) ? std::uint16_t(v) : 0;
}

}  // namespace

// Affects only later calls to CurrentIpxCarrier; a socket already open keeps the carrier it copied
// in Open. Port 0 or an empty address hands that choice back to the environment.
void SetIpxCarrier(std::uint16_t port, const std::string& broadcastAddress) {
    auto& c = Choice();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.port = port;
    c.broadcast = broadcastAddress;
}

IpxCarrier CurrentIpxCarrier() {
    std::uint16_t port;
    std::string broadcast;
    {
        // Copies are taken under the lock, which is then released before the environment and the
        // network interfaces are queried.
        auto& c = Choice();
        std::lock_guard<std::mutex> lock(c.mutex);
        port = c.port;
        broadcast = c.broadcast;
    }
    if (port == 0) port = PortFromEnvironment();
    if (broadcast.empty()) {
        const char* text = std::getenv("PLATFORM_IPX_BROADCAST");
        if (text) broadcast = text;
    }

    IpxCarrier carrier;
    carrier.port = port ? port : kDefaultIpxCarrierPort;
    std::uint32_t ip = 0;
    // Text that does not parse counts as no choice, so the interface's own broadcast address is
    // used instead of failing.
    bool chosen = !broadcast.empty() && ParseDottedIp(broadcast, ip);
    if (chosen && (ip >> 24) == 127) {
        // A loopback network: nodes are named after the loopback address so nothing leaves the machine.
        carrier.broadcastIp = ip;
        carrier.localIp = kLoopbackIp;
        carrier.netmask = kLoopbackNetmask;
        return carrier;
    }
    InterfaceAddress primary = PrimaryInterfaceAddress();
    carrier.localIp = primary.ip;
    carrier.netmask = primary.netmask;
    if (chosen) {
        carrier.broadcastIp = ip;
    } else if (primary.broadcast) {
        carrier.broadcastIp = primary.broadcast;
    } else if (primary.loopback) {
        carrier.broadcastIp = (primary.ip & kLoopbackNetmask) | ~kLoopbackNetmask;
    } else {
        carrier.broadcastIp = kBroadcastIp;
    }
    return carrier;
}

IpxSocket::~IpxSocket() {
    Close();
}

int IpxSocket::Fail(SocketError error) {
    lastError_ = error;
    return -1;
}

// The steps form a chain in which each runs only while error is still kNone, and one exit at the
// end closes whatever was opened. The object's own address is filled in only after everything has
// succeeded.
bool IpxSocket::Open(std::uint16_t socketNumber) {
    Close();
    carrier_ = CurrentIpxCarrier();
    SocketError error;
    carrierFd_ = net::OpenSocket(SocketKind::kDatagram, error);
    if (carrierFd_ >= 0) error = net::BindSocket(carrierFd_, carrier_.port, {}, true);
    if (error == SocketError::kNone) nodeFd_ = net::OpenSocket(SocketKind::kDatagram, error);
    if (error == SocketError::kNone) {
        std::string nodeAddress =
            (carrier_.localIp >> 24) == 127 ? DottedIp(carrier_.localIp) : std::string();
        // Port 0 lets the system pick a free port, which LocalName reads back below. On a loopback
        // carrier the socket is tied to that address, so that its traffic matches the node name.
        error = net::BindSocket(nodeFd_, 0, nodeAddress, false);
    }
    if (error == SocketError::kNone) error = net::ChangeSocket(nodeFd_, net::SocketChange::kBroadcast, true);
    if (error == SocketError::kNone)
        error = net::ChangeSocket(carrierFd_, net::SocketChange::kBroadcast, true);
    SocketAddress nodeName;
    if (error == SocketError::kNone) error = net::LocalName(nodeFd_, nodeName);
    if (error != SocketError::kNone) {
        Close();
        lastError_ = error;
        return false;
    }
    PutU32(own_.network.data(), carrier_.localIp & carrier_.netmask);
    PutU32(own_.node.data(), carrier_.localIp);
    PutU16(own_.node.data() + 4, nodeName.port);
    own_.socket = socketNumber;
    // Sized once for the largest packet, which lets SendTo fill it without growing it after
    // checking the length.
    packet_.resize(std::size_t(kIpxHeaderSize + kMaxIpxPayload));
    lastError_ = SocketError::kNone;
    return true;
}

void IpxSocket::Close() {
    net::CloseSocket(carrierFd_);
    net::CloseSocket(nodeFd_);
    carrierFd_ = nodeFd_ = -1;
    own_ = IpxAddress{};
}

// The destination keeps this socket's own number, so the broadcast is read by peers opened with
// the same number.
int IpxSocket::SendBroadcast(const void* data, int length) {
    IpxAddress to = own_;
    to.node = kIpxBroadcastNode;
    return SendTo(to, data, length);
}

int IpxSocket::SendTo(const IpxAddress& to, const void* data, int length) {
    if (!IsOpen()) return Fail(SocketError::kNotSocket);
    if (length < 0) return Fail(SocketError::kInvalidArgument);
    if (length > kMaxIpxPayload) return Fail(SocketError::kMessageSize);
    std::uint8_t* p = packet_.data();
    std::memcpy(p, kMagic, sizeof kMagic);
    // The header holds the destination socket at offset 4, the source socket at 6, the source
    // network at 8 and the source node at 12. The destination network is not sent, and to.network
    // is ignored.
    PutU16(p + 4, to.socket);
    PutU16(p + 6, own_.socket);
    std::memcpy(p + 8, own_.network.data(), own_.network.size());
    std::memcpy(p + 12, own_.node.data(), own_.node.size());
    if (length) std::memcpy(p + kIpxHeaderSize, data, std::size_t(length));

    SocketAddress target;
    if (to.node == kIpxBroadcastNode) {
        target = SocketAddress{carrier_.broadcastIp, carrier_.port};
    } else {
        target = SocketAddress{GetU32(to.node.data()), GetU16(to.node.data() + 4)};
    }
    SocketError error;
    int n = net::SendDatagram(nodeFd_, p, kIpxHeaderSize + length, target, error);
    if (n < 0) return Fail(error);
    // The header is taken off so the caller sees a count of its own bytes; an empty payload sent
    // in full returns 0, not an error.
    return n - kIpxHeaderSize;
}

// Reads until a packet for this socket number turns up or the receive fails; packets that do not
// match are consumed and lost. A payload longer than size is cut and the rest dropped, so 100
// bytes read into a 60-byte buffer return 60.
int IpxSocket::ReceiveFrom(int fd, void* buffer, int size, IpxAddress* from) {
    for (;;) {
        SocketError error;
        SocketAddress sender;
        int n = net::ReceiveDatagram(fd, packet_.data(), int(packet_.size()), sender, error);
        if (n < 0) return Fail(error);
        const std::uint8_t* p = packet_.data();
        // Strangers on the carrier port and other socket numbers are not ours to read.
        if (n < kIpxHeaderSize || std::memcmp(p, kMagic, sizeof kMagic) != 0 || GetU16(p + 4) != own_.socket)
            continue;
        if (from) {
            from->socket = GetU16(p + 6);
            std::memcpy(from->network.data(), p + 8, from->network.size());
            std::memcpy(from->node.data(), p + 12, from->node.size());
        }
        int payload = n - kIpxHeaderSize;
        int copied = payload < size ? payload : (size > 0 ? size : 0);
        if (copied) std::memcpy(buffer, p + kIpxHeaderSize, std::size_t(copied));
        return copied;
    }
}

int IpxSocket::Receive(void* buffer, int size, IpxAddress* from) {
    if (!IsOpen()) return Fail(SocketError::kNotSocket);
    int n = ReceiveFrom(carrierFd_, buffer, size, from);
    // Only an empty carrier socket leads on to the node socket. Any other error is returned at
    // once, so that the second read cannot overwrite lastError_.
    if (n >= 0 || lastError_ != SocketError::kWouldBlock) return n;
    return ReceiveFrom(nodeFd_, buffer, size, from);
}

}  // namespace platform
