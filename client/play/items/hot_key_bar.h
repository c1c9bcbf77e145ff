#pragma once
// The bar of function-key buttons at the bottom of the scene picture: each key's weapon, spell or
// item picture with its count, the hovered key's tooltip, and clicks that run or bind a key.

#include "image/cdib.h"
#include "platform/types.h"

// Shown in a scene with the bar switched on, outside cut scenes, in a client wider than 624 and
// taller than 256 pixels.
bool HotKeyBarShown(const platform::Rect& client);
// Whether a client rectangle has room for the bar.
bool HotKeyBarFits(const platform::Rect& client);
// The key F2..F12 at a point of the bar (its top-left is 0, 0), 0 for none.
int HotKeyAt(platform::Point barPoint);
// Paints the bar centred at the bottom of the client rectangle of the scene picture.
void DrawHotKeyBar(CDIB& canvas, const platform::Rect& client);
// The bar itself: the key of the click mode (1 weapon, 2 spell, 3 item) lit, the hovered key's tooltip.
void PaintHotKeyBar(CDIB& canvas, const platform::Rect& client, int clickMode, platform::Point mouse);
// 1 when the bar took the click (scene window coordinates).
int OnHotKeyBarClick(bool rightButton, bool pressed, int x, int y);
