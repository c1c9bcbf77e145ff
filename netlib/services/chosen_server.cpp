/*
 * Keeps one process-wide record of the chosen server and the player's own address, and answers the
 * exported queries from them and the shared library state. The game-information socket lives in
 * that state too: the first send opens it, later sends reuse it, and CloseGameInfoSocket drops it.
 * Texts go into the caller's buffers, cut to the given size and ended with a zero.
 */
#include "services/chosen_server.h"

#include <cstring>
#include <ctime>
#include <memory>

#include "library_state.h"
#include "platform/socket_async.h"
#include "qfnet_exports.h"
#include "trace.h"

namespace qfnet {

namespace {

std::uint32_t g_myIp = 0;

void CopyOut(char* out, std::int32_t size, const std::string& text) {
    if (out == nullptr || size <= 0) return;
    std::size_t n = std::min(text.size(), std::size_t(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void Clear(char* out, std::int32_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
}

// An open socket is kept, so repeated sends leave from the same port. Otherwise up to ten ports
// are tried.
bool OpenGameInfoSocket() {
    std::unique_ptr<platform::AsyncSocket>& socket = Lib().gameInfoSocket;
    if (socket && socket->IsCreated()) return true;
    socket = std::make_unique<platform::AsyncSocket>();
    for (int i = 0; i < kSocketCreateTries; ++i) {
        std::int32_t port = QFNGetNextUDPPort();
        if (socket->Create(std::uint16_t(port), platform::SocketKind::kDatagram, 0)) return true;
    }
    // Drops the socket that got no port, so the pointer is either null or holds a created socket
    // once this returns.
    socket.reset();
    return false;
}

}  // namespace

ChosenServer& Chosen() {
    static ChosenServer chosen;
    return chosen;
}

void SetMyIpFromMaster(std::uint32_t ip) {
    g_myIp = ip;
}

// Splits at the last colon. "host" and "host:99999" both give port 24000, as a missing number or
// one outside 1 to 65535 leaves the default in place.
void SplitHostPort(const std::string& address, std::string& host, std::uint16_t& port) {
    std::size_t colon = address.rfind(':');
    host = address.substr(0, colon);
    port = kDefaultServerPort;
    if (colon != std::string::npos) {
        long p = std::strtol(address.c_str() + colon + 1, nullptr, 10);
        if (p > 0 && p <= 65535) port = std::uint16_t(p);
    }
}

void CloseGameInfoSocket() {
    Lib().gameInfoSocket.reset();
}

}  // namespace qfnet

// The one size applies to every text buffer, so each that is passed must hold that many bytes. The
// result tells whether the browser made the connection, not whether a text was filled in.
extern "C" std::int32_t QFNGetServerInfo(char* address, char* name, char* info, char* rules,
                                         std::int32_t* population, std::int32_t size) {
    auto& lib = qfnet::Lib();
    qfnet::Clear(address, size);
    qfnet::Clear(name, size);
    qfnet::Clear(rules, size);
    if (population != nullptr) *population = 0;
    switch (lib.networkType) {
        case kNetworkSerial:
            qfnet::CopyOut(name, size, "Modem Connection");
            break;
        case kNetworkIpx:
            qfnet::CopyOut(name, size, "IPX LAN Connection");
            break;
        case kNetworkTcp: {
            const qfnet::ChosenServer& c = qfnet::Chosen();
            // A server dialled directly, not picked in the browser, is known by its address.
            const bool browsed = lib.browserConnected;
            qfnet::CopyOut(address, size, browsed ? c.address : lib.modeAddress);
            qfnet::CopyOut(name, size, browsed ? c.name : lib.modeAddress);
            if (browsed) qfnet::CopyOut(info, size, c.playing);
            qfnet::CopyOut(rules, size, lib.storedRules);
            if (population != nullptr && browsed) *population = c.population;
            break;
        }
        case kNetworkNone:
            qfnet::CopyOut(name, size, "Solo Game");
            break;
        default:
            break;
    }
    return lib.browserConnected ? 1 : 0;
}

extern "C" std::int32_t QFNGetServerTime() {
    std::int64_t now = std::int64_t(std::time(nullptr));
    std::int64_t delta = qfnet::Chosen().timeDelta;
    return std::int32_t(delta != 0 ? now - delta : now);
}

extern "C" std::int32_t QFNMyIpDword() {
    return std::int32_t(qfnet::g_myIp);
}

extern "C" std::int32_t QFNSendGameInfoString(const char* text) {
    if (!qfnet::Lib().browserConnected) return 0;
    if (!qfnet::OpenGameInfoSocket()) return 0;
    std::string datagram = "G" + std::string(text != nullptr ? text : "");
    // The closing zero is part of the datagram and of the returned count: "abc" goes out as "G",
    // three letters and a zero, 5 bytes. A null text sends "G" and the zero.
    datagram.push_back('\0');
    std::string host;
    std::uint16_t port = 0;
    qfnet::SplitHostPort(qfnet::Chosen().address, host, port);
    int sent = qfnet::Lib().gameInfoSocket->SendTo(datagram.data(), int(datagram.size()), host, port);
    return sent > 0 ? sent : 0;
}
