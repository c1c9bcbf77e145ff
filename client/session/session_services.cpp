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
int& RosterRows() {
    static int rows = 0;
    return rows;
}
}  // namespace

int RosterRowCount() {
    return RosterRows();
}
void SetRosterRowCount(int rows) {
    RosterRows() = rows;
}

void ClearLocalPlayerAfk() {
    TheChatState().afk = false;
}
std::string& AwayMessage() {
    return TheChatState().afkMessage;
}
void CloseFileSocket() {}
void AdvanceGuildWarPoints() {}
std::uint32_t LastHelloTick() {
    return HelloTick();
}
void SetLastHelloTick(std::uint32_t tick) {
    HelloTick() = tick;
}
void ResetGuildRelations() {}
void RefreshGuildWarWindow() {}
bool HasGlobePosition() {
    return true;
}

void SendSceneChatLine(std::string_view, std::uint32_t) {}
void AddBattleLogWindowLine(std::string_view) {}
bool IsPKSanctioned() {
    return false;
}
