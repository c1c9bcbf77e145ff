#pragma once
// What the chat reads of the session and the server's rules: the session's name, the server's
// home page and whether the server allows eavesdropping.

#include <string>

// The server's name or "Solo Channel", "LAN Channel", "Modem Channel", "Mplayer Channel".
std::string SessionChannelName();
// The server rule "url", empty when none.
std::string ServerHomeUrl();
// False while the rule "NoEavesdrop" is in force.
bool ServerAllowsEavesdrop();
// The session's network type (0 solo).
int SessionNetworkType();
// Sets what the two rules answer (tests).
void SetChatRules(std::string homeUrl, bool allowsEavesdrop);
