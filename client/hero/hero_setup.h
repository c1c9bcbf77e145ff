#pragma once
// Turning a record into a fresh vessa: the defaults of a new vessa, the reset that keeps only who
// plays it, what its class gives at birth, and forgetting spells the world no longer allows.

struct ClassRecord;
struct Hero;

inline constexpr int kNewVessaLevel = 1;

// Starting gold, level 1, no experience, no equipment totals, no unspent points, check words cleared.
void NewHeroDefaults(Hero& hero);
// Keeps state, serial, session phase, scene host, last-heard tick and skin name; zeroes the rest and
// stamps the record as made now in the loaded world by its player.
void ResetHeroKeepIdentity(Hero& hero);
// Starting abilities, element and hand points raised to the class's, and its starting items,
// spells and quest tokens.
void CopyClassDataToHero(Hero& hero, const ClassRecord& cls);
// Forgets every known spell whose record is in use but whose element is not 0 to 7; returns how many.
int PruneKnownSpells(Hero& hero);
