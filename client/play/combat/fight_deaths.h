#pragma once
// Deaths in a fight: the battle's gold and experience pools, the death penalty, the death
// sentence the host writes, and the ten scene timers (kept in the scene session).

#include <cstdint>
#include <string>

#include "play/scene/scene_session.h"

struct Actor;

inline constexpr int kGoldPoolMax = 32767;
inline constexpr int kXPPoolMax = 60000;
inline constexpr int kDeathPhraseCount = 86;
inline constexpr int kTopTenths = 1000;

struct FightPools {
    int gold = 0;
    int experience = 0;
    int lastKilledMonster = 0;
};
FightPools& TheFightPools();
// Set by the player's own moves (walks, hunts, camps, scene clicks); a death costs only while set.
bool& PlayerActivityFlag();

// The experience a killed monster actor is worth, 0..60,000.
int MonsterActorXP(const Actor& actor);
void KillActor(Actor& actor);
const char* DeathPhrase(int index);
// The chat line of a player's death; the phrase is drawn at random.
std::string DeathSentence(const Actor& victim, const Actor& killer);

void ClearSceneTimers();
// An id below 0 clears all; 0 ms switches the timer off.
void SetSceneTimer(int id, int ms);
// 0 for an invalid or switched-off id.
int GetSceneTimer(int id, int& duration, int& remaining);
// Switches off the first expired timer and runs its event; 1 then, else 0.
int PollSceneTimers();
