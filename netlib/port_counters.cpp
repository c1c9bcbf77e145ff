// The counters that hand out the port numbers of the library's sockets, started by
// GetTelnetSettings from "Telnet Port" and "UDP Port"; 0 means any port, every time.
#include "library_state.h"

namespace {
std::int32_t Next(std::int32_t& counter) {
    constexpr std::int32_t kHighestPort = 65535;
    std::int32_t port = counter;
    if (counter > 0) counter = counter >= kHighestPort ? 1 : counter + 1;
    return port;
}
}  // namespace

extern "C" std::int32_t QFNGetNextTCPPort() {
    return Next(qfnet::Lib().nextTcpPort);
}
extern "C" std::int32_t QFNGetNextUDPPort() {
    return Next(qfnet::Lib().nextUdpPort);
}
