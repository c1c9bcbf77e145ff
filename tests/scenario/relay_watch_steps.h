#pragma once
// What a raw lobby-line peer on the scenario's kep (kep_test::Join) was relayed: each verified
// packet's type and sender, and the texts of the chat lines.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../client/session/raw_peer_lines.h"
#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "session/peer_packet.h"

namespace scenario {

struct Relayed {
    std::map<char, std::set<std::string>> senders;
    std::vector<std::string> chat;
};

// Reads what arrived into `all`, up to a quiet time or a bounded number of lines (a talkative
// peer never falls quiet), and parses all of it again.
inline Relayed Watch(kep_test::TcpPeer& peer, std::string& all, int quietMs = kQuietMs) {
    constexpr int kMostLines = 256;
    for (int i = 0; i < kMostLines; ++i) {
        const std::string line = peer.ReadLine(quietMs);
        if (line.empty()) break;
        all += line;
    }
    Relayed r;
    for (const std::string& line : packet_test::VerifiedPackets(all)) {
        r.senders[line[kPacketTypeIndex]].insert(line.substr(kPacketSerialIndex, 8));
        if (line[kPacketTypeIndex] == 'C') r.chat.push_back(line.substr(kPacketHeaderLength + 18));
    }
    return r;
}

}  // namespace scenario
