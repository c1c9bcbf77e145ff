// Replies count only from the masters asked in this refresh, and pings leave out the player's
// personal details: the listed servers are anybody's machines.

#include "services/server_browser.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "library_settings.h"
#include "library_state.h"
#include "platform/socket.h"
#include "services/chosen_server.h"
#include "services/master_settings.h"
#include "trace.h"

namespace qfnet {

namespace {

// A record version of 5 is logged as A105 and shown in the version column as A1.05.
constexpr std::uint32_t kPingVersionBase = 0xA100;
constexpr std::uint32_t kVersionMajor = 0xA1;

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string IpOf(const std::string& address) {
    return address.substr(0, address.find(':'));
}

// Reads the leading number and ignores the rest, so "65 ms" gives 65; text without a number, such
// as "?", gives missing.
long Number(const std::string& text, long missing) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? missing : v;
}

int CompareNoCase(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

ServerBrowser::ServerBrowser(Send send, Resolve resolve)
    : send_(std::move(send)), resolve_(std::move(resolve)) {}

// Starts a new round: the old table is dropped before any request leaves, so replies to the
// previous round find no row until a new list fills the table. Each master is asked at its first
// resolved address, and an unresolved one is skipped.
bool ServerBrowser::Refresh(const std::vector<std::pair<std::string, std::uint16_t>>& masters,
                            std::uint32_t now, bool force) {
    // Unsigned subtraction keeps the interval right when the tick counter wraps: from 0xFFFFFF00
    // to 0x00000100 is 512 ms, still too early.
    if (!force && refreshed_ && std::uint32_t(now - lastRefresh_) < kRefreshFloorMs) return false;
    refreshed_ = true;
    lastRefresh_ = now;
    // Rows hold indexes into entries_, so the two are emptied together.
    entries_.clear();
    rows_.clear();
    mastersAsked_.clear();
    // Counts the masters given, resolved or not, so Summary can tell none configured from none
    // found.
    mastersNamed_ = masters.size();
    listSeen_ = false;
    std::string request = "?" + BuildPlayerInfo(player_, true);
    request.push_back('\0');
    requestTick_ = now;
    for (const auto& [host, port] : masters) {
        std::vector<std::uint32_t> ips = resolve_(host);
        if (ips.empty()) {
            Log(1, "Unable to find master server " + host);
            continue;
        }
        mastersAsked_.insert({ips.front(), port});
        send_(ips.front(), port, request);
    }
    return true;
}

// Sorts a datagram by its form: first a master list, then text starting with '#' for a ping reply
// or 'Q' or 'R' for a players reply. The list test comes first, and data that does not parse as a
// list falls through to the text tests.
BrowserEvent ServerBrowser::HandleDatagram(std::uint32_t fromIp, std::uint16_t fromPort,
                                           const std::uint8_t* data, std::size_t size, std::uint32_t now,
                                           int* row) {
    if (row != nullptr) *row = -1;
    size = std::min(size, kBrowserDatagramMax);
    if (size == 0) return BrowserEvent::kIgnored;
    const std::string from = platform::DottedIp(fromIp) + ":" + std::to_string(fromPort);
    if (size >= kMasterListHeaderSize) {
        if (auto list = ParseMasterListReply(data, size)) {
            if (mastersAsked_.count({fromIp, fromPort}) == 0) {
                Trace("List reply from %s, a master not asked, dropped", from.c_str());
                return BrowserEvent::kIgnored;
            }
            if (list->kind == kMasterRefusalKind) {
                // A refusal sets the flag in the library state and stores it under the Stream key,
                // and leaves the rows as they are.
                Lib().refuseStream = true;
                WriteNetSetting(kStreamKey, 1);
                return BrowserEvent::kRefused;
            }
            HandleList(*list, fromIp, fromPort, now);
            return BrowserEvent::kList;
        }
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    // Cuts the text at its first zero byte; the string's own terminator bounds the search when the
    // datagram has none.
    text.resize(std::strlen(text.c_str()));
    if (!text.empty() && text[0] == '#') return HandlePing(text, from, now, row);
    if (!text.empty() && (text[0] == 'Q' || text[0] == 'R')) {
        int r = FindRow(from);
        if (r < 0) return BrowserEvent::kIgnored;
        rows_[std::size_t(r)].cells[kColPlayers] = text;
        if (row != nullptr) *row = r;
        return BrowserEvent::kPlayers;
    }
    return BrowserEvent::kIgnored;
}

// Adds or updates a row per record and pings each server at once, so its later reply finds a row
// in HandlePing.
void ServerBrowser::HandleList(const MasterListReply& list, std::uint32_t fromIp, std::uint16_t fromPort,
                               std::uint32_t now) {
    // The full round trip since Refresh, not halved as the server pings are.
    masterPingMs_ = std::int32_t(now - requestTick_);
    listSeen_ = true;
    SetMyIpFromMaster(list.requesterIp);
    Log(1, Printf("Got list of %d KEP servers from master server (ver %X) %s:%d", int(list.records.size()),
                  list.listVersion, platform::DottedIp(fromIp).c_str(), fromPort));
    std::string ping = "P" + BuildPlayerInfo(player_, false);
    ping.push_back('\0');
    for (const MasterServerRecord& record : list.records) {
        std::string address = platform::DottedIp(record.ip) + ":" + std::to_string(record.port);
        Log(1, Printf("Pinging KEP %04X, pop:%3d    %s", kPingVersionBase + record.version, record.players,
                      address.c_str()));
        int r = -1;
        // A server already listed, by this master or another, keeps its row and is reset and
        // pinged again.
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (EqualsNoCase(entries_[rows_[i].entry].address, address)) r = int(i);
        }
        if (r < 0) {
            // At the limit new servers are skipped, while later records for known ones are still
            // handled.
            if (entries_.size() >= kBrowserEntryMax) continue;
            entries_.push_back({address, now});
            BrowserRow fresh;
            fresh.entry = entries_.size() - 1;
            fresh.cells[kColName] = "<none>";
            rows_.push_back(fresh);
            r = int(rows_.size() - 1);
        }
        BrowserRow& row = rows_[std::size_t(r)];
        // Goes through row.entry because SortBy moves rows but not entries.
        entries_[row.entry].pingSentTick = now;
        row.cells[kColRules].clear();
        row.cells[kColPop] = std::to_string(record.players);
        row.cells[kColGid] = std::to_string(record.gameId);
        row.cells[kColVers] = Printf("%02X.%02X", kVersionMajor, record.version);
        row.cells[kColName] = Printf("Waiting for Server Ping #%d...", int(entries_.size()));
        row.cells[kColPing] = "?";
        // A port that is 0 or does not fit 16 bits gets no ping, though its row stays.
        if (record.port > 0 && record.port <= 65535) send_(record.ip, std::uint16_t(record.port), ping);
    }
}

BrowserEvent ServerBrowser::HandlePing(const std::string& text, const std::string& from, std::uint32_t now,
                                       int* row) {
    int r = FindRow(from);
    if (r < 0) {
        Log(1, Printf("Unable to match up KEP ping response from %.200s  (%s)", text.c_str(), from.c_str()));
        return BrowserEvent::kIgnored;
    }
    BrowserRow& target = rows_[std::size_t(r)];
    // Half the round trip, at least 10 ms: 130 ms shows as 65, 12 ms as 10. After a repeated ping
    // the time runs from the latest one.
    std::int32_t ping = std::max<std::int32_t>(
        std::int32_t(std::uint32_t(now - entries_[target.entry].pingSentTick) / 2), kPingFloorMs);
    Log(1, Printf("Got KEP ping response (%4d msec) from    %s", ping, from.c_str()));
    target.cells[kColPing] = Printf("%d ms", ping);
    PingReplyInfo info = ParsePingReply(text);
    // A reply without the named part updates only the ping column, and the waiting text stays as
    // the name.
    if (info.named) {
        target.cells[kColUsage] = info.usage;
        std::int64_t delta = 0;
        // Server clock minus ours in seconds, shown as 32-bit hex: five seconds behind gives
        // FFFFFFFB. A server time of 0 leaves the delta at 0.
        if (info.serverTime != 0) delta = std::int64_t(info.serverTime) - std::int64_t(std::time(nullptr));
        target.cells[kColTimeDelta] = Printf("%08X", std::uint32_t(delta));
        target.cells[kColAdminId] = info.adminId;
        target.icon =
            info.adminId.empty() ? 0 : int(Number(ReadLibraryText(kRankingsSection, info.adminId, "0"), 0));
        target.cells[kColRules] = info.rules;
        target.cells[kColPlaying] = info.playing;
        target.cells[kColName] = info.name;
    }
    if (row != nullptr) *row = r;
    return BrowserEvent::kPing;
}

int ServerBrowser::FindRow(const std::string& address) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (EqualsNoCase(entries_[rows_[i].entry].address, address)) return int(i);
    }
    // A reply may come from a port other than the listed one, so the address alone is tried next.
    // Rows are searched in display order; with several servers on one address, the topmost takes
    // it.
    const std::string ip = IpOf(address);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (IpOf(entries_[rows_[i].entry].address) == ip) return int(i);
    }
    return -1;
}

std::size_t ServerBrowser::PlayersTotal() const {
    std::size_t total = 0;
    for (const BrowserRow& row : rows_) total += std::size_t(std::max(0L, Number(row.cells[kColPop], 0)));
    return total;
}

std::string ServerBrowser::Summary(bool offersPlayerInfo) const {
    std::string text;
    // The causes are tested from the narrowest: no master given, then no master resolved, then an
    // empty list. Before the first refresh the last text is used, with ping 0.
    if (refreshed_ && rows_.empty() && mastersNamed_ == 0)
        return "No master server is configured, so there is no list of public servers to show.\r\nSet one in "
               "Configure Network Options, \"KEP Master Server\" (address:port), or join a server by its "
               "address.";
    if (refreshed_ && rows_.empty() && mastersAsked_.empty())
        return "The master server could not be found, so no server was asked.\r\nCheck \"KEP Master Server\" "
               "in Configure Network Options.";
    if (rows_.empty()) {
        text = Printf(
            "There are no servers available. (master ping %d ms)\r\nPress the MAKE NEW SERVER button to "
            "launch one of your own.",
            masterPingMs_);
    } else if (rows_.size() == 1) {
        text = Printf(
            "There is one server available. (master ping %d ms)\r\nClick on its name in the list below, "
            "then press CONNECT.",
            masterPingMs_);
    } else {
        text = Printf(
            "There are %d servers available, with %d players total. (master ping %d ms)\r\nClick on the "
            "name of the server you want, then press CONNECT.",
            int(rows_.size()), int(PlayersTotal()), masterPingMs_);
    }
    if (!rows_.empty() && offersPlayerInfo) text += "  (Right-click for player info, if available.)";
    return text;
}

void ServerBrowser::SortBy(int column) {
    if (column < 0 || column >= kColCount || column == kColAdminId || column == kColPlayers ||
        column == kColTimeDelta || column == kColUsage)
        return;
    sortReversed_ = column == sortColumn_ ? !sortReversed_ : false;
    sortColumn_ = column;
    auto less = [column](const BrowserRow& a, const BrowserRow& b) {
        const std::string& x = a.cells[column];
        const std::string& y = b.cells[column];
        // Population sorts largest first, ping smallest first; cells without a number get -1 or
        // the highest value and so come last until reversed.
        if (column == kColPop) return Number(x, -1) > Number(y, -1);
        if (column == kColPing) return Number(x, 0x7FFFFFFF) < Number(y, 0x7FFFFFFF);
        return CompareNoCase(x, y) < 0;
    };
    std::stable_sort(rows_.begin(), rows_.end(), less);
    // Reversing the sorted rows also swaps the order of equal ones. Row numbers taken before a
    // sort may no longer point at the same server.
    if (sortReversed_) std::reverse(rows_.begin(), rows_.end());
}

void ServerBrowser::SetRating(int row, int rating) {
    if (row < 0 || std::size_t(row) >= rows_.size()) return;
    BrowserRow& r = rows_[std::size_t(row)];
    if (r.cells[kColAdminId].empty()) return;
    // A rating of 0 is kept by deleting the key, since HandlePing reads a missing rating as 0.
    if (rating == 0) {
        DeleteLibraryValue(kRankingsSection, r.cells[kColAdminId]);
    } else {
        WriteLibraryText(kRankingsSection, r.cells[kColAdminId], std::to_string(rating));
    }
    r.icon = rating;
}

// Row numbers outside the table, such as -1 from FindRow, are ignored.
void ServerBrowser::SetPlayers(int row, const std::string& players) {
    if (row >= 0 && std::size_t(row) < rows_.size()) rows_[std::size_t(row)].cells[kColPlayers] = players;
}

}  // namespace qfnet
