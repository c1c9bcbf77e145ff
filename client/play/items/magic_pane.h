#pragma once
// The magic pane's remembered spell per element tab, which the vessa file carries. Stand-in until the
// magic pane is built: it only holds the nine values.

#include <array>
#include <cstdint>

inline constexpr int kMagicPaneTabs = 9;
using RememberedSpells = std::array<std::int32_t, kMagicPaneTabs>;

// stand-in: -1 or a spell number per tab.
RememberedSpells GetMagicPaneRememberedSpells();
void SetMagicPaneRememberedSpells(const RememberedSpells& spells);

// stand-in: asks the spell book window to rebuild its list with the art of a new theme.
void SetSpellBookRefillMark();
// stand-in: whether a rebuild was asked for; reading clears it.
bool TakeSpellBookRefillMark();
