#pragma once
// A UDP port that a test keeps from the moment it is chosen until the test ends, for programs that
// must share one fixed port (the IPX carrier): sockets asking to share an address may bind it
// beside the holder, anything else is refused, so no test running beside this one can take it.
#include <cstdint>

namespace test_support {

class SharedUdpPort {
public:
    SharedUdpPort();
    ~SharedUdpPort();
    SharedUdpPort(const SharedUdpPort&) = delete;
    SharedUdpPort& operator=(const SharedUdpPort&) = delete;
    // 0 when no port could be had.
    std::uint16_t Port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace test_support
