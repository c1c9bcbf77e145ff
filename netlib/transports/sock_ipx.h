#pragma once
// The IPX link (network type 3): every player's library broadcasts its lobby lines on one shared
// IPX socket number and reads what the others broadcast.

#include <cstdint>

#include "platform/ipx_socket.h"

namespace qfnet {

inline constexpr std::int32_t kDefaultIpxPort = 4;

// The socket number as it travels: the setting's 16-bit value with its low byte first.
inline std::uint16_t IpxWireSocket(std::int32_t setting) {
    std::uint16_t v = std::uint16_t(setting);
    return std::uint16_t((v & 0xFF) << 8 | v >> 8);
}

class CSockIPX {
public:
    bool Open(std::int32_t portSetting);
    void Close();
    bool IsOpen() const { return socket_.IsOpen(); }
    int Broadcast(const char* data, int length);
    // One datagram from another node, cut to size; 0 when none waits, on an error or for the own
    // broadcast.
    int Read(char* buffer, int size);
    const platform::IpxAddress& OwnAddress() const { return own_; }

private:
    platform::IpxSocket socket_;
    std::int32_t socketNumber_ = 0;
    platform::IpxAddress own_;
};

}  // namespace qfnet
