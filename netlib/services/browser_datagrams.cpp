// Every datagram here comes from a host on the Internet: lengths are taken from what arrived,
// never from what the sender claims.

#include "services/browser_datagrams.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qfnet {

namespace {

// Built byte by byte, so the pointer needs no alignment and the host's byte order does not matter.
// The caller must have checked that four bytes are there.
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Addresses travel as the four bytes a, b, c, d.
std::uint32_t WireIp(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The cast matters: tolower is undefined for the negative values a plain char can hold.
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Cuts text at the marker: what follows goes to *after, text keeps what comes before.
bool CutAt(std::string_view& text, std::string_view marker, std::string_view* after) {
    // Cuts at the first marker found. When there is none, text and *after stay as they were.
    std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return false;
    *after = text.substr(at + marker.size());
    text = text.substr(0, at);
    return true;
}

bool ParseHex32(std::string_view text, std::uint32_t& out) {
    text = TrimRight(TrimLeft(text));
    // Eight digits fill 32 bits exactly, so the shift below cannot lose any. On failure out keeps
    // its old value, which callers rely on for their defaults.
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : text) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                            : -1;
        if (d < 0) return false;
        v = (v << 4) | std::uint32_t(d);
    }
    out = v;
    return true;
}

std::string NoCommas(std::string text) {
    std::replace(text.begin(), text.end(), ',', '_');
    return text;
}

}  // namespace

// Checks the header, then reads as many records as both the stated count and the received bytes
// allow. The result is empty only for a malformed reply; a well-formed list with no records still
// returns a value.
std::optional<MasterListReply> ParseMasterListReply(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < kMasterListHeaderSize) return std::nullopt;
    size = std::min(size, kBrowserDatagramMax);
    MasterListReply reply;
    std::uint32_t kindWord = Le32(data);
    reply.kind = std::uint16_t(kindWord & 0xFFFF);
    reply.listVersion = std::uint16_t(kindWord >> 16);
    if (reply.kind != kMasterListKind && reply.kind != kMasterRefusalKind) return std::nullopt;
    std::uint32_t countWord = Le32(data + 4);
    reply.statedCount = std::uint16_t(countWord & 0xFFFF);
    // The second word holds the count in its low half and the record size in its high half:
    // 0x000C0005 means 5 records of 12 bytes.
    std::size_t recordSize = countWord >> 16;
    reply.requesterIp = WireIp(data + 8);
    // A refusal returns before the record size is looked at, so it carries the header fields and
    // no records.
    if (reply.kind == kMasterRefusalKind) return reply;
    if (recordSize < kMasterListRecordMin) return std::nullopt;
    // Records longer than 12 bytes are accepted and their extra bytes stepped over. With 60 bytes
    // received and a size of 16, (60 - 12) / 16 = 3 records are read even if 5 are stated.
    std::size_t held = (size - kMasterListHeaderSize) / recordSize;
    std::size_t n = std::min<std::size_t>(reply.statedCount, held);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* r = data + kMasterListHeaderSize + i * recordSize;
        MasterServerRecord record;
        record.ip = WireIp(r);
        record.port = std::int32_t(Le32(r + 4));
        record.players = r[8];
        record.gameId = r[9];
        record.version = r[10];
        reply.records.push_back(record);
    }
    return reply;
}

PingReplyInfo ParsePingReply(std::string_view text) {
    PingReplyInfo info;
    if (!StartsWithNoCase(text, "#name=")) return info;
    info.named = true;
    std::string_view rest = text.substr(6);
    std::string_view piece;
    // Each cut takes everything from its marker to the end, so the fields are peeled off from the
    // back and must arrive in the order Rules, ID, TM, US. From "#name=Inn [world=Keep]//Rules:
    // PK//ID:bob//TM:1F//US:3" come usage "3", time 31, admin "bob", rules "PK", and "Inn
    // [world=Keep]" is left over.
    if (CutAt(rest, "//US:", &piece)) info.usage = std::string(TrimRight(TrimLeft(piece)));
    if (CutAt(rest, "//TM:", &piece)) ParseHex32(piece, info.serverTime);
    if (CutAt(rest, "//ID:", &piece)) info.adminId = std::string(TrimRight(TrimLeft(piece)));
    if (CutAt(rest, "//Rules: ", &piece)) info.rules = std::string(TrimRight(piece));
    rest = TrimRight(rest);
    if (!rest.empty() && rest.back() == ']') {
        std::size_t open = rest.rfind('[');
        if (open != std::string_view::npos) {
            // The 2 leaves out both brackets: "world=Keep" remains and playing becomes "Keep". A
            // bracket without "=" is still taken off the name, with playing left empty.
            std::string_view inside = rest.substr(open + 1, rest.size() - open - 2);
            std::size_t eq = inside.find('=');
            if (eq != std::string_view::npos) info.playing = std::string(inside.substr(eq + 1));
            rest = TrimRight(rest.substr(0, open));
        }
    }
    info.name = std::string(rest);
    return info;
}

// An 'R' reply sets just the flag. A 'Q' reply is a comma-separated list whose items start with a
// hex serial, optionally followed by "|" and more text: "Q2B|Ann,1A|Bob" gives 0x1A, 0x2B. Other
// replies, and empty ones, give an empty result.
PlayerQueryReply ParsePlayerQueryReply(std::string_view text) {
    PlayerQueryReply reply;
    if (text.empty()) return reply;
    if (text.front() == 'R') {
        reply.withAddresses = true;
        return reply;
    }
    if (text.front() != 'Q') return reply;
    text.remove_prefix(1);
    while (!text.empty() && reply.serials.size() < kPlayerMenuMax) {
        std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        std::string_view serialText = item.substr(0, item.find('|'));
        std::uint32_t serial = 0;
        // An item without a valid serial is skipped and does not count towards the limit.
        if (ParseHex32(serialText, serial)) reply.serials.push_back(serial);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Sorted after the limit has applied, so the serials kept are the first 90 in the datagram,
    // not the 90 lowest. Duplicates stay.
    std::sort(reply.serials.begin(), reply.serials.end());
    return reply;
}

// Commas separate the fields, so those inside values become "_". With personal false the name,
// email and loc keys stay in place with nothing after "=".
std::string BuildPlayerInfo(const PlayerInfoFields& f, bool personal) {
    std::int32_t minutes = std::max<std::int32_t>(f.minutesPlayed, 0);
    char tail[96];
    // 135 minutes are written as 2:15. The longest tail is 50 characters, so it fits the buffer
    // uncut.
    std::snprintf(tail, sizeof tail, ",HHMM=%d:%02d,d=%s,v=%08X,w=%08X", minutes / 60, minutes % 60,
                  NoCommas(f.installationId.substr(0, 8)).c_str(), f.veritas, f.computerId);
    return "alias=" + NoCommas(f.alias) + ",name=" + (personal ? NoCommas(f.fullName) : "") +
           ",email=" + (personal ? NoCommas(f.email) : "") +
           ",loc=" + (personal ? NoCommas(f.location) : "") + ",sernum=" + NoCommas(f.serialText) + tail;
}

}  // namespace qfnet
