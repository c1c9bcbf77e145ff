#pragma once
// Services of the session that the front-end screens and the character password use. Stand-ins
// until the session start is built: no session is open.

#include <string>
#include <string_view>

#include "session/peer_session.h"

// stand-in: 1 when this client chooses the session's world (also when no session is open).
int CanChooseWorld();
// stand-in: the world the server's first player chose; empty while none is set.
const std::string& SessionWorldName();
// stand-in: leaves the session's world (code 0: at once).
void RequestQuitGame(int code);
// stand-in: tells the server the game-info string ("world=<name>").
void SendGameInfoString(std::string_view text);
// stand-in: the vessa's cheater mark (0 honest); the mark's place in the record comes with the
// cheat confirmation.
struct Hero;
int HeroCheaterMark(const Hero& hero);
