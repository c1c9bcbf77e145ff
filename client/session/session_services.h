#pragma once
// client/session holds the peer packets, the dispatcher, the pump and session start, rules and
// sanctions, known players and skin transfer.
//
// Services of the multiplayer session that the client's frame and view call: the network pump,
// the logging callback, the player bio, the session phase, leaving, the chat pane and the
// server-admin window. Every definition here but the session phase is a stand-in until the session's own
// work replaces it.

#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/colour_table.h"
#include "platform/window.h"
#include "session/send_packet.h"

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
// The session phase that the name-state machine advances; 0 before any session.
int SessionPhase();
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

// --- Session start: what the packets change of it -------------------------------------------

// stand-in: whether this client may choose the world, and the hello wait of the name-state machine.
struct SessionStartFields {
    bool mayChooseWorld = true;
    std::uint32_t helloWaitStart = 0;
    std::uint32_t helloWaitExtra = 0;
};
SessionStartFields& TheSessionStart();
// stand-in: reports the player as gone (reason 1 silence, 0 good-bye) and frees the slot.
void PlayerLeft(std::uint32_t serial, int reason);
// stand-in: announces the sender's away state change.
void AnnounceAway(std::uint32_t serial, int away);

// --- Chat pane: the print operations the packets use ----------------------------------------

inline constexpr int kChatColourSlots = 19;
inline constexpr int kSystemChatColourSlot = 0;
inline constexpr int kBuddyChatColourBase = 7;
inline constexpr int kGuildChatColourSlot = 18;
// ChatColour(slot) is the named colour of the slot (frontend/colour_table.h).
// stand-in: 1 while the chat pane exists.
int ChatPaneExists();
// stand-in: the chat text window's line adder (speaker, text, colour).
void AddChatTextLine(std::string_view speaker, std::string_view text, std::uint32_t colour);
void PrintChat(std::string_view text, std::uint32_t colour);
void PrintChatAndSceneLine(std::string_view text, std::uint32_t colour);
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
// stand-in: the received-chat flow (kinds, hearing, printing).
void OnReceivedChat(const ReceivedChat& chat);
// stand-in: 1 when a chat of that kind from that slot reaches this player.
int IsChatHeard(int heroSlot, int kind);
// stand-in: a whisper reached this client.
void OnWhisperReceived(std::uint32_t sender, int kind, std::uint32_t target, std::int32_t c, std::int32_t d,
                       std::string_view text);

// --- The local vessa's age -----------------------------------------------------------------

// Seconds from the local vessa's birth to t; 0 when none is incarnated, it has no birth time or
// was not born before t.
std::int64_t GetVessaAgeAt(std::int64_t t);
