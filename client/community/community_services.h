#pragma once
// Services of the community windows that the packet dispatcher calls: the party, player-killer
// challenges, guilds, the Book of Gaiea, the halo window and the diary's bio pages.
// Every definition here is a stand-in until the community's own work replaces it.

#include <cstdint>
#include <string>
#include <string_view>

struct Hero;

// stand-in: follows that party leader (0 leaves the party).
void JoinParty(std::uint32_t leaderSerial);
// stand-in: refreshes the party window's row of an actor.
void UpdateActorStatusRow(int actorSlot);
// stand-in: redraws the party window's halo area.
void RedrawPartyHalo();
// stand-in: a player-killer challenge reached this client.
void OnPKChallenged(std::uint32_t challenger, std::int32_t b, std::int32_t c, std::int32_t d,
                    std::string_view text);
// stand-in: recomputes every player's guild relation to mine.
void UpdateGuildRelations();
// stand-in: redraws the Book of Gaiea window.
void RedrawGaieaWindow();
// stand-in: the language rating 0..7 of a halo block.
int GetLanguageRating(const Hero& hero);
// stand-in: stamps the met player's bio page with the time of meeting.
void MarkEncountered(std::uint32_t serial);
// stand-in: the local player's bio as comma-separated key=value pairs.
std::string BuildMyBioString();
