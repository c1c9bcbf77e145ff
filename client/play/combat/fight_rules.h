#pragma once
// Who fights whom in a scene: teams, allies and enemies, targets, the sides' count, resistance and
// which spells a monster can cast.

struct Actor;
struct SpellRecord;

inline constexpr int kOwnerOwnSide = 2147483646;  // a monster a script put on a side of its own
inline constexpr int kTeamProp = -2;
inline constexpr int kTeamMonsters = -1;
inline constexpr int kResistMostPercent = 50;
inline constexpr int kFearLevelGap = 20;
inline constexpr int kMonsterFlagNeverFlees = 32;

// Target modes.
inline constexpr int kTargetAnyone = 0;
inline constexpr int kTargetAlly = 1;
inline constexpr int kTargetEnemy = 2;

int TeamOf(const Actor& actor);
bool IsAlly(const Actor& a, const Actor& b);
bool IsEnemy(const Actor& a, const Actor& b);
bool CanTarget(const Actor& candidate, const Actor& actor, int mode, bool& enemy, bool& ally);
bool IsAreaTarget(const Actor& candidate, const Actor& target, const Actor& attacker);
bool IsGroupSpell(const SpellRecord& spell);
int CountFightSides();
// Runs the condition tick of every used actor that is no prop and alive; returns the total.
int TickAllActorConditions();
// A slot, or -1 when no candidate counts.
int PickRandomTarget(const Actor& actor, int mode, bool withPets);
int ResistCheck(int attackerSlot, int action, int targetSlot, int extra);
bool CanMonsterCastSpell(int spellElement, int spellLevel, int casterElement, int casterWisdom,
                         bool ownElementOnly);
// The slot of the player the monster flees from, or -1.
int CheckMonsterFear(const Actor& monster);
