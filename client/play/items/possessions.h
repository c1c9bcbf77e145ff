#pragma once
// What a vessa carries: counts of items 0..1,023 and ownership of items 1,024..5,119, changed
// only through these functions.

#include "play/items/equipment_rules.h"

struct Hero;

inline constexpr int kFirstOwnedItem = 1024;
inline constexpr int kItemCountMax = 100;

// 0 for no hero or an id outside 0..5,119.
int GetItemCount(const Hero* hero, int item);
// Stores n (0..100; owned items 0 or 1); 0 and no change for no hero, a bad id or n < 0. The local
// vessa's equipped item whose count falls to 0 leaves its slot. Returns the new count.
int SetItemCount(Hero* hero, int item, int n);
// How many of the item one may carry.
int GetMaxCarry(int item);
// The count plus delta, capped at GetMaxCarry and floored at 0.
int AddItemCount(Hero& hero, int item, int delta);
