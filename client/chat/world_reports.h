#pragma once
// The world authors' reports printed into the chat: monster distribution per map and over all maps,
// spell-effect and attack-image coverage, level doldrums of a class, and a simulated duel of two
// classes on the scene's first two actor slots.

#include <string_view>

#include "world/game_tables.h"

struct Actor;

inline constexpr int kReportElements = 9;  // elements 0..8, higher ones counted as 8

// The work tables each distribution report starts from zero; the last report's counts stay.
struct MonsterReportTables {
    int usage[kMonsterCount];
    int elements[kReportElements];
};
MonsterReportTables& TheMonsterReportTables();

// "N": map N (0..999) alone, or -1 for every map and the three summary lists; anything else prints
// nothing.
void DistReport(std::string_view text);
void MapMonsterReport(int map);
void CoverageReport();
int DoldrumReport(int classIndex);
// mode 0 prints only the final verdict, 1 every result line, 2 also each improvement found.
int ClassBattleReport(int classA, int classB, int mode);
void MakeTestActor(Actor& actor, int classIndex, const ClassRecord& cls, int level, int serial, int attack,
                   int defense, int heldItem);
// "battle", "battle2" or "battle3": every pair of named classes in mode 1, 0 or 2.
void ClassBattles(std::string_view word);
