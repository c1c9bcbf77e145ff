#pragma once
// The server browser's datagrams as it reads and writes them: the master's list reply, the
// servers' ping replies and player-query replies, and the PlayerInfo text the requests carry.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qfnet {

inline constexpr std::size_t kBrowserDatagramMax = 1212;
inline constexpr std::size_t kMasterListHeaderSize = 12;
inline constexpr std::size_t kMasterListRecordMin = 12;
inline constexpr std::uint16_t kMasterListKind = 0x0202;
inline constexpr std::uint16_t kMasterRefusalKind = 0x0303;
inline constexpr std::size_t kPlayerMenuMax = 90;

struct MasterServerRecord {
    std::uint32_t ip = 0;  // host order: a.b.c.d is (a << 24) | ... | d
    std::int32_t port = 0;
    std::uint8_t players = 0;
    std::uint8_t gameId = 0;
    std::uint8_t version = 0;
};

struct MasterListReply {
    std::uint16_t kind = 0;
    std::uint16_t listVersion = 0;
    std::uint32_t requesterIp = 0;  // host order
    std::uint16_t statedCount = 0;
    std::vector<MasterServerRecord> records;  // only those the bytes hold
};

// Nothing for fewer than 12 bytes, an unknown kind or a record size below 12. At most
// kBrowserDatagramMax bytes are looked at.
std::optional<MasterListReply> ParseMasterListReply(const std::uint8_t* data, std::size_t size);

struct PingReplyInfo {
    bool named = false;  // began "#name="
    std::string name;
    std::string playing;
    std::string rules;
    std::string adminId;
    std::string usage;
    std::uint32_t serverTime = 0;
};

PingReplyInfo ParsePingReply(std::string_view text);

struct PlayerQueryReply {
    bool withAddresses = false;          // an 'R' reply: stored, no menu
    std::vector<std::uint32_t> serials;  // ascending, at most kPlayerMenuMax
};

PlayerQueryReply ParsePlayerQueryReply(std::string_view text);

struct PlayerInfoFields {
    std::string alias;
    std::string fullName;
    std::string email;
    std::string location;
    std::string serialText;
    std::int32_t minutesPlayed = 0;
    std::string installationId;  // 8 hex digits
    std::uint32_t veritas = 0;
    std::uint32_t computerId = 0;
};

// The PlayerInfo text; personal = false leaves name, e-mail and location empty (for pings, which
// go to every listed server).
std::string BuildPlayerInfo(const PlayerInfoFields& fields, bool personal);

}  // namespace qfnet
