#pragma once
// The section parsers that fill the game tables from the loaded quest file's lines, and the
// monster rules the battle code shares with them. Each parser clears its table first and returns
// the number of lines it stored.

#include <cstdint>

int ParseSpells();
int ParseMonsters();
int ParseItems();
int ParseTrophies();
int ParseLevels();
int ParseMonsterGroups();
int ParseTokens();
int ParseInlineTokens();
int ParseTerrains();
int ParseElements();
int ParseEquipNames();
int ParseHands();
int ParseSoundThemes();
int ParseMaps();

// The names the elements, hands and equipment slots have when a world names none.
void SetDefaultElementNames();
void SetDefaultHandNames();
void SetDefaultEquipNames();
void ResetDefaultNames();

// Per-level defaults of a monster's numbers.
int DefaultMonsterHP(int level);
int DefaultMonsterMP(int level);
int DefaultMonsterAttack(int level);
int DefaultMonsterDefense(int level);

inline constexpr int kMonsterValueMax = 60000;
// The experience worth of a table monster, 1..60,000; 0 when the id is not a monster in use.
int GetMonsterValue(int monster);
// The worth of a defeated monster of the table fought at another level (0..60,000).
int MonsterValueAtLevel(int monster, int actorLevel);

// Replaces every comma of a text by the character.
void ReplaceCommas(char* text, char replacement);

// Whether a trophy's "dropped by" texts name the monster (its id or a first-last range holding it).
bool TrophyDroppedBy(int trophy, int monster);

struct ClassRecord;
// Stores the up to four '|'-separated title variants of one level.
void SetLevelTitles(ClassRecord& record, int level, const char* text);
