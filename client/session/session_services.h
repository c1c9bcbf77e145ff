#pragma once
// client/session holds the peer packets, the dispatcher, the pump and session start, rules and
// sanctions, known players and skin transfer.
//
// Services of the multiplayer session that the client's frame and view call: the network pump,
// the logging callback, the player bio, the session phase, leaving, the chat pane and the
// server-admin window.

#include <cstdint>
#include <string>
#include <string_view>

#include "chat/chat_colours.h"
#include "community/guild_results.h"
#include "community/guild_wars.h"
#include "chat/chat_pane.h"
#include "chat/chat_print.h"
#include "chat/private_chats.h"
#include "chat/slash_commands.h"
#include "platform/window.h"
#include "session/send_packet.h"

// Steps the library and hands channel 1's packets to the dispatcher (session/network_pump.cpp).
void PumpNetwork();
// The library's logging callback.
void NetLogCallback(std::int32_t level, const char* text);
// Fills the library's player bio with the alias, full name, serial and minutes played.
void PublishPlayerBio();
void SetSessionPhase(int phase);
// The session phase that the name-state machine advances; 0 before any session.
int SessionPhase();
// 1 when this computer is itself the game server.
int IsMyAddressTheServer();
// Clears the away mark the chat's "/afk" set.
void ClearLocalPlayerAfk();
// The away message set with the chat command.
std::string& AwayMessage();
// The tick at which this client last sent its hello packet (0: never).
std::uint32_t LastHelloTick();
void SetLastHelloTick(std::uint32_t tick);
// A value of the known-players store under the player's serial (session/known_players.cpp).
void WriteSerNumInfo(std::uint32_t serial, std::string_view key, std::string_view value);
// Whether the player placed themself on the Book of Gaiea's globe (community/book_of_gaiea.cpp).
bool HasGlobePosition();

// --- Session start: what the packets change of it -------------------------------------------

// Whether this client may choose the world, and the hello wait of the name-state machine.
struct SessionStartFields {
    bool mayChooseWorld = true;
    std::uint32_t helloWaitStart = 0;
    std::uint32_t helloWaitExtra = 0;
};
SessionStartFields& TheSessionStart();
// PlayerLeft is declared with leaving (session/session_leave.h).
#include "session/session_leave.h"
struct Hero;
// The away reply to a line that named me.
void AnnounceAway(const Hero& speaker, std::string_view text);

// --- Chat: what the dispatcher hands to the received-chat flow ------------------------------

// Announces a line of the program (a level-up) to the other players as a chat line in that colour
// slot; nothing goes out outside a session.
void SendSceneChatLine(std::string_view text, int colourSlot);
// Adds a line to the battle-log window (community/fun_pak_dlg.cpp).
void AddBattleLogWindowLine(std::string_view text);
// A received chat packet, handed to the received-chat flow.
struct ReceivedChat {
    std::uint32_t sender = 0;
    int heroSlot = -1;
    int actorSlot = -1;  // the sender's actor when I am in a scene, else -1
    int kind = 0;
    int colourSlot = 0;
    std::uint32_t colour = 0;
    std::uint32_t senderSceneHost = 0;
    std::int32_t channel = 0;
    bool muted = false;
    std::string text;
};
// The received-chat flow (kinds, hearing, printing; chat/chat_received.cpp).
void OnReceivedChat(const ReceivedChat& chat);
// 1 when a chat line of that kind from that sender reaches this player (distance, name or shout).
int IsChatHeard(int kind, const Hero& sender, std::string_view text);
// The last sender heard, and the last who named me (read by the scene script).
std::uint32_t& LastSpeakerSerial();
std::uint32_t& LastNamerSerial();
// A whisper reached this client (chat/chat_received.cpp).
void OnWhisperReceived(std::uint32_t sender, int kind, std::uint32_t target, std::int32_t c, std::int32_t d,
                       std::string_view text);

// --- The local vessa's age -----------------------------------------------------------------

// Seconds from the local vessa's birth to t; 0 when none is incarnated, it has no birth time or
// was not born before t.
std::int64_t GetVessaAgeAt(std::int64_t t);
