// stand-in definitions of the session facts the chat reads.
#include "session/chat_rules.h"

namespace {
struct ChatRules {
    std::string homeUrl;
    // Eavesdropping is allowed until SetChatRules says otherwise.
    bool allowsEavesdrop = true;
};
// One shared copy, made on first use, links SetChatRules with the two functions that read it.
ChatRules& Rules() {
    static ChatRules rules;
    return rules;
}
}  // namespace

std::string SessionChannelName() {
    return "Solo Channel";
}
std::string ServerHomeUrl() {
    return Rules().homeUrl;
}
bool ServerAllowsEavesdrop() {
    return Rules().allowsEavesdrop;
}
// Both rules are replaced together, so a caller who changes one has to pass the other again.
void SetChatRules(std::string homeUrl, bool allowsEavesdrop) {
    Rules() = ChatRules{std::move(homeUrl), allowsEavesdrop};
}
int SessionNetworkType() {
    return 0;
}
