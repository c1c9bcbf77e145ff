#pragma once
// Before a call to a game server the caller introduces itself, once, with a UDP ping on the
// server's port: the server lists a caller's serial, age and alias only from such a ping, and
// sends its greeting and address bindings only to a caller it knows.

#include <cstdint>
#include <string>

#include "services/browser_datagrams.h"

namespace qfnet {

inline constexpr std::uint32_t kIntroductionWaitMs = 1000;

// Sends the full player details (the one server the player chose hears them) and waits at most
// waitMs for the server's answer. False when the host is unknown or nothing answered in time:
// the call goes ahead either way (the far end may be a friend's client, not a game server).
bool IntroduceToServer(const std::string& host, std::uint16_t port, const PlayerInfoFields& who,
                       std::uint32_t waitMs = kIntroductionWaitMs);

}  // namespace qfnet
