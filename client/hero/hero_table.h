#pragma once
// The 64 hero slots of the game arena: slot 0 is the local player, slots 1 to 63 the players heard
// from in this session. Lookups by serial and name, slot allocation for a packet's sender, and the
// drop of players who fell silent.

#include <cstdint>
#include <string_view>
#include <vector>

#include "hero/hero.h"
#include "world/game_tables.h"

inline constexpr int kLocalHeroSlot = 0;
// A player not heard from for longer than this has left the world.
inline constexpr std::uint32_t kHeroSilenceLimitMs = 120000;

// The slots are the arena's (HeroTable(), core/game_tables.h); without an arena every lookup finds
// nothing.

// Slot 0, or null without an arena.
Hero* LocalHero();

// The first slot in use with that serial, or -1.
int FindHeroBySerNum(std::uint32_t serial);
// The first slot in use whose name equals the text ignoring case, or -1.
int FindHeroByName(std::string_view name);
// The slot of that serial, or else the first free slot, cleared and given the serial (isNew 1);
// null when neither exists. Either out pointer may be null.
Hero* FindOrAddHero(std::uint32_t serial, int* isNew, int* slotIndex);
// Frees the slot's skin and zeroes it; returns 0. A slot out of range is left alone.
int ClearHero(int slotIndex);
void ClearAllHeroes();

int IsGhostHero(const Hero* hero);
// The table's record of the same serial (1 or more) as the given record, or null.
Hero* GetHeroOfSameSerial(const Hero* hero);
int IsSerNumGhost(const Hero* hero);
// 1 when the serial is not 0 and hosts the scene the local vessa is in.
int IsSceneLeader(std::uint32_t serial);
// 1 when the local player hosts the scene it is in and that serial has an actor there.
int IsMySceneAndHasActor(std::uint32_t serial);
// Ghosts blessing the serial minus ghosts cursing it; 0 for serial 0.
int GetBlessBalance(std::uint32_t serial);

// Stamps a record as heard from now.
void MarkHeroHeard(Hero& hero);
// Serials of slots 1 to 63 in use, other than the own serial, silent for more than the limit.
std::vector<std::uint32_t> FindSilentHeroes(std::uint32_t ownSerial);
// Removes the silent players' roster rows and frees their slots; returns how many went.
int DropSilentHeroes(std::uint32_t ownSerial);
