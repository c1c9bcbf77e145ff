#pragma once
// The chat options popup (right button on the chat input or a chat log) with its frame commands,
// and the confirmation before a vessa's first cheat with the cheater mark it leaves.

#include <cstdint>

#include "platform/menu.h"

inline constexpr int kCmdEavesdropAll = 1181;
inline constexpr int kCmdGossip = 1182;
inline constexpr int kCmdChatHelp = 1183;
inline constexpr int kCmdSeance = 1184;
inline constexpr int kCmdBleep = 1185;
inline constexpr int kCmdDunceMute = 1204;
inline constexpr int kCmdHeartEavesdrop = 1205;
inline constexpr int kCmdShoutMute = 1207;
inline constexpr int kCmdAllCaps = 1208;
inline constexpr int kCmdFirstRewrite = 1209;  // Shakespearean, 3l33t, Atin-Lay, DRUNK
inline constexpr int kRewriteFilters = 4;
inline constexpr int kCmdLastRewriteRange = 1218;
inline constexpr int kCmdChatColors = 1241;
inline constexpr int kCmdLanguageNone = 1274;  // + the rating index
inline constexpr int kCmdLanguageLast = 1284;
inline constexpr int kFirstMutableRating = 2;  // "PG"
inline constexpr int kLastRating = 7;          // "XXX"
inline constexpr int kChatHelpContext = 12;
inline constexpr int kChatOptionFirstCommand = kCmdEavesdropAll;
inline constexpr int kChatOptionLastCommand = kCmdLanguageLast;

// The popup as it stands now, in its order.
platform::Menu BuildChatOptionsMenu();
// Builds and tracks the popup at a desktop point; the choice runs the frame's command handler.
// from: the window clicked, the popup's owner while the frame is no window.
void ShowChatOptionsMenu(int x, int y, platform::Window* from = nullptr);
// The main frame's handler of one command 1181..1284.
void RunChatOptionCommand(int id);
// The four rewrite filters off (they start off with every run).
void ResetChatFilters();
// The rewrite-filter flag of command 1209..1212, else null.
std::int32_t* RewriteFilterFlag(int id);

// 1 when the cheat may go on: the vessa is marked already, or the player agreed to the mark.
int ConfirmCheat();
void SetCheaterMark(int code);
int CheaterMark();
int IsMarkedCheater();
// "/monsters" needs no confirmation: always 1, the flag untouched.
int AllowMonsterDisplay(int* cheatFlag);
