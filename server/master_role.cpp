// The master-server role: check-ins and check-outs of game servers, list requests, and dropping
// servers that stopped checking in.
#include <algorithm>
#include <cstring>

#include "kep_server.h"
#include "key_value.h"
#include "platform/clock.h"
#include "platform/profile.h"

namespace kep {

namespace {

using platform::clock::TickCount;

constexpr const char kFavoritesFile[] = "favorites.ini";
constexpr std::uint32_t kMsPerMinute = 60000;

// Hours are not wrapped into days. 3725000 ms is 3725 s and gives "1:02:05".
std::string Lifetime(std::uint32_t ms) {
    std::uint32_t s = ms / 1000;
    return Format("%u:%02u:%02u", s / 3600, (s / 60) % 60, s % 60);
}

}  // namespace

// Drains the socket in one call, stopping at the first negative result. A datagram of length 0
// does not end the loop; it is dropped later as an empty text.
void KepServer::PollMasterSocket() {
    char buffer[kMasterReadSize];
    platform::SocketAddress from;
    for (;;) {
        int n = masterSocket_.ReceiveFrom(buffer, kMasterReadSize, from);
        if (n < 0) break;
        TakeMasterDatagram(buffer, n, from);
    }
}

void KepServer::TakeMasterDatagram(const char* data, int length, const platform::SocketAddress& from) {
    // The text ends at its first NUL and keeps at most one byte less than a read takes.
    const int kept = std::clamp(length, 0, kMasterReadSize - 1);
    HandleMasterDatagram(std::string(data, TextLength(data, kept)), from);
}

// The first character selects the request. Other texts are dropped without an answer or a log
// line. The handlers rely on the text not being empty.
void KepServer::HandleMasterDatagram(const std::string& text, const platform::SocketAddress& from) {
    if (text.empty()) return;
    switch (text[0]) {
        case '!':
            HandleCheckIn(text, from);
            break;
        case 'X':
            HandleCheckOut(from);
            break;
        case '?':
            HandleListRequest(text, from);
            break;
        default:
            break;
    }
}

// Answers the sender, finds or creates its table entry, reads the text into it, credits
// player-minutes and logs what changed. The steps share the entry's old values, so playersBefore
// must be taken before ReadCheckIn, and lastCheckIn may be moved on only after the minutes are
// worked out.
void KepServer::HandleCheckIn(const std::string& text, const platform::SocketAddress& from) {
    std::uint32_t now = TickCount();
    std::string dotted = SenderText(from);
    std::uint32_t ip = 0;
    platform::ParseDottedIp(dotted, ip);
    std::uint32_t address = StoredAddress(ip);
    // The count covers the entries already in the table, the sender's own included. Over the limit
    // even a known server gets no answer, and its lastCheckIn is not renewed.
    int count = masterTable_.CountAddress(address);
    if (count > kMaxServersPerAddress) {
        if (options_.autoBanish) {
            std::string reason = Format("Auto-Banish, (%s:%d): %s - (%d servers)\r\n", dotted.c_str(),
                                        from.port, "Too many servers from same IP", count);
            Mute(address, reason);
            log_.AppendTimestamped(kBanishLog, reason);
            log_.AppendTimestamped(kServerListLog, reason);
        }
        return;
    }
    log_.LogVerbose(Format("Sending Ping Response to KEP Server at IP %s: %d", dotted.c_str(), from.port));
    // The answer tells the server how the master sees it: the address in bytes 4 to 7, highest
    // byte first, and the port in bytes 8 to 11, lowest byte first. Port 5000 (0x1388) becomes 88
    // 13 00 00.
    std::uint8_t answer[kMasterAnswerSize] = {'M', 0, 0, 0};
    answer[4] = std::uint8_t(ip >> 24);
    answer[5] = std::uint8_t(ip >> 16);
    answer[6] = std::uint8_t(ip >> 8);
    answer[7] = std::uint8_t(ip);
    for (int b = 0; b < 4; ++b) answer[8 + b] = std::uint8_t((std::uint32_t(from.port) >> (8 * b)) & 0xFF);
    // Sent before the table is searched, so a server gets its answer even when there is no free
    // entry for it.
    masterSocket_.SendTo(answer, kMasterAnswerSize, from);

    // Address and source port together identify a server, so several servers can run behind one
    // address.
    int index = masterTable_.Find(address, from.port);
    bool known = index >= 0;
    if (!known) {
        index = masterTable_.FirstFree();
        if (index < 0) return;
        ServerEntry& fresh = masterTable_.At(index);
        // Clears the slot first, so that hasRow is false and the connect line below is logged for
        // the new server.
        fresh = ServerEntry{};
        fresh.inUse = 1;
        fresh.address = address;
        fresh.port = from.port;
        // Both times start at now, so a new server is credited no minutes for its first check-in.
        fresh.lastCheckIn = fresh.firstCheckIn = now;
        fresh.muted = muted_.IsMuted(address) ? 1 : 0;
    }
    ServerEntry& e = masterTable_.At(index);
    int playersBefore = e.players;
    ReadCheckIn(text, e);
    // A check-in without a port, or with port 0, is published under the port it was sent from.
    if (e.publishedPort == 0) {
        e.publishedPort = from.port;
    } else if (e.publishedPort != from.port) {
        log_.LogLine(
            Format("Server: %s // %s wants me to publish port %d, even though I got checkin from port %d",
                   dotted.c_str(), e.checkInText.c_str(), e.publishedPort, from.port));
    }
    // Player-minutes per server identity, for the administrator's favourites.
    std::string head = e.checkInText.substr(0, kEntryInfoMax);
    std::size_t eq = head.find('=');
    std::string section = IniSafe(head.substr(0, eq));
    std::string key = eq == std::string::npos ? std::string() : IniSafe(head.substr(eq + 1));
    if (!section.empty() && !key.empty()) {
        std::string file = folder_ + "/" + kFavoritesFile;
        // The unsigned difference stays right when the tick counter wraps, and the 64-bit product
        // cannot overflow. 12 players over 30000 ms give 6 minutes; 1 player over the same time
        // gives 0 and nothing is written.
        std::int64_t minutes =
            std::int64_t(playersBefore) * std::uint32_t(now - e.lastCheckIn) / kMsPerMinute;
        if (minutes > 0) {
            std::int64_t total = platform::profile::GetInt(section, key, 0, file) + minutes;
            // The sum is held at the largest int, since the profile entry is written as one.
            platform::profile::WriteInt(section, key, int(std::min<std::int64_t>(total, 0x7FFFFFFF)), file);
        }
    }
    e.lastCheckIn = now;
    // The connect line is logged once per entry; later check-ins find hasRow set. The rows are
    // counted after setting it, so the count includes this server.
    if (!e.hasRow) {
        e.hasRow = true;
        e.rowText = Format("%s:%d", dotted.c_str(), from.port);
        ++serversConnected_;
        int rows = 0;
        for (int i = 0; i < kServerEntryCount; ++i) rows += masterTable_.At(i).hasRow ? 1 : 0;
        std::string line =
            Format("%sConnect from server[%2d] sel=%2d of %2d: %s // %s\r\n", known ? "OLD " : "", index,
                   rows - 1, rows, e.rowText.c_str(), e.checkInText.c_str());
        log_.LogLine(line);
        log_.AppendTimestamped(kServerListLog, line);
    }
    if (e.players != playersBefore)
        log_.LogLine(Format("Server: %s now has %d players", e.rowText.c_str(), e.players));
    MarkChanged();
}

// Only the address and port the server checked in from can remove its entry; a check-out that
// matches none is ignored.
void KepServer::HandleCheckOut(const platform::SocketAddress& from) {
    std::uint32_t ip = 0;
    platform::ParseDottedIp(SenderText(from), ip);
    int index = masterTable_.Find(StoredAddress(ip), from.port);
    if (index < 0) return;
    ServerEntry& e = masterTable_.At(index);
    if (e.hasRow) {
        std::string line =
            Format("Disconnect from server[%2d]: %s (lifetime: %s) // %s\r\n", index, e.rowText.c_str(),
                   Lifetime(TickCount() - e.firstCheckIn).c_str(), e.checkInText.c_str());
        log_.LogLine(line);
        log_.AppendTimestamped(kServerListLog, line);
    }
    // Resetting the entry frees the slot and wipes the times and texts, so the log line has to be
    // built before it.
    e = ServerEntry{};
    MarkChanged();
}

// Expects now from the same tick counter that stamped lastCheckIn. The unsigned subtraction gives
// the right silence across a counter wrap, and a silence of exactly kServerSilenceMs is still
// tolerated.
void KepServer::AgeServers(std::uint32_t now) {
    for (int i = 0; i < kServerEntryCount; ++i) {
        ServerEntry& e = masterTable_.At(i);
        if (!e.inUse || !e.hasRow) continue;
        std::uint32_t silent = now - e.lastCheckIn;
        if (silent <= kServerSilenceMs) continue;
        std::string line = Format(
            "%sServer[%2d] %s hasn't checked in for %u sec (state:%d).  We are dumping it. (lived: %s)\r\n",
            e.muted ? "MUTED " : "", i, e.rowText.c_str(), silent / 1000, e.inUse,
            Lifetime(now - e.firstCheckIn).c_str());
        log_.AppendTimestamped(kMasterLog, line);
        log_.LogLine(line);
        log_.AppendTimestamped(kServerListLog, line);
        e = ServerEntry{};
        MarkChanged();
    }
}

// Passes the request through the checks in turn, where the first one to fill ignored decides. An
// empty ignored means the list is sent. Otherwise refuse says whether the sender gets a refusal
// datagram or silence.
void KepServer::HandleListRequest(const std::string& text, const platform::SocketAddress& from) {
    std::string dotted = SenderText(from);
    std::uint32_t ip = 0;
    platform::ParseDottedIp(dotted, ip);
    std::uint32_t address = StoredAddress(ip);
    std::vector<std::uint8_t> list = masterTable_.BuildList(address);
    std::string ignored;
    bool refuse = false;
    if (muted_.IsMuted(address)) {
        ignored = Format("Master Ignored Mutant IP %s request for server list from(%s)", dotted.c_str(),
                         text.c_str());
        // A muted address is told it was refused, while a text that is too short is logged but
        // gets no reply.
        refuse = true;
    } else if (text.size() <= std::size_t(kMinQueryLength - 1)) {
        ignored = Format("Master Ignored UDP with no ID info from %s:%d sent command: %s", dotted.c_str(),
                         from.port, text.c_str());
    } else {
        ignored = DatagramRefusal(text, refuse, true, from);
    }
    // A short request must not buy a long answer over and over: one list per source and period.
    if (ignored.empty() && !AllowFromSource(from.ip, true, TickCount())) {
        ignored = Format("Master Ignored repeated list request from %s:%d", dotted.c_str(), from.port);
        refuse = false;
    }
    bool sent = false;
    std::string line;
    if (!ignored.empty()) {
        log_.LogIgnored(ignored);
        line = ignored;
        if (refuse) {
            auto refusal = MasterTable::BuildRefusal(address);
            masterSocket_.SendTo(refusal.data(), int(refusal.size()), from);
        }
    } else {
        // Works the number of records back from the list's size, so the log agrees with what was
        // built, muted servers left out.
        int n = int((list.size() - kListHeaderSize) / kListRecordSize);
        int out = masterSocket_.SendTo(list.data(), int(list.size()), from);
        // A send that fails or takes fewer bytes than the list is noted in the log line, yet the
        // request still counts as sent.
        std::string shortText =
            out < int(list.size()) ? Format("(len=%d,numSent=%d) ", int(list.size()), out) : "";
        line = Format("Client %s asked for public server list - sent %d servers %s(%s)", dotted.c_str(), n,
                      shortText.c_str(), text.c_str());
        sent = true;
    }
    log_.LogLine(line);
    // Counts ignored requests too.
    ++listRequests_;
    RefreshStatistics();
    // Dropping the leading '?' is valid because HandleMasterDatagram passes on no empty text.
    // Every request that got no list is recorded as "banned", repeated and too short ones
    // included.
    log_.AppendLog(kMasterLog,
                   Format("time=%s,ip=%s,%s,x=%s\r\n",
                          platform::clock::CalendarText(platform::clock::SecondsSince1970()).c_str(),
                          dotted.c_str(), text.substr(1).c_str(), sent ? "ok" : "banned"));
}

}  // namespace kep
