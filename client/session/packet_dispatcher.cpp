/*
 * Takes one received line from raw characters to its handler. analyzePacket counts the traffic,
 * checks the header, compares the sender's serial with the peer it came from, finds or creates the
 * hero slot and passes an InPacket to DispatchPacketType. The serial is compared before
 * FindOrAddHero runs, so a refused packet creates no slot. A hello, type '1', is handled without a
 * slot. The peer table is shared state, set by BindPeerTable and read through PeerRecord.
 */
#include "session/packet_dispatcher.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/frame_services.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "qfnet_exports.h"
#include "session/known_players.h"
#include "session/packet_codec.h"
#include "session/packet_stats.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "world/fixed_text.h"

namespace {

constexpr std::int32_t kUnknownSerial = -1;
// The types handled while the world is not ready; analyzePacket drops the others until it is.
constexpr char kEarlyTypes[] = "01345Us";
constexpr char kKeyMuted[] = "muted";

struct PeerTable {
    NetPlayer* table = nullptr;
    int count = 0;
};
PeerTable& BoundTable() {
    static PeerTable t;
    return t;
}

void Trace(std::uint32_t category, const char* text) {
    TraceLog(category, text);
}

// The format must take the serial as an unsigned value first and the peer number as an int second.
void TraceDrop(const char* format, std::uint32_t serial, int peer) {
    char text[120];
    std::snprintf(text, sizeof text, format, unsigned(serial), peer);
    Trace(kTraceDispatch, text);
}

// A sender may speak only for the serial bound to its peer number: the library's record from
// numbering when it knows one, else the hero slot first seen from that number.
bool SenderMatchesPeer(std::uint32_t serial, const NetPlayer& rec, int* tladdr) {
    *tladdr = rec.tladdr;
    if (rec.serial != kUnknownSerial) {
        if (std::uint32_t(rec.serial) != serial) {
            TraceDrop("Packet claims serial %08X from peer %d, bound to another serial", serial, rec.tladdr);
            return false;
        }
        return true;
    }
    const Hero* slots = HeroTable();
    for (int i = 1; slots && i < kHeroSlots; ++i) {
        const Hero& h = slots[i];
        if (h.state <= kHeroFree || h.peerNumber == 0) continue;
        bool sameSerial = h.serial == serial;
        bool samePeer = h.peerNumber == rec.tladdr;
        // One match without the other is a conflict. A slot holding serial 5 and peer 3 refuses
        // serial 5 from peer 4 and serial 6 from peer 3. A pair that matches no slot in either
        // part passes, and analyzePacket then binds it.
        if (sameSerial != samePeer) {
            TraceDrop("Packet claims serial %08X from peer %d, bound to another peer", serial, rec.tladdr);
            return false;
        }
    }
    return true;
}

}  // namespace

void BindPeerTable(NetPlayer* table, int count) {
    BoundTable() = PeerTable{table, count};
}

const NetPlayer* PeerRecord(int index) {
    PeerTable t = BoundTable();
    if (t.table == nullptr) {
        // The frame's table is not stored, so the frame is asked again on each call until
        // BindPeerTable supplies a table.
        if (CMainFrame* frame = MainFrame()) t = PeerTable{frame->NetPlayers(), kNetPlayerCount};
    }
    if (t.table == nullptr || index < 0 || index >= t.count || !t.table[index].inUse) return nullptr;
    return &t.table[index];
}

int analyzePacket(char* line, std::int32_t length, std::int32_t peerIndex) {
    PacketStats& stats = ThePacketStats();
    stats.bytesIn += std::uint32_t(length) + kPacketOverheadBytes;

    ReceiveReadiness ready = CurrentReceiveReadiness();
    if (!ready.viewReady) {
        Trace(kTraceDispatch, kTraceNoView);
        return 0;
    }
    CMainFrame* frame = MainFrame();
    // The length is tested before the tag, so the tag and the fixed header positions below are
    // read only from a line long enough to hold them.
    if (frame == nullptr || GetNameState() < 0 || length < std::int32_t(kPacketHeaderLength) ||
        std::strncmp(line + 1, kPacketTag, 2) != 0)
        return 0;

    InPacket p{};
    p.line = line;
    p.length = std::size_t(length);
    p.type = line[kPacketTypeIndex];
    p.sender = std::uint32_t(HexToInt32(line + kPacketSerialIndex));
    p.senderState = line[kPacketStateIndex] & kStateLetterMask;
    // The cast keeps the index from going negative for a type byte of 128 or more where char is
    // signed.
    PacketStatEntry& in = stats.received[std::uint8_t(p.type)];
    ++in.packets;
    in.bytes += std::uint32_t(length);

    if (!ready.worldReady) {
        // strchr also finds the closing NUL of the list, so a type of 0 needs its own test to be
        // turned away.
        if (std::strchr(kEarlyTypes, p.type) == nullptr || p.type == 0) {
            Trace(kTraceDispatch, kTraceNotReady);
            return 0;
        }
        Trace(kTraceDispatch, kTraceEarly);
        p.early = true;
    }
    if (p.sender == 0) return 0;

    const NetPlayer* rec = PeerRecord(peerIndex);
    if (rec == nullptr) {
        TraceDrop("Packet from %08X without a peer record (%d)", p.sender, peerIndex);
        return 0;
    }
    int tladdr = 0;
    std::uint32_t me = PlayerSerial();
    if (p.type != '1') {
        if (p.sender == me) return 0;
        if (!SenderMatchesPeer(p.sender, *rec, &tladdr)) return 0;
        int isNew = 0;
        p.hero = FindOrAddHero(p.sender, &isNew, &p.slot);
        if (p.hero == nullptr) return 0;
        if (isNew) {
            p.hero->muted = std::atoi(ReadSerNumInfo(p.sender, kKeyMuted).c_str());
            p.hero->peerNumber = tladdr;
            p.hero->sceneLocked = 0;
            p.hero->campfire = 0;
        } else if (p.hero->peerNumber != tladdr) {
            // The numbering confirmed this serial on a new peer number: it reconnected.
            p.hero->peerNumber = tladdr;
        }
        // An empty skin name means no complete name packet has been taken in yet. The sender is
        // asked for one with '4', and nameAsked keeps that to a single request.
        if (p.hero->skinName[0] == 0 && p.type != '3' && p.type != '4' && p.type != 'x' && !p.early &&
            p.hero->nameAsked == 0) {
            p.hero->nameAsked = 1;
            QFNSendKEP(kKepNextLineToGroup, std::int32_t(p.sender), "", 0);
            SendPacket('4', std::int32_t(p.sender));
        }
        MarkHeroHeard(*p.hero);
        if (p.slot == kLocalHeroSlot) {
            Trace(kTraceSlots, kTraceFromMe);
        } else {
            std::int32_t version = p.hero->lastIncarnationVersion;
            // HandleName stores this version, so a peer's name packet gets through while the field
            // is still 0; once a version below the minimum is stored, its later packets stop here,
            // though they still mark it as heard.
            if (version != 0 && version < MinimumPeerVersion()) return 0;
        }
    } else {
        if (rec->serial != kUnknownSerial && std::uint32_t(rec->serial) != p.sender) {
            TraceDrop("Hello claims serial %08X from peer %d, bound to another serial", p.sender,
                      rec->tladdr);
            return 0;
        }
        Trace(kTraceSlots, kTraceNoSlot);
    }
    DispatchPacketType(p);
    return 0;
}

void GreetPlayer(std::uint32_t serial) {
    // The name goes first: a receiver that gets another type from a sender without a skin name
    // would ask for it with '4'. The group call is repeated because it covers only the next line.
    for (char type : {'3', 'P', 's', 'U', 'H'}) {
        QFNSendKEP(kKepNextLineToGroup, std::int32_t(serial), "", 0);
        SendPacket(type);
    }
}
