/*
 * Takes a packet from its arguments to the wire in a fixed order: build, lobby calls, counting,
 * tap, seal, write. An early return skips every later step, so a refused packet leaves the
 * statistics and the keep-alive timer untouched. After the write, the result goes to the session
 * state, which decides on the lost-connection notice.
 */
#include "session/send_packet.h"

#include <vector>

#include "core/main_frame.h"
#include "platform/clock.h"
#include "qfnet_exports.h"
#include "session/packet_stats.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/server_rules.h"

std::function<void(const SentPacketView&)>& PacketSendTap() {
    static std::function<void(const SentPacketView&)> tap;
    return tap;
}

int SendPacket(char type, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
               std::string_view text, std::string_view extra) {
    PacketArgs args;
    args.a = a;
    args.b = b;
    args.c = c;
    args.d = d;
    args.text = text;
    args.extra = extra;
    return SendPacket(type, args);
}

int SendPacket(char type, const PacketArgs& args) {
    // Taken before building, so the time counted covers the whole call up to the end of the write.
    std::uint32_t entry = platform::clock::TickCount();
    CMainFrame* frame = MainFrame();
    std::uint32_t serial = PlayerSerial();
    if (frame == nullptr || serial == 0) return 0;

    BuiltPacket built;
    if (!BuildPacket(type, args, built)) return 0;
    // The calls come before the checks below, so they are made even when no line follows.
    for (const LobbyCall& call : built.calls) QFNSendKEP(call.code, call.value, "", 0);
    if (built.datagramSent) return 0;
    if (frame->nameState < 0 || built.line.empty() || IsClientFrozen()) return 0;

    PacketStats& stats = ThePacketStats();
    std::uint32_t length = std::uint32_t(built.line.size());
    // A line of 100 characters adds 130 here but 100 to its type's entry. Both are counted before
    // the write, whether or not it succeeds.
    stats.bytesOut += length + kPacketOverheadBytes;
    PacketStatEntry& entryStats = stats.sent[std::uint8_t(built.statType)];
    ++entryStats.packets;
    entryStats.bytes += length;

    std::int32_t channelTarget = built.audience == PacketAudience::kMyScene ? std::int32_t(serial) : 0;
    std::int32_t oneTarget = built.audience == PacketAudience::kOnePlayer ? built.target : 0;
    if (PacketSendTap()) PacketSendTap()(SentPacketView{built.line, channelTarget, oneTarget});

    std::vector<char> line(built.line.begin(), built.line.end());
    // Room for the four check digits and the NUL that SealPacket writes: 100 characters need 105
    // bytes.
    line.resize(built.line.size() + kPacketCheckLength + 1);
    std::int32_t sealed = SealPacket(line.data(), std::int32_t(length));
    // This applies to the next line written, so nothing may be written between it and the channel
    // write.
    if (built.audience == PacketAudience::kOnePlayer) QFNSendKEP(kKepNextLineToGroup, built.target, "", 0);
    std::int32_t result = QFNWriteChannel(kPacketChannel, channelTarget, line.data(), sealed);

    std::uint32_t now = platform::clock::TickCount();
    entryStats.milliseconds += now - entry;
    // A line for one player also has channel target 0, so oneToOne must be set to keep it from
    // counting as a broadcast. The tick moves even when the write failed.
    if (channelTarget == 0 && !built.oneToOne) ThePeerSession().lastBroadcastTick = now;
    NoteChannelWriteResult(result);
    return 0;
}
