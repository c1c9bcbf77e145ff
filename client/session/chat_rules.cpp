// The session facts the chat reads, from the server's rules and the session link.
#include "session/chat_rules.h"

#include "session/server_rules.h"
#include "session/session_start.h"

namespace {
constexpr char kSoloChannel[] = "Solo Channel";
}  // namespace

std::string SessionChannelName() {
    const std::string& name = TheServerFacts().name;
    // A server name counts only while the network link is open; a name without a link still gives
    // the solo text.
    return TheSessionLink().networkOpen && !name.empty() ? name : kSoloChannel;
}
std::string ServerHomeUrl() {
    return TheServerRules().url;
}
bool ServerAllowsEavesdrop() {
    return TheServerRules().noEavesdrop == 0;
}
// Writes into the shared server rules themselves, so other readers of TheServerRules see the
// change. The eavesdrop rule is stored the other way round: allowed is 0.
void SetChatRules(std::string homeUrl, bool allowsEavesdrop) {
    ServerRules& rules = TheServerRules();
    rules.url = std::move(homeUrl);
    rules.noEavesdrop = allowsEavesdrop ? 0 : 1;
}
int SessionNetworkType() {
    return TheSessionLink().networkOpen ? TheSessionLink().networkType : 0;
}
