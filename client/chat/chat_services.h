#pragma once
// Services of other parts that the chat pane, the received lines and the slash commands reach:
// chat options and cheat confirmation, aliases and reports, private chats, and the windows, pages
// and play values of the rest of the client. Every definition is a stand-in (chat_services_stand_in.cpp)
// that records its call, until the owner's work replaces it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The calls the stand-ins saw, as "name arg", oldest first; tests read and clear them.
std::vector<std::string>& RecordedChatServices();
void RecordChatService(std::string_view name, std::string_view arg = {});

// --- Chat options and cheat confirmation --------------------------------------------------------
// stand-in: asks before a cheat; true to go on. Answers what SetCheatAnswer set (default yes).
bool ConfirmCheat();
void SetCheatAnswer(bool yes);
// stand-in: the chat options popup menu at a point of the screen.
void ShowChatOptionsMenu(int x, int y);
// stand-in: the local vessa's cheater mark 0..255.
int CheaterMark();
void SetCheaterMark(int mark);

// --- Aliases, reports and calendar -------------------------------------------------------------
inline constexpr int kAliasNotCommand = 0;
inline constexpr int kAliasExpanded = 1;
inline constexpr int kAliasConsumed = 2;
// stand-in: expands the line's alias in place (the buffer's capacity is the limit); 2 for every
// word until aliases are built.
int ExpandAlias(std::string& line, std::size_t capacity);
// Leaves the away-from-keyboard state.
void ClearAfk();
// stand-in: the reports and the calendar print into the chat pane.
void RunChatReport(std::string_view report, std::string_view argument);
// stand-in: the skin dialog (forced 1) and the world's reload.
void ChangeSkin(int forced);
void ReloadWorld();

// --- Private chats and voice ---------------------------------------------------------------------
// stand-in: opens or raises the private chat window of a player, or the comm channel window.
void OpenPrivateChat(std::uint32_t serial);
void OpenChannelChat(int channel);
// stand-in: the channel number of the private chat that sends its lines as kind 5; 0 for none.
int PrivateChatChannel();
// stand-in: a received line for an open private chat or channel window.
void AddPrivateChatLine(std::uint32_t sender, int channel, int whisper, std::string_view text);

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
