#pragma once
// The level titles of the class table: four variants of 101 titles per class, the level-0 title
// being the class's name.

#include <string>

struct Hero;

// Empty for a class, level or table out of range (a peer's values are not trusted).
std::string GetLevelTitle(int classIndex, int level, int variant);
// The hero's class (its number less one) at that level, in the hero's title variant.
std::string GetHeroLevelTitle(const Hero& hero, int level);
