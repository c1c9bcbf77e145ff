#pragma once
// client/minigames holds the tactics game (tactics/) and one file pair per casino or arcade game.
//
// Services of the mini-games that the client's frame, game tick and view call. The single-player
// games' windows and the springy toys come from their own headers, the tactics game from tactics/;
// the Book of Tactics from tactics/book_of_tactics_dlg.h.

#include <cstdint>
#include <string_view>

#include "minigames/blackjack_dlg.h"
#include "minigames/make_pi_dlg.h"
#include "minigames/monster_racer_dlg.h"
#include "minigames/quadris_wnd.h"
#include "minigames/slots_dlg.h"
#include "minigames/space_rocks_dlg.h"
#include "minigames/springy.h"
#include "minigames/stock_market_dlg.h"
#include "minigames/tactics/book_of_tactics_dlg.h"
#include "minigames/tactics/tactics_data.h"
#include "minigames/tactics/tactics_rules.h"

// 1 while the falling-block game's window is open.
bool IsFallingBlockOpen();
void SetFallingBlockOpen(bool open);

struct Hero;

// View commands of the tactics game.
inline constexpr int kCmdMakeTacticsPlayerBot = 1341;
inline constexpr int kCmdFirstFormationPiece = 1424;
inline constexpr int kCmdLastFormationPiece = 1680;
inline constexpr int kBookOfTacticsTemplate = 239;
// Packet 'd' handles whose highest byte is this belong to the tactics game.
inline constexpr std::uint32_t kTacticsHandleByte = 1;
// Targets b of a tactics message in packet 'd'.
inline constexpr std::int32_t kTacticsToSceneClients = -2;
inline constexpr std::int32_t kTacticsToSceneHost = -1;

// Before leaving a scene: 0 when no tactics battle of ours is in it, 1 when the player agreed to
// leave, -1 when the player stays.
int ConfirmLeaveTacticsScene();
// View command 1341 on the player of the status page's menu.
void MakeTacticsPlayerBot();
// The piece of view commands 1424-1680: command - 1424, or 0 from 1680 on.
int FormationPieceForCommand(int command);
// Sets the right-clicked formation cell's piece in box 0 of the army file and submits the formation.
void OnPickFormationPiece(int command);
// A tactics message of packet 'd' (handle, target, arg1, arg2, the two texts).
void OnTacticsMessage(std::uint32_t senderSerial, std::uint32_t handle, std::int32_t a, std::int32_t b,
                      std::int32_t c, std::int32_t d, std::string_view text, std::string_view rest);
// The host sends a player who entered the tactics scene the map, the state and every army.
void WelcomeTacticsJoiner(const Hero& joiner);
// Shows the Book of Tactics window (chat command "tactics").
void ShowBookOfTactics();
// Before the hidden book shows: beside the board, clear of the menu bar, hiding as little of it as fits.
void PlaceBookOfTactics(CBookOfTacticsDlg& book);
