#pragma once
// The entries of the browser's player menu: the players a server reported, each described by the
// client through the session callback.

#include <cstdint>
#include <string>
#include <vector>

#include "qfnet_exports.h"

namespace qfnet {

inline constexpr std::int32_t kPlayerEntryTextSize = 998;
inline constexpr std::int32_t kPlayerEntryHidden = 0x200;
inline constexpr std::int32_t kPlayerEntryChecked = 0x1000;
inline constexpr std::int32_t kPlayerEntryGreyed = 0x2000;
inline constexpr std::int32_t kPlayerEntryIcon = 0x4000;
inline constexpr int kPlayerMenuFirstCommand = 1224;
inline constexpr int kRatingFirstCommand = 1214;  // "No Opinion", "Love It!", "Like It", "Hate It!"
inline constexpr int kRatingCount = 4;

struct PlayerMenuEntry {
    std::uint32_t serial = 0;
    std::string text;
    bool checked = false;
    bool greyed = false;
    int icon = -1;  // -1: none
};

struct PlayerMenuModel {
    std::string title;
    std::string note;  // "No Player Info Available.", "No Players on Server." or empty
    std::vector<PlayerMenuEntry> entries;
    bool rating = false;  // the row has an admin id
};

// players: the row's "Players" cell ("?" while the query is out).
PlayerMenuModel BuildPlayerMenu(const std::string& serverName, const std::string& players,
                                const std::string& adminId, SessionCallback callback);

}  // namespace qfnet
