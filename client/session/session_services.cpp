// stand-in definitions of the session services that wait for their owners.
#include "session/session_services.h"

#include "chat/chat_state.h"
#include "core/debug_log.h"
#include "hero/hero_table.h"
#include "session/peer_session.h"

namespace {
std::uint32_t& HelloTick() {
    static std::uint32_t tick = 0;
    return tick;
}
}  // namespace


void ClearLocalPlayerAfk() {
    TheChatState().afk = false;
}
std::string& AwayMessage() {
    return TheChatState().afkMessage;
}
std::uint32_t LastHelloTick() {
    return HelloTick();
}
void SetLastHelloTick(std::uint32_t tick) {
    HelloTick() = tick;
}

void SendSceneChatLine(std::string_view, std::uint32_t) {}
bool IsPKSanctioned() {
    return false;
}
