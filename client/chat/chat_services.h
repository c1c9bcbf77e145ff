#pragma once
// Services of other parts that the chat pane, the received lines and the slash commands reach:
// chat options and cheat confirmation, aliases and reports, private chats, and the windows, pages
// and play values of the rest of the client. The windows, pages and play values are stand-ins
// (chat_services_stand_in.cpp) that record their call, until the owner's work replaces them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/aliases.h"
#include "chat/chat_options.h"
#include "chat/private_chats.h"

// The calls the stand-ins saw, as "name arg", oldest first; tests read and clear them.
std::vector<std::string>& RecordedChatServices();
void RecordChatService(std::string_view name, std::string_view arg = {});

// --- Aliases, reports and calendar -------------------------------------------------------------
// The reports and the calendar print into the chat pane (chat_reports.cpp).
void RunChatReport(std::string_view report, std::string_view argument);
// The skin picker for the local vessa (forced 1 takes the choice even online; skin_and_reload.cpp).
void ChangeSkin(int forced);
// With a main view: the current world loaded again at the current map, and the visit recorded.
void ReloadWorld();

// --- Windows, pages and the help of the client --------------------------------------------------
// stand-in: opens a page with the desktop's browser (http and https only).
void OpenWebPage(std::string_view url);
// stand-in: the in-game browser at an address (mode 0) or at its home page (mode 1).
void ShowWebPage(std::string_view url, int mode);
// stand-in: the help file's keyword search.
void ShowHelpKeyword(std::string_view keyword);
// stand-in: shows one of the client's windows, panels or mini-games by name, with a number.
void OpenGameWindow(std::string_view window, int number = 0);
// stand-in: whether that window exists (the commands that need one do nothing without it).
bool GameWindowExists(std::string_view window);
// stand-in: a play or scene value that a command sets ("fx", "weather", "path", "pal", ...).
void SetPlayValue(std::string_view value, int number);
// stand-in: a play action of a command ("inn", "gimme", "give", "fight", "bkgnd", "theme", ...).
void RunPlayAction(std::string_view action, std::string_view argument);
// stand-in: whether the scene window exists.
bool SceneWindowExists();
void SetSceneWindowExists(bool exists);
