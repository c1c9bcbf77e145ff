#pragma once
// client/session holds the peer packets, the dispatcher, the pump and session start, rules and
// sanctions, known players and skin transfer.
//
// Services of the multiplayer session that the client's frame and view call: the network pump,
// the logging callback, the player bio, the session phase, leaving, the chat pane and the
// server-admin window. Every definition here is a stand-in until the session's own work replaces it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

// stand-in: the chat pane, the bottom pane of the main view's splitter.
class CBottomView : public platform::Window {
public:
    // stand-in: sends the typed line.
    void SubmitChatInput() {}
    // stand-in: the chat input window, null until the chat pane is built.
    platform::Window* ChatInput() { return nullptr; }
};

// stand-in: steps the library and hands channel 1's packets to the dispatcher.
void PumpNetwork();
// The library's logging callback.
void NetLogCallback(std::int32_t level, const char* text);
// stand-in: fills the library's player bio with the alias, full name, serial and minutes played.
void PublishPlayerBio();
void SetSessionPhase(int phase);
// stand-in: 1 when this computer is itself the game server.
int IsMyAddressTheServer();
// stand-in: closes the UDP file socket.
void CloseFileSocket();
// stand-in: adds a line to the server-admin messages window.
void AddAdminMessage(std::string_view text);
// stand-in: the admin window's lines, oldest first, and its emptying.
const std::string& AdminMessages();
void ClearAdminMessages();
void CloseAllPrivateChats();
// stand-in: the guild-war points' step.
void AdvanceGuildWarPoints();
// stand-in: writes the current date and time line to the chat log.
void WriteChatLogDateLine();
// stand-in: runs a slash command typed or issued by the program.
void DoSlashCommand(std::string_view line);
// stand-in: whether the local player is marked away (AFK).
bool IsLocalPlayerAfk();
// stand-in: the number of rows of the roster list.
int RosterRowCount();
void SetRosterRowCount(int rows);
// stand-in: the tick at which this client last sent its hello packet (0: never).
std::uint32_t LastHelloTick();
void SetLastHelloTick(std::uint32_t tick);
// stand-in: builds and sends one peer packet of that type to everybody (or the scene's group).
void SendPacket(char type, std::int32_t a1 = 0, std::int32_t a2 = 0, std::int32_t a3 = 0, std::int32_t a4 = 0,
                std::string_view text = {}, std::int32_t a6 = 0);
// stand-in: the guild relations of the session back to neutral.
void ResetGuildRelations();
void RefreshGuildWarWindow();
// stand-in: a value of the known-players store under the player's serial.
void WriteSerNumInfo(std::uint32_t serial, std::string_view key, std::string_view value);
// stand-in: whether the player placed themself on the Book of Gaiea's globe; positions are not
// kept yet, so the answer is yes and the prompt stays away.
bool HasGlobePosition();
// stand-in: prints a line of the program into the chat pane.
void PrintChatLine(std::string_view text);
