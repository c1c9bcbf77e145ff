#pragma once
// The spells a monster or pet chooses: heals for its team first, then damage or a special spell by
// its wisdom; and the summoning spells of monsters that may summon.

struct Actor;

inline constexpr int kMonsterFlagOwnElement = 2;
inline constexpr int kMonsterFlagSummons = 4;
inline constexpr int kMonsterFlagNoHand = 8;
inline constexpr int kMonsterFlagNoSpells = 16;
inline constexpr int kSpellFlagNotForMonsters = 1;

// The monster's table flags (0 for none).
int MonsterFlags(const Actor& monster);
// A spell id, 0 for a hand attack, -1 when mode 1 finds no heal. A heal sets the monster's target.
int PickMonsterSpell(Actor& monster, int mode, int target);
// A summoning spell id or 0; target receives the slot it is cast on.
int PickMonsterSummonSpell(int slot, const Actor& monster, int& target);
