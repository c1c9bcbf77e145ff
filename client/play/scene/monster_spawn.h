#pragma once
// Monsters of the world's table brought into the scene in progress.

struct Actor;

// How SpawnMonster places a monster.
inline constexpr int kSpawnFoe = 0;      // the monsters' side, as a new actor stands
inline constexpr int kSpawnPlayers = 1;  // walks in from the right to the players' formation
inline constexpr int kSpawnOwnSide = 2;  // a side of its own that stays after the battle

// Puts table monster id into the scene as an actor placed by mode; announced when announce is
// non-zero. x and y in percent of the panorama place it there for good (both 0: the placement of
// the mode), facing the other way when flip is non-zero. The monster is seen (the monster book lists
// it, last seen on the current map). The actor slot; -1 for an id outside the
// table or a record not in use, and the allocation's own negative answer when no slot is free.
int SpawnMonster(int monsterId, int mode, int announce, int xPercent, int yPercent, int flip);
// The sounds and the AI text of a monster actor, from its table record; nothing for an actor of no
// table monster.
void CopyMonsterTexts(Actor& actor);
