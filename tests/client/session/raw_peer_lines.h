#pragma once
// Lines as a raw lobby-line peer on a real kep writes and reads them: data lines with their sum,
// sealed packets, and the verified packets that reached the peer.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../../server/relay/kep_fixture.h"
#include "session/peer_packet.h"

namespace packet_test {

inline constexpr int kRawPeerQuietMs = 400;

inline std::string Hex8(std::uint32_t v) {
    char t[9];
    std::snprintf(t, sizeof t, "%08X", unsigned(v));
    return t;
}

// ":QF1" tladdr payload sum CR, the sum over everything after the colon.
inline std::string DataLine(int tladdr, const std::string& payload) {
    char head[8];
    std::snprintf(head, sizeof head, ":QF1%02X", tladdr);
    std::string line = head + payload;
    unsigned sum = 0;
    for (std::size_t i = 1; i < line.size(); ++i) sum += std::uint8_t(line[i]);
    char tail[4];
    std::snprintf(tail, sizeof tail, "%02X\r", sum & 0xFFu);
    return line + tail;
}

// A sealed packet line from a raw peer.
inline std::string Sealed(const std::string& unsealed) {
    std::vector<char> b(unsealed.begin(), unsealed.end());
    b.resize(unsealed.size() + kPacketCheckLength + 1);
    std::int32_t n = SealPacket(b.data(), std::int32_t(unsealed.size()));
    return std::string(b.data(), std::size_t(n));
}

// The verified packets among lobby lines as a peer received them, unsealed; lines that fail their
// check are passed over.
inline std::vector<std::string> VerifiedPackets(const std::string& all) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = all.find(":QF1", at)) != std::string::npos) {
        std::size_t end = all.find('\r', at);
        if (end == std::string::npos) break;
        // ":QF1" tladdr(2) payload sum(2)
        std::string payload = all.substr(at + 6, end - at - 8);
        std::vector<char> b(payload.begin(), payload.end());
        b.push_back(0);
        std::int32_t n = VerifyPacket(b.data(), std::int32_t(payload.size()));
        if (n > 0) out.emplace_back(b.data(), std::size_t(n));
        at = end;
    }
    return out;
}

// The packets a raw peer received from the library, unsealed.
inline std::vector<std::string> Packets(kep_test::TcpPeer& peer) {
    return VerifiedPackets(peer.Drain(kRawPeerQuietMs));
}

}  // namespace packet_test
