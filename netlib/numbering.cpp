/*
 * Settles each player's TLADDR and the host by exchanging request and answer lines. On serial, IPX
 * and TCP links QFNGetMyNetworkInfo starts a wait, and NumberingStep repeats our request until it
 * ends. Meanwhile HandleNumberingRequest notes the lowest serial heard and HandleNumberingAnswer
 * may bring our number; if neither a number nor a lower serial came, we become host and answer
 * requests ourselves. The state is shared through Lib().numbering, and once numbered is set it
 * stays so until QFNFlushMyNetworkInfo.
 */
#include "numbering.h"

#include "library_state.h"
#include "lobby_line.h"
#include "platform/clock.h"
#include "trace.h"

using qfnet::Lib;

namespace qfnet {

namespace {
constexpr std::uint32_t kRequestIntervalMs = 1000;
constexpr std::size_t kRequestSerialAt = 3;  // "QF?" serial
// Offsets count from the "Q", without the colon: 3 + 8 serial digits = 11, and 2 TLADDR digits
// more = 13.
constexpr std::size_t kAnswerTladdrAt = 11;  // "QF!" requester tladdr host
constexpr std::size_t kAnswerHostAt = 13;

void SendLine(const std::string& line) {
    WriteNetwork(line.data(), std::int32_t(line.size()), 0);
}

void SetSerialOf(std::int32_t tladdr, std::int32_t serial) {
    // The lookup adds a record when the number has none yet; it gives -1 only when no record can
    // be had, and the serial is then not stored.
    std::int32_t index = GetPlayerFromTLADDR(tladdr);
    if (index >= 0) Lib().players[index].serial = serial;
}

void BecomeHost() {
    NumberingState& n = Lib().numbering;
    n.isHost = true;
    // The host takes number 1, and HandleNumberingAnswer relies on this when it files the host's
    // serial under 1.
    n.ownTladdr = 1;
    n.ownIndex = GetPlayerFromTLADDR(1);
    if (n.ownIndex >= 0) Lib().players[n.ownIndex].serial = n.ownSerial;
    n.numbered = true;
    n.inProgress = false;
}
}  // namespace

void NumberingStep() {
    NumberingState& n = Lib().numbering;
    if (!n.inProgress || n.numbered) return;
    const std::uint32_t now = platform::clock::TickCount();
    // The unsigned difference stays right when the tick wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (std::uint32_t(now - n.startTick) < n.waitMs) {
        // requestSent lets the first request go out at once, whatever the tick; later ones follow
        // when more than a second has passed.
        if (!n.requestSent || std::uint32_t(now - n.lastRequestTick) > kRequestIntervalMs) {
            SendLine(BuildNumberingRequest(n.ownSerial));
            n.requestSent = true;
            n.lastRequestTick = now;
        }
        return;
    }
    // Requests only ever lower lowestSerialSeen from our own serial, so equality means that nobody
    // lower asked during this wait.
    if (n.lowestSerialSeen == n.ownSerial) {
        BecomeHost();
        Trace("Numbering: I am host (TLADDR 1).");
        return;
    }
    // Somebody lower asked during the wait: give them another wait to answer. Forgetting them lets
    // us take over when they left without answering.
    n.startTick = now;
    n.lowestSerialSeen = n.ownSerial;
}

void HandleNumberingAnswer(std::string_view line) {
    // substr throws when its start lies past the end, so the start is clamped; a short line then
    // gives ParseHex too few digits and is dropped below.
    auto requester = ParseHex(line.substr(std::min(line.size(), kRequestSerialAt)), 8);
    auto tladdr = ParseHex(line.substr(std::min(line.size(), kAnswerTladdrAt)), 2);
    auto host = ParseHex(line.substr(std::min(line.size(), kAnswerHostAt)), 8);
    auto& lib = Lib();
    if (!requester || !tladdr || !host || *tladdr < 1 || std::int32_t(*tladdr) > lib.playerCount) {
        Trace("Bad numbering answer dropped.");
        return;
    }
    const std::int32_t serial = std::int32_t(*requester);
    const std::int32_t hostSerial = std::int32_t(*host);
    NumberingState& n = lib.numbering;
    // Answers to other players are stored too, so everyone who hears them learns which serial
    // holds which number.
    SetSerialOf(std::int32_t(*tladdr), serial);
    if (serial == n.ownSerial && !n.numbered) {
        n.ownTladdr = std::int32_t(*tladdr);
        n.numbered = true;
        n.inProgress = false;
        n.isHost = false;
        SetSerialOf(1, hostSerial);
        Trace("Numbering: TLADDR %d from host %08X.", int(n.ownTladdr), unsigned(hostSerial));
    }
    // The lower serial stays host: with our serial 500, an answer from host 300 makes us step
    // down, while one carrying our own serial changes nothing.
    if (n.isHost && n.ownSerial > hostSerial) {
        // Behind a game server anybody can send an answer; only a player the server listed counts.
        if (lib.serverLineSeen && !lib.bindings.Contains(hostSerial)) {
            Trace("Numbering answer from unlisted host %08X ignored.", unsigned(hostSerial));
            return;
        }
        n.isHost = false;
        Trace("Numbering: host %08X is lower; I stop being host.", unsigned(hostSerial));
    }
}

void HandleNumberingRequest(std::string_view line) {
    auto requester = ParseHex(line.substr(std::min(line.size(), kRequestSerialAt)), 8);
    if (!requester) {
        Trace("Bad numbering request dropped.");
        return;
    }
    const std::int32_t serial = std::int32_t(*requester);
    NumberingState& n = Lib().numbering;
    // This comes before the host check because a player still waiting needs it to decide whether
    // to take over.
    if (serial < n.lowestSerialSeen) n.lowestSerialSeen = serial;
    if (!n.numbered || !n.isHost) return;
    // A serial already in the table gets its old number back, so a repeated request does not use
    // up another one.
    std::int32_t tladdr = GetLowestTLADDR(serial);
    if (tladdr < 0) {
        Trace("Numbering request from %08X: no free number.", unsigned(serial));
        return;
    }
    SendLine(BuildNumberingAnswer(serial, tladdr, n.ownSerial));
    // Storing the serial marks the number as used, so the next new requester is offered a
    // different one.
    SetSerialOf(tladdr, serial);
}

}  // namespace qfnet

extern "C" std::int32_t QFNGetMyNetworkInfo(std::int32_t* outPlayerIndex, std::int32_t* outTladdr,
                                            std::int32_t* outIsHost, std::int32_t ownSerial,
                                            std::int32_t waitMs) {
    auto& lib = Lib();
    qfnet::NumberingState& n = lib.numbering;
    auto handOut = [&] {
        if (outPlayerIndex) *outPlayerIndex = n.ownIndex;
        if (outTladdr) *outTladdr = n.ownTladdr;
        if (outIsHost) *outIsHost = n.isHost ? 1 : 0;
    };
    if (n.numbered) {
        handOut();
        return 1;
    }
    n.ownSerial = ownSerial;
    switch (lib.networkType) {
        case kNetworkNone:
            n.numbered = true;
            n.isHost = true;
            n.ownTladdr = 1;
            n.ownIndex = GetPlayerFromTLADDR(1);
            handOut();
            return 1;
        case kNetworkSerial:
        case kNetworkIpx:
        case kNetworkTcp:
            // The caller may poll: while a wait is running, further calls leave its start and
            // length alone.
            if (!n.inProgress) {
                n.inProgress = true;
                n.requestSent = false;
                n.lastRequestTick = 0;
                n.lowestSerialSeen = ownSerial;
                // With a wait of 0 the first NumberingStep finds the time already over and can
                // make us host without sending a request.
                n.waitMs = std::uint32_t(waitMs < 0 ? 0 : waitMs);
                n.startTick = platform::clock::TickCount();
            }
            handOut();
            return 0;
        case kNetworkMplayer: {
            // The matching service hands out the numbers itself: no numbering lines are sent.
            std::int32_t tladdr = 0, host = 0;
            GetMplayerNetWorkInfo(&tladdr, &host);
            n.numbered = true;
            n.isHost = host != 0;
            n.ownTladdr = tladdr;
            n.ownIndex = GetPlayerFromTLADDR(tladdr);
            handOut();
            return 1;
        }
        default:
            return 0;
    }
}

extern "C" std::int32_t QFNFlushMyNetworkInfo() {
    // The player table keeps its records; only our own numbering is forgotten, so the next
    // QFNGetMyNetworkInfo starts afresh.
    qfnet::NumberingState& n = Lib().numbering;
    n.numbered = false;
    n.inProgress = false;
    n.isHost = false;
    n.ownTladdr = 0;
    n.ownIndex = 0;
    return 0;
}
