#pragma once
// What one roster row shows of a player: nine texts, the row icon and the state overlay.

#include <array>
#include <cstdint>
#include <string>

struct Hero;

inline constexpr int kRosterColumns = 9;

struct RosterRowContext {
    std::uint32_t localSerial = 0;
    std::uint32_t whisperSerial = 0;  // the player the local player whispers to
    std::uint32_t currentWorldCrc = 0;
    std::string lastIncarnationName;  // the known-players store's name, for a record without one
};

struct RosterRow {
    std::array<std::string, kRosterColumns> columns;
    int icon = 0;
    std::uint32_t overlay = 0;  // a state image within 0xF000
};

RosterRow MakeRosterRow(const Hero& hero, const RosterRowContext& context);
