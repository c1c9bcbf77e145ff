#pragma once
// The network chooser that QFNOpenNetwork runs: the player picks solo play or a network and the
// chooser makes the connection before it closes.

#include <cstdint>

#include "platform/types.h"

namespace qfnet {

// List entries; the index is also the network type except for 0 and 5.
enum ChooserEntry : std::int32_t {
    kEntryPublicServers = 0,
    kEntryMplayer = 1,
    kEntryModem = 2,
    kEntryIpx = 3,
    kEntryTelnet = 4,
    kEntryNullModem = 5,
};

struct ChooserResult {
    std::int32_t result = 2;  // 1 play, 2 cancel
    bool solo = false;
    std::int32_t entry = kEntryTelnet;
};

ChooserResult RunNetworkChooser(platform::WindowHandle parent);

}  // namespace qfnet
