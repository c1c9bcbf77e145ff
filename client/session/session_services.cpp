// The small session services that have no file of their own: the away mark, the hello tick and
// the program's announcements.
#include "session/session_services.h"

#include "chat/chat_state.h"
#include "core/debug_log.h"
#include "hero/hero_table.h"
#include "session/peer_session.h"
#include "session/send_packet.h"

namespace {
constexpr int kChatKindAnnouncement = 1;  // heard like a shout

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

void SendSceneChatLine(std::string_view text, int colourSlot) {
    if (!IsPlayingOnline()) return;
    SendPacket('C', kChatKindAnnouncement, colourSlot, CurrentChannel(), 0, text);
}
