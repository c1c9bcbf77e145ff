#pragma once
// The game server's rules as the client holds them.
// Stand-in until the server rules are built: only the player-attack rules the map flags read.

#include "world/game_tables.h"

// The "NoPK", "ArenaPK" and "AllPK" rules in force; the rules reader sets them.
PkRules& ServerPkRules();
