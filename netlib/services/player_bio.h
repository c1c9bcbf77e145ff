#pragma once
// The player's shared details as the requests to master and game servers carry them (the bio and
// the installation and computer ids belong to the address book and bio work).

#include "services/browser_datagrams.h"

namespace qfnet {

PlayerInfoFields CurrentPlayerInfo();

}  // namespace qfnet
