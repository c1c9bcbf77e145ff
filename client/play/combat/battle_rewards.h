#pragma once
// The end of a battle on every client: music, shares of gold and experience, found items and
// level-up lines; and the /class summary.

#include <cstdint>

inline constexpr std::uint32_t kMapFlagNoRewards = 2048;
inline constexpr int kShareCutBelowLevel = 96;
inline constexpr int kShareCutLevelsAhead = 3;
inline constexpr int kOptionTenthLevelUps = 20;
inline constexpr int kOptionNoLowItems = 8;
inline constexpr int kFindChanceRange = 2000;
inline constexpr int kFindItemLevelsAbove = 5;
inline constexpr int kFindMonsterLevelsAbove = 11;
inline constexpr int kFindItemLevelsBelow = 10;
inline constexpr int kFindSeedMask = 0xFFFFF;
inline constexpr int kFindForwardBit = 1024;
inline constexpr int kItemKindPair = 20;
inline constexpr int kItemKindSome = 17;
inline constexpr int kSceneKillsKept = 144;

// True after a lost battle, until the next battle ends.
bool& BattleLost();
// Whether the share details line follows the earn line (the chat command "share" toggles it).
bool& ShareDetailsShown();

// The monsters killed in this scene (ids), which found items may depend on.
struct SceneKills {
    int count = 0;
    int monsters[kSceneKillsKept] = {};
};
SceneKills& TheSceneKills();
// Remembers a killed monster; beyond the room the oldest entries stay.
void NoteSceneKill(int monsterId);

void BattleOver(bool won, int gold, int experience, int totalShares);
// Returns the number of items added to the local vessa.
int FindItems(int count, int seed, bool forward);
void ClassSummary(int classIndex);
