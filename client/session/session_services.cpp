// stand-in definitions of the session services.
#include "session/session_services.h"

#include "core/debug_log.h"
#include "hero/hero_table.h"
#include "session/peer_session.h"

namespace {
std::string& AdminLog() {
    static std::string log;
    return log;
}
std::uint32_t& HelloTick() {
    static std::uint32_t tick = 0;
    return tick;
}
bool& AfkFlag() {
    static bool afk = false;
    return afk;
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

void PumpNetwork() {}
void DoSlashCommand(std::string_view line) {
    if (line == "/afk") AfkFlag() = true;
}
bool IsLocalPlayerAfk() {
    return AfkFlag();
}
void NetLogCallback(std::int32_t, const char* text) {
    if (text) PrintToLog(text);
}
void PublishPlayerBio() {}
void SetSessionPhase(int phase) {
    ThePeerSession().phase = phase;
}
int SessionPhase() {
    return ThePeerSession().phase;
}
int IsMyAddressTheServer() {
    return 0;
}
void CloseFileSocket() {}
void AddAdminMessage(std::string_view text) {
    AdminLog().append(text);
    AdminLog().append("\r\n");
}
const std::string& AdminMessages() {
    return AdminLog();
}
void ClearAdminMessages() {
    AdminLog().clear();
}
void CloseAllPrivateChats() {}
void AdvanceGuildWarPoints() {}
std::uint32_t LastHelloTick() {
    return HelloTick();
}
void SetLastHelloTick(std::uint32_t tick) {
    HelloTick() = tick;
}
void ResetGuildRelations() {}
void RefreshGuildWarWindow() {}
void WriteSerNumInfo(std::uint32_t, std::string_view, std::string_view) {}
bool HasGlobePosition() {
    return true;
}
void PrintChatLine(std::string_view) {}
void WriteChatLogDateLine() {}

SessionStartFields& TheSessionStart() {
    static SessionStartFields fields;
    return fields;
}
void PlayerLeft(std::uint32_t serial, int) {
    if (int slot = FindHeroBySerNum(serial); slot > 0) ClearHero(slot);
}
void AnnounceAway(std::uint32_t, int) {}
std::uint32_t ChatColour(int) {
    return 0;
}
int ChatPaneExists() {
    return 0;
}
void AddChatTextLine(std::string_view, std::string_view, std::uint32_t) {}
void PrintChat(std::string_view, std::uint32_t) {}
void SendSceneChatLine(std::string_view, std::uint32_t) {}
void AddBattleLogWindowLine(std::string_view) {}
bool IsPKSanctioned() {
    return false;
}
void PrintChatAndSceneLine(std::string_view, std::uint32_t) {}
void OnReceivedChat(const ReceivedChat&) {}
int IsChatHeard(int, int) {
    return 0;
}
void OnWhisperReceived(std::uint32_t, int, std::uint32_t, std::int32_t, std::int32_t, std::string_view) {}
