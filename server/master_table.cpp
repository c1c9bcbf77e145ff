/*
 * Keeps the game servers in a fixed array of slots and turns it into reply datagrams. A slot's
 * inUse flag decides whether its other fields count, so the searches test it first. ReadCheckIn
 * fills an entry from a check-in text, and BuildList later writes the entries out behind the
 * header that BuildRefusal shares.
 */
#include "master_table.h"

#include <cstdlib>

#include "key_value.h"

namespace kep {

namespace {

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12. The caller must have
// sized the vector, as nothing is appended.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = std::uint8_t(v & 0xFF);
    out[at + 1] = std::uint8_t((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

// Allocates the header and room for count records in one go, filled with zeros, so callers write
// records in place.
std::vector<std::uint8_t> Header(std::uint16_t kind, int count, std::uint32_t requester) {
    std::vector<std::uint8_t> out(std::size_t(kListHeaderSize + kListRecordSize * count), 0);
    Put16(out, 0, kind);
    Put16(out, 2, kProgramVersion);
    Put16(out, 4, std::uint32_t(count));
    Put16(out, 6, kListHeaderSize);
    Put32(out, 8, requester);
    return out;
}

}  // namespace

int MasterTable::CountAddress(std::uint32_t address) const {
    int n = 0;
    for (const auto& e : entries_) n += (e.inUse && e.address == address) ? 1 : 0;
    return n;
}

int MasterTable::Find(std::uint32_t address, int port) const {
    for (int i = 0; i < kServerEntryCount; ++i)
        if (entries_[std::size_t(i)].inUse && entries_[std::size_t(i)].address == address &&
            entries_[std::size_t(i)].port == port)
            return i;
    return -1;
}

int MasterTable::FirstFree() const {
    for (int i = 0; i < kServerEntryCount; ++i)
        if (!entries_[std::size_t(i)].inUse) return i;
    return -1;
}

std::vector<std::uint8_t> MasterTable::BuildList(std::uint32_t requester) const {
    int n = 0;
    // This test must stay the same as the one in the loop below: the buffer is sized from this
    // count, and an extra record would be written past its end.
    for (const auto& e : entries_) n += (e.inUse && !e.muted) ? 1 : 0;
    auto out = Header(kListReplyKind, n, requester);
    std::size_t at = kListHeaderSize;
    for (const auto& e : entries_) {
        if (!e.inUse || e.muted) continue;
        Put32(out, at, e.address);
        Put32(out, at + 4, std::uint32_t(e.publishedPort));
        // These fields have one byte each, so just the low 8 bits go out.
        out[at + 8] = std::uint8_t(e.players & 0xFF);
        out[at + 9] = std::uint8_t(e.gameId & 0xFF);
        out[at + 10] = std::uint8_t(e.version & 0xFF);
        out[at + 11] = std::uint8_t(e.gameId & 0xFF);
        at += kListRecordSize;
    }
    return out;
}

std::vector<std::uint8_t> MasterTable::BuildRefusal(std::uint32_t requester) {
    auto out = Header(kListRefusalKind, 0, requester);
    // The refusal has a record count of 0 and is brought to its fixed size with zeros.
    out.resize(kRefusalSize, 0);
    return out;
}

void ReadCheckIn(const std::string& text, ServerEntry& entry) {
    entry.checkInText = text.substr(0, kCheckInTextMax);
    if (text.empty() || text[0] != '!') return;
    // The numbers are cleared first, so a key left out of this check-in reads as 0 instead of
    // keeping its old value. info is not cleared and stays until a new one arrives.
    entry.players = entry.gameId = entry.version = entry.publishedPort = 0;
    // Parses the stored, shortened copy, so fields beyond kCheckInTextMax are not read. The view
    // points into checkInText, which must not change during the loop.
    std::string_view rest(entry.checkInText);
    rest.remove_prefix(1);
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view token = rest.substr(0, comma);
        // Text without leading digits gives 0 and trailing characters are ignored: "12abc" reads
        // as 12.
        auto number = [](const std::string& v) { return int(std::strtol(v.c_str(), nullptr, 10)); };
        if (auto v = GetKeyValue(token, "numP", ""))
            entry.players = number(*v);
        else if (auto v2 = GetKeyValue(token, "gameID", ""))
            entry.gameId = number(*v2);
        else if (auto v3 = GetKeyValue(token, "version", ""))
            entry.version = number(*v3);
        else if (auto v4 = GetKeyValue(token, "info", ""))
            entry.info = v4->substr(0, kEntryInfoMax);
        else if (auto v5 = GetKeyValue(token, "port", ""))
            entry.publishedPort = number(*v5);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace kep
