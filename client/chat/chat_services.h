#pragma once
// Services of other parts that the chat pane, the received lines and the slash commands reach:
// chat options and cheat confirmation, aliases and reports, private chats, the skin picker and the
// world's reload.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/aliases.h"
#include "chat/chat_options.h"
#include "chat/private_chats.h"

// --- Aliases, reports and calendar -------------------------------------------------------------
// The reports and the calendar print into the chat pane (chat_reports.cpp).
void RunChatReport(std::string_view report, std::string_view argument);
// The skin picker for the local vessa (forced 1 takes the choice even online; skin_and_reload.cpp).
void ChangeSkin(int forced);
// With a main view: the current world loaded again at the current map, and the visit recorded.
void ReloadWorld();
