#pragma once
// The spell book's remembered spell per element filter 0..8, which the vessa file carries, and its
// mark that the list must be rebuilt.

#include <array>
#include <cstdint>

inline constexpr int kMagicPaneTabs = 9;
using RememberedSpells = std::array<std::int32_t, kMagicPaneTabs>;

// -1 or a spell number per filter.
RememberedSpells GetMagicPaneRememberedSpells();
void SetMagicPaneRememberedSpells(const RememberedSpells& spells);

// Asks the spell book to rebuild its list (new spells, new skill levels, a new theme's art).
void SetSpellBookRefillMark();
// Whether a rebuild was asked for; reading clears it.
bool TakeSpellBookRefillMark();
