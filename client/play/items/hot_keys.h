#pragma once
// The function-key hot keys: which keys are bound, where each sits in the key bar under the scene
// picture, and the text shown for a hovered key.

#include <string>

#include "platform/types.h"

inline constexpr int kHotKeyBarWidth = 604;
inline constexpr int kHotKeyBarHeight = 54;
inline constexpr int kHotKeyWeapon = 1;
inline constexpr int kHotKeySpell = 2;
inline constexpr int kHotKeyItem = 3;

// F2..F4 always; F5..F12 while playing online with a pair of kind and id of 1 or more.
bool IsHotKeyBound(int key);
// The key's rectangle within the bar; false for keys without one.
bool GetHotKeyRect(int key, platform::Rect& rect);
std::string GetHotKeyTooltip(int key);
// The item in the local vessa's first occupied hand slot; 0 bare hands.
int GetWeaponItem();
// The line of the Hot Keys dialog for a binding ("" for none).
std::string HotKeyEntryText(int key, int kind, int id);
