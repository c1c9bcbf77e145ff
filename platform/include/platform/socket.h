#pragma once
// What every socket of the platform shares: IPv4 addresses, the error codes (the classic numbers,
// so that texts like "returned err:%d" read as they always did), host-name lookup and the
// machine's own interface addresses.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class SocketError : int {
    kNone = 0,
    kInterrupted = 10004,
    kAccessDenied = 10013,  // e.g. a broadcast without the broadcast option
    kBadAddress = 10014,
    kInvalidArgument = 10022,
    kTooManySockets = 10024,
    kWouldBlock = 10035,
    kInProgress = 10036,
    kAlreadyInProgress = 10037,
    kNotSocket = 10038,
    kMessageSize = 10040,
    kNotSupported = 10045,
    kAddressInUse = 10048,
    kAddressNotAvailable = 10049,
    kNetworkDown = 10050,
    kNetworkUnreachable = 10051,
    kConnectionAborted = 10053,
    kConnectionReset = 10054,
    kNoBuffers = 10055,
    kAlreadyConnected = 10056,
    kNotConnected = 10057,
    kShutdown = 10058,
    kTimedOut = 10060,
    kConnectionRefused = 10061,
    kHostUnreachable = 10065,
    kHostNotFound = 11001,
    kOther = 11999,
};

// A short English text for logs and message boxes.
const char* SocketErrorText(SocketError error);

// An IPv4 address and port, both in host order. ip 0 is "any interface".
struct SocketAddress {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    friend bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

constexpr std::uint32_t kLoopbackIp = 0x7F000001;   // 127.0.0.1
constexpr std::uint32_t kBroadcastIp = 0xFFFFFFFF;  // 255.255.255.255

// "a.b.c.d"; false (out untouched) for anything else, host names included.
bool ParseDottedIp(const std::string& text, std::uint32_t& out);
std::string DottedIp(std::uint32_t ip);
// "a.b.c.d:port".
std::string AddressText(const SocketAddress& address);

// Blocking: a dotted address, or a host name looked up (IPv4 only). The empty text is ip 0.
SocketError ResolveHost(const std::string& host, std::uint32_t& out);
// Every IPv4 address a host name has, in the order the resolver gives them; empty when unknown.
std::vector<std::uint32_t> LookupHostAddresses(const std::string& host);
std::string LocalHostName();

struct InterfaceAddress {
    std::string name;
    std::uint32_t ip = 0;
    std::uint32_t netmask = 0;
    std::uint32_t broadcast = 0;  // 0 when the interface has none
    bool loopback = false;
};

// The IPv4 addresses of the interfaces that are up, the non-loopback ones first; the loopback
// alias only follows them, so element 0 is "my own address" whenever the machine has another.
std::vector<InterfaceAddress> LocalInterfaceAddresses();
// Element 0 of the above, or 127.0.0.1 when there is nothing at all.
InterfaceAddress PrimaryInterfaceAddress();

}  // namespace platform
