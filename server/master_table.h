#pragma once
// The master role's table of game servers that check in, and the list reply built from it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kep_limits.h"

namespace kep {

struct ServerEntry {
    int inUse = 0;
    std::uint32_t address = 0;  // network byte order, as stored
    int port = 0;               // UDP source port of the check-in
    std::uint32_t lastCheckIn = 0;
    std::uint32_t firstCheckIn = 0;
    int players = 0;
    int gameId = 0;
    int version = 0;
    int muted = 0;
    int publishedPort = 0;
    std::string checkInText;
    std::string info;
    bool hasRow = false;
    std::string rowText;  // "%s:%d"
};

class MasterTable {
public:
    int CountAddress(std::uint32_t address) const;
    int Find(std::uint32_t address, int port) const;
    int FirstFree() const;
    ServerEntry& At(int i) { return entries_[std::size_t(i)]; }
    const ServerEntry& At(int i) const { return entries_[std::size_t(i)]; }
    // Header and one record per entry in use and not muted, little-endian.
    std::vector<std::uint8_t> BuildList(std::uint32_t requesterAddress) const;
    static std::vector<std::uint8_t> BuildRefusal(std::uint32_t requesterAddress);

private:
    std::array<ServerEntry, kServerEntryCount> entries_{};
};

// Reads the keys of a check-in text ("!" then comma-separated key=value fields) into the entry.
void ReadCheckIn(const std::string& text, ServerEntry& entry);

}  // namespace kep
