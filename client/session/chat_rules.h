#pragma once
// What the chat reads of the session and the server's rules: the session's name, the server's
// home page and whether the server allows eavesdropping. Stand-ins until the session start and the
// server rules are built.

#include <string>

// stand-in: the server's name or "Solo Channel", "LAN Channel", "Modem Channel", "Mplayer Channel".
std::string SessionChannelName();
// stand-in: the server rule "url", empty when none.
std::string ServerHomeUrl();
// stand-in: false while the rule "NoEavesdrop" is in force.
bool ServerAllowsEavesdrop();
// stand-in: the session's network type (0 solo); 0 until the session start is built.
int SessionNetworkType();
// stand-in: sets what the two rules answer (tests, and the rules reader until it is built).
void SetChatRules(std::string homeUrl, bool allowsEavesdrop);
