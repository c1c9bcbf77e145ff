/*
 * Sends one UDP datagram with the player's details to a game server and waits within a fixed time
 * budget for a datagram from the same IP that begins with the answer mark, looking the host up by
 * name only when it is not a dotted address.
 */
#include "services/server_introduction.h"

#include <vector>

#include "platform/clock.h"
#include "platform/socket.h"
#include "platform/socket_blocking.h"
#include "trace.h"

namespace qfnet {

namespace {
constexpr char kPingAnswerMark = '#';
constexpr int kAnswerBufferBytes = 1024;
}  // namespace

bool IntroduceToServer(const std::string& host, std::uint16_t port, const PlayerInfoFields& who,
                       std::uint32_t waitMs) {
    std::uint32_t ip = 0;
    if (!platform::ParseDottedIp(host, ip)) {
        std::vector<std::uint32_t> found = platform::LookupHostAddresses(host);
        if (found.empty()) return false;
        ip = found.front();
    }
    platform::BlockingSocket udp;
    if (!udp.Create(platform::SocketKind::kDatagram)) return false;
    std::string ping = "P" + BuildPlayerInfo(who, true);
    ping.push_back('\0');
    if (udp.SendTo(ping.data(), int(ping.size()), {ip, port}) < 0) return false;
    const std::uint32_t start = platform::clock::TickCount();
    char answer[kAnswerBufferBytes];
    for (;;) {
        // Worked out afresh on each pass so that unrelated datagrams cannot lengthen the wait:
        // with waitMs 1000 and 300 ms spent, WaitReadable gets 700. The unsigned difference stays
        // right when the tick value wraps.
        const std::uint32_t spent = platform::clock::TickCount() - start;
        if (spent >= waitMs || !udp.WaitReadable(int(waitMs - spent))) break;
        platform::SocketAddress from;
        udp.SetTimeouts(0, 0);
        const int got = udp.ReceiveFrom(answer, int(sizeof answer), from);
        // The length is tested first because answer holds nothing usable after an empty or failed
        // receive.
        if (got > 0 && from.ip == ip && answer[0] == kPingAnswerMark) return true;
    }
    Trace("No game server answered the introduction at %s:%d", host.c_str(), int(port));
    return false;
}

}  // namespace qfnet
