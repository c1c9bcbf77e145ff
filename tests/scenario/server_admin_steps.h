#pragma once
// Steps with the game server's own ways of knowing a player: the browser's ping that tells it a
// serial before the player connects, and the server-messages window where a player answers its
// password or writes to its administrator.
#include <cstdint>
#include <cstdio>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"

namespace scenario {

// The window's input line and close box on the headless desktop.
constexpr const char* kAdminInputAt = "395 363";
constexpr const char* kAdminCloseAt = "540 196";

// kep knows a player's serial (and greets a gated player) only from the info of a browser's ping,
// one info per address: clients that share 127.0.0.1 are each pinged for just before they connect.
inline bool PingAs(kep_test::KepProcess& kep, std::uint32_t serial) {
    constexpr int kPingTries = 120, kPingWaitMs = 500;  // a minute of tries: only a hang uses them all
    kep_test::UdpPeer pinger("127.0.0.1");
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(serial));
    for (int i = 0; i < kPingTries; ++i) {
        pinger.SendTo(kep.Port(), "P" + kep_test::PlayerInfo(text) + std::string(1, '\0'));
        if (!pinger.Receive(kPingWaitMs).empty()) return true;
    }
    return false;
}

// The prompt raises the server-messages window; the answer goes into its line, and the window is
// closed again once the welcome came, as it lies over the world list.
inline std::string AnswerPasswordScript(const char* password) {
    return WaitInFile(ChatLogName(), "PASSWORD REQUIRED NOW") +
           At(kPaintMs, std::string("click ") + kAdminInputAt) +
           At(kPaintMs + 200, "text \"" + std::string(password) + "\"") + At(kPaintMs + 400, "key enter") +
           WaitInFile(ChatLogName(), "Correct password, welcome.") +
           At(kPaintMs, std::string("click ") + kAdminCloseAt);
}

}  // namespace scenario
