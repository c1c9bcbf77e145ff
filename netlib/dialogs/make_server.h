#pragma once
// The make-server dialog that starts a game server of the player's own (network dialogs' work).

#include "platform/window.h"

namespace qfnet {

// 1 when a server was launched, 2 otherwise.
int RunMakeServerDialog(platform::Window* parent);

}  // namespace qfnet
