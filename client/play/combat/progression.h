#pragma once
// Levels, hit and magic points, the wallet and experience of a vessa, read from its class's level
// columns. Class arguments are table indexes 0..88; a Hero stores the class number 1..89.

#include <cstdint>

struct Hero;
struct ClassRecord;

inline constexpr int kLowestLevel = 1;
inline constexpr int kTopLevel = 100;
inline constexpr int kTenthsPerLevel = 10;
inline constexpr int kTopLevelTenths = 999;
inline constexpr int kHpPerLevelAboveTop = 50;
inline constexpr int kMpPerLevelAboveTop = 20;
inline constexpr int kGoldPerLevel = 10000;
inline constexpr int kGoldCap = 1000000;
// The most gold one gift in a scene carries (the amount dialog's limit).
inline constexpr int kGoldGiftMax = 10000;
inline constexpr int kPointsPerLevelGained = 10;

// The class record of that index, null outside 0..88 or without tables.
const ClassRecord* ClassAt(int classIndex);
// The table index of the vessa's class (number - 1), -1 when the number is outside 1..89.
int ClassIndexOf(const Hero& hero);
// The experience threshold of a level 0..100 (0 outside or for an unknown class).
int LevelThreshold(int classIndex, int level);

int LevelFromXP(int classIndex, int experience);
int LevelWithTenths(int classIndex, int experience);
int XPForLevelTenths(int classIndex, int levelTenths);
int MaxHPForLevel(int classIndex, int level);
int MaxMPForLevel(int classIndex, int level);
int XPToNextLevel(int classIndex, int level, int experience);
int MaxGoldForHero(const Hero& hero);
// The new gold of a record in use, kept within 0..MaxGoldForHero.
int AddGold(Hero& hero, int amount);
// Returns 1 when the level rose.
int AddExperience(Hero& hero, int amount);
// The level title of the vessa's class at its level and title variant ("" when unknown).
const char* HeroLevelTitle(const Hero& hero);

// Copies the vessa's gold, experience, level and maxima to its actor in the scene, if it has one,
// and redraws the actor's status row.
void CopyProgressToActor(const Hero& hero);
// Posts the level-up points message (the frame opens the ability-points dialog).
void PostLevelUpPoints(int points);
