#pragma once
// The game server's rules as the client holds them.
// Stand-in until the server rules are built: only the player-attack rules the map flags read.

#include <cstdint>
#include <string>
#include <string_view>

#include "world/game_tables.h"

// The "NoPK", "ArenaPK" and "AllPK" rules in force; the rules reader sets them.
PkRules& ServerPkRules();

// --- Sanctions and the master policy (stand-ins until the rules and sanctions are built) -------

// stand-in: the world the server's rules name ("world"), empty when none.
std::string ServerRuleWorld();
// stand-in: the lowest program version of a peer whose packets are taken; 0 takes every version.
std::int32_t MinimumPeerVersion();
// stand-in: whether an admin sanction froze or gagged this client, and the player-killer "flag"
// override that switches player killing off.
bool IsClientFrozen();
bool IsClientGagged();
bool IsPkFlagOverride();
// stand-in: the sanction bits the serial holds the right to give.
std::int32_t GetRights(std::uint32_t serial);
// stand-in: a sanction packet 'y' from the sender.
void ApplySanction(std::uint32_t sender, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                   std::string_view text);
