#pragma once
// Services of the session that the front-end screens and the character password use.

#include <string>
#include <string_view>

#include "session/peer_session.h"
#include "session/session_leave.h"
#include "session/session_start.h"

// Tells the server the game-info string ("world=<name>").
void SendGameInfoString(std::string_view text);
// The vessa's cheater mark (0 honest).
struct Hero;
int HeroCheaterMark(const Hero& hero);
