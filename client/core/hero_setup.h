#pragma once
// Turning a record into a fresh vessa: the defaults of a new vessa and the reset that keeps only who
// plays it.

struct Hero;

inline constexpr int kNewVessaLevel = 1;

// Starting gold, level 1, no experience, no equipment totals, no unspent points, check words cleared.
void NewHeroDefaults(Hero& hero);
// Keeps state, serial, session phase, scene host, last-heard tick and skin name; zeroes the rest and
// stamps the record as made now in the loaded world by its player.
void ResetHeroKeepIdentity(Hero& hero);
