#pragma once
// The built-in 16-pixel icon strips of the possession lists: one icon per equipment slot (bitmap
// 142), the row states (bitmap 143) and the castable marks of the spell book (bitmap 176), drawn
// by code on the mask colour.

#include "platform/surface.h"

inline constexpr int kEquipSlotIconsBitmapId = 142;
inline constexpr int kEquipStateIconsBitmapId = 143;
inline constexpr int kSpellIconsBitmapId = 176;

// 15 icons: none, then slots 0..13.
bool MakeEquipSlotIcons(platform::Surface& out);
// 5 icons: states 0..4 (a list draws state image n as icon n - 1).
bool MakeEquipStateIcons(platform::Surface& out);
// 2 icons: not castable yet, castable.
bool MakeSpellCastIcons(platform::Surface& out);
