// The counters that hand out the port numbers of the library's sockets, started by
// GetTelnetSettings from "Telnet Port" and "UDP Port"; 0 means any port, every time. A counter
// goes back to its setting after kStepsBeforeWrap ports or past the highest port, so a long
// session never runs out of ports nor strays far from the range the player opened.
#include "library_state.h"

namespace {
constexpr std::int32_t kHighestPort = 65535;
constexpr std::int32_t kStepsBeforeWrap = 1000;

std::int32_t Next(std::int32_t& counter, std::int32_t setting) {
    std::int32_t port = counter;
    if (counter > 0) {
        std::int32_t next = counter + 1;
        bool wrap = counter >= kHighestPort || (setting > 0 && next - setting >= kStepsBeforeWrap) ||
                    (setting > 0 && next < setting);
        counter = wrap ? (setting > 0 ? setting : 1) : next;
    }
    return port;
}
}  // namespace

extern "C" std::int32_t QFNGetNextTCPPort() {
    return Next(qfnet::Lib().nextTcpPort, qfnet::Lib().telnetPort);
}
extern "C" std::int32_t QFNGetNextUDPPort() {
    return Next(qfnet::Lib().nextUdpPort, qfnet::Lib().udpPort);
}
