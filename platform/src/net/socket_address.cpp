/*
 * Turns host names and interface data into IPv4 addresses, and addresses and error codes into
 * text. Addresses are held as 32-bit numbers in host byte order, with the first dotted part in the
 * top byte; conversion from network order happens where system structures are read. ResolveHost
 * tries the cheap dotted form before it asks the resolver. PrimaryInterfaceAddress relies on the
 * interface list having its loopback entries last.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/socket.h"

namespace platform {

const char* SocketErrorText(SocketError error) {
    switch (error) {
        case SocketError::kNone:
            return "no error";
        case SocketError::kInterrupted:
            return "interrupted";
        case SocketError::kAccessDenied:
            return "permission denied";
        case SocketError::kBadAddress:
            return "bad address";
        case SocketError::kInvalidArgument:
            return "invalid argument";
        case SocketError::kTooManySockets:
            return "too many open sockets";
        case SocketError::kWouldBlock:
            return "operation would block";
        case SocketError::kInProgress:
            return "operation in progress";
        case SocketError::kAlreadyInProgress:
            return "operation already in progress";
        case SocketError::kNotSocket:
            return "not a socket";
        case SocketError::kMessageSize:
            return "message too long";
        case SocketError::kNotSupported:
            return "operation not supported";
        case SocketError::kAddressInUse:
            return "address already in use";
        case SocketError::kAddressNotAvailable:
            return "address not available";
        case SocketError::kNetworkDown:
            return "network is down";
        case SocketError::kNetworkUnreachable:
            return "network unreachable";
        case SocketError::kConnectionAborted:
            return "connection aborted";
        case SocketError::kConnectionReset:
            return "connection reset by peer";
        case SocketError::kNoBuffers:
            return "no buffer space";
        case SocketError::kAlreadyConnected:
            return "already connected";
        case SocketError::kNotConnected:
            return "not connected";
        case SocketError::kShutdown:
            return "socket shut down";
        case SocketError::kTimedOut:
            return "timed out";
        case SocketError::kConnectionRefused:
            return "connection refused";
        case SocketError::kHostUnreachable:
            return "host unreachable";
        case SocketError::kHostNotFound:
            return "host not found";
        // Leaves the switch for the general text below, which also serves a value outside the
        // enum. Without a default label, compilers can warn when a new enum value has no text.
        case SocketError::kOther:
            break;
    }
    return "socket error";
}

bool ParseDottedIp(const std::string& text, std::uint32_t& out) {
    // inet_pton takes exactly four decimal parts, unlike inet_aton's octal and short forms.
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    out = ntohl(a.s_addr);
    return true;
}

std::string DottedIp(std::uint32_t ip) {
    char text[INET_ADDRSTRLEN];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
    return text;
}

std::string AddressText(const SocketAddress& address) {
    return DottedIp(address.ip) + ":" + std::to_string(address.port);
}

namespace {

// The DNS limits for a whole name in text form and for one part between dots.
constexpr std::size_t kMaxHostNameLength = 253;
constexpr std::size_t kMaxHostLabelLength = 63;

// Letters, digits, '-' and '_' in dot-separated labels: anything else cannot name a host, so it is
// refused here instead of being sent to the resolver.
bool IsPlausibleHostName(const std::string& host) {
    if (host.empty() || host.size() > kMaxHostNameLength) return false;
    // Length of the current label so far, set back to zero at each dot.
    std::size_t label = 0;
    for (char c : host) {
        if (c == '.') {
            // Refuses a leading dot and doubled dots, as in "a..b". A single dot at the end
            // passes, since nothing checks the last label after the loop; that is the fully
            // qualified form of a name.
            if (label == 0) return false;
            label = 0;
            continue;
        }
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok || ++label > kMaxHostLabelLength) return false;
    }
    return true;
}

}  // namespace

// Every failure gives an empty list, whether the name is malformed or the resolver finds nothing.
// The resolver may use the network, so the call can block for some time.
std::vector<std::uint32_t> LookupHostAddresses(const std::string& host) {
    std::vector<std::uint32_t> result;
    if (!IsPlausibleHostName(host)) return result;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type the resolver would list each address once for every type it knows.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return result;
    for (addrinfo* a = list; a; a = a->ai_next) {
        std::uint32_t ip = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        // Drops repeats but keeps the resolver's order, which matters because ResolveHost takes
        // the first entry.
        if (std::find(result.begin(), result.end(), ip) == result.end()) result.push_back(ip);
    }
    freeaddrinfo(list);
    return result;
}

SocketError ResolveHost(const std::string& host, std::uint32_t& out) {
    if (host.empty()) {
        // An empty host succeeds with address 0, which sockets treat as any local address.
        out = 0;
        return SocketError::kNone;
    }
    if (ParseDottedIp(host, out)) return SocketError::kNone;
    std::vector<std::uint32_t> all = LookupHostAddresses(host);
    // On this path out has not been written.
    if (all.empty()) return SocketError::kHostNotFound;
    out = all.front();
    return SocketError::kNone;
}

std::string LocalHostName() {
    // Zero-filled and one byte longer than the length passed on, so the name is terminated even if
    // the system cuts it short.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::vector<InterfaceAddress> LocalInterfaceAddresses() {
    std::vector<InterfaceAddress> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return result;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before its
        // family is read. Interfaces that are down or not IPv4 are skipped.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
        InterfaceAddress entry;
        entry.name = a->ifa_name ? a->ifa_name : "";
        entry.ip = ntohl(reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
        if (a->ifa_netmask)
            entry.netmask = ntohl(reinterpret_cast<sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr);
        // The system stores a point-to-point peer in the same place, so the field is a broadcast
        // address only when the flag says so.
        if ((a->ifa_flags & IFF_BROADCAST) && a->ifa_broadaddr)
            entry.broadcast = ntohl(reinterpret_cast<sockaddr_in*>(a->ifa_broadaddr)->sin_addr.s_addr);
        entry.loopback = (a->ifa_flags & IFF_LOOPBACK) || (entry.ip >> 24) == 127;
        result.push_back(entry);
    }
    freeifaddrs(list);
    // Moves real interfaces to the front while keeping the system's order within each group: lo,
    // eth0, wlan0 becomes eth0, wlan0, lo.
    std::stable_partition(result.begin(), result.end(),
                          [](const InterfaceAddress& a) { return !a.loopback; });
    return result;
}

// Always gives a usable address. Loopback comes back when it is the only interface up, and is made
// up by hand when the list is empty or could not be read.
InterfaceAddress PrimaryInterfaceAddress() {
    std::vector<InterfaceAddress> all = LocalInterfaceAddresses();
    if (!all.empty()) return all.front();
    InterfaceAddress loopback;
    loopback.name = "lo";
    loopback.ip = kLoopbackIp;
    loopback.netmask = 0xFF000000;
    loopback.loopback = true;
    return loopback;
}

}  // namespace platform
