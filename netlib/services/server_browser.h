#pragma once
// What the server browser knows, apart from its window: the table of listed servers and their
// rows, the refresh with its five-second floor, and the handling of every datagram that arrives.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "services/browser_datagrams.h"

namespace qfnet {

inline constexpr std::size_t kBrowserEntryMax = 1000;
inline constexpr std::uint32_t kRefreshFloorMs = 5000;
inline constexpr std::int32_t kPingFloorMs = 10;
inline constexpr char kRankingsSection[] = "Kep Server Rankings";

enum BrowserColumn : int {
    kColName = 0,
    kColPlaying,
    kColPop,
    kColRules,
    kColPing,
    kColGid,
    kColVers,
    kColAdminId,
    kColPlayers,
    kColTimeDelta,
    kColUsage,
    kColCount
};

struct BrowserRow {
    std::size_t entry = 0;  // index into the table
    std::string cells[kColCount];
    int icon = 0;
};

struct BrowserEntry {
    std::string address;  // "a.b.c.d:port"
    std::uint32_t pingSentTick = 0;
};

enum class BrowserEvent { kIgnored, kRefused, kList, kPing, kPlayers };

class ServerBrowser {
public:
    using Send = std::function<void(std::uint32_t ip, std::uint16_t port, const std::string& bytes)>;
    using Resolve = std::function<std::vector<std::uint32_t>(const std::string& host)>;

    ServerBrowser(Send send, Resolve resolve);

    void SetPlayerInfo(const PlayerInfoFields& fields) { player_ = fields; }
    // False (nothing sent) within kRefreshFloorMs of the last refresh unless forced.
    bool Refresh(const std::vector<std::pair<std::string, std::uint16_t>>& masters, std::uint32_t now,
                 bool force = false);
    // row gets the row the datagram changed, -1 when none.
    BrowserEvent HandleDatagram(std::uint32_t fromIp, std::uint16_t fromPort, const std::uint8_t* data,
                                std::size_t size, std::uint32_t now, int* row = nullptr);
    std::string Summary(bool offersPlayerInfo) const;
    // The first entry with the address, else the first with the same IPv4 address; -1 when none.
    int FindRow(const std::string& address) const;
    // A second click on the same column reverses.
    void SortBy(int column);
    void SetRating(int row, int rating);
    void SetPlayers(int row, const std::string& players);

    const std::vector<BrowserRow>& Rows() const { return rows_; }
    const std::vector<BrowserEntry>& Entries() const { return entries_; }
    std::int32_t MasterPingMs() const { return masterPingMs_; }
    std::size_t PlayersTotal() const;

private:
    void HandleList(const MasterListReply& list, std::uint32_t fromIp, std::uint16_t fromPort,
                    std::uint32_t now);
    BrowserEvent HandlePing(const std::string& text, const std::string& from, std::uint32_t now, int* row);

    Send send_;
    Resolve resolve_;
    PlayerInfoFields player_;
    std::vector<BrowserEntry> entries_;
    std::vector<BrowserRow> rows_;
    std::set<std::pair<std::uint32_t, std::uint16_t>> mastersAsked_;
    std::size_t mastersNamed_ = 0;
    std::uint32_t lastRefresh_ = 0;
    bool refreshed_ = false;
    std::uint32_t requestTick_ = 0;
    std::int32_t masterPingMs_ = 0;
    bool listSeen_ = false;
    int sortColumn_ = -1;
    bool sortReversed_ = false;
};

}  // namespace qfnet
