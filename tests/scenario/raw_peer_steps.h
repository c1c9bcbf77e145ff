#pragma once
// A raw lobby-line peer on the scenario's kep (kep_test::Join): its sealed packet lines and the
// presence it announces, so that real clients meet a peer the test speaks for.
#include <cstdint>
#include <string>

#include "../client/session/raw_peer_lines.h"

namespace scenario {

constexpr std::uint32_t kRawPeerSerial = 0x00000444;
constexpr int kRawPeerTladdr = 0x21;

// A packet of the given type; `claimed` is the serial its header names (another's, to forge).
inline std::string RawPeerLine(char type, const std::string& payload,
                               std::uint32_t claimed = kRawPeerSerial) {
    return packet_test::DataLine(
        kRawPeerTladdr,
        packet_test::Sealed(":;o" + std::string(1, type) + packet_test::Hex8(claimed) + "D" + payload));
}

// '3': a present vessa of the third class, version 2711, 5 minutes played, no scene, no party.
inline std::string PeerNamePayload(const std::string& name) {
    using packet_test::Hex8;
    return std::string("DB") + Hex8(2711) + Hex8(5) + Hex8(0) + Hex8(0) + name + ",ranger,," + Hex8(0);
}

}  // namespace scenario
