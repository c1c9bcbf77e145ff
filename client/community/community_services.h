#pragma once
// Services of the community windows that the packet dispatcher and the roster call: the party,
// player-killer challenges, guilds, the Book of Gaiea, the halo window and the diary's bio pages.

#include <cstdint>
#include <string>
#include <string_view>

#include "community/guild_results.h"
#include "community/pk_fight.h"

struct Hero;

// Joins that player's party (0 leaves the party); community/party_window.cpp.
void JoinParty(std::uint32_t leaderSerial);
// Inserts, updates (show 1) or deletes (show 0) the party window's row of a scene actor; the row,
// or -1 for monsters and without the window.
int UpdateActorStatusRow(int actorSlot, int show = 1);
// Redraws the party window's halo area.
void RedrawPartyHalo();
// Redraws the Book of Gaiea window (community/book_of_gaiea.cpp).
void RedrawGaieaWindow();
// The language tier 0..7 of a vessa (community/diary_pages.h has the text).
int GetLanguageRating(const Hero& hero);
// Stamps the met player's bio page with the time of meeting.
void MarkEncountered(std::uint32_t serial);
// The local player's bio as comma-separated key=value pairs (packet 'B').
std::string BuildMyBioString();
// Marks a player on the Book of Gaiea (operation 1 from the roster, 0 from the diary).
void HighlightOnGaiea(int operation, std::uint32_t serial, std::string_view name, std::uint32_t position);
// Copies the player's buddy and mute marks into its diary page.
void DiaryRecordPlayer(std::string_view name, std::uint32_t serial);
// The diary list's own menu entries (1244, 1249).
void OnDiaryMenuCommand(int id);
