#pragma once
// The vessa's known spells: whether one is known or castable, learning one, the names of the
// elements, and the spell book's selection that the scene's cast mode uses.

#include <string>

inline constexpr int kAllElementsFilter = 8;

// Bit s of the local vessa's known spells.
bool HasSpell(int spell);
// Marks the spell known, marks the list changed and refreshes a visible spell book.
void LearnSpell(int spell);
// Whether the local vessa's skill in the element reaches the level.
bool CanCastSpell(int level, int element);
// The world's name of an element, "Chaos" when it has none.
std::string GetElementName(int element);

// The spell book's selected spell (-1 none), kept for the program's run.
int& SelectedSpell();
// The spell last picked under filter 0..8 (-1 none).
int RememberedSpellOfFilter(int filter);
void RememberSpellOfFilter(int filter, int spell);
// Asks the spell book to rebuild its list at the next refresh.
void MarkSpellListChanged();
