#pragma once
// The view's small pictures: the status icons (bitmap 166) and the buddy icons (bitmap 185), strips
// of 16-pixel images drawn over their mask colour.

#include "platform/types.h"

namespace platform {
class DeviceContext;
class ImageList;
}

inline constexpr int kBuddyIconFirst = 1;
inline constexpr int kBuddyIconLast = 8;
inline constexpr int kBuddyIconImageOffset = 6;

// Draws status icon n at (x, y); nothing for an n outside the strip.
void DrawStatusIcon(platform::DeviceContext& dc, int x, int y, int n);
// The current map's rule icons along the bottom of the mini-map rect, and the guild-scoring icon
// while the local vessa plays.
void DrawStatusIcons(platform::DeviceContext& dc, const platform::Rect& rect);
// Image n of the buddy-icon strip.
void DrawBuddyImage(platform::DeviceContext* dc, int n, int x, int y);
// Buddy icon n (1..8, image n + 6); nothing for other n or no context.
void DrawBuddyIcon(platform::DeviceContext* dc, int n, int x, int y);
// The loaded strips, for controls that show them (null when the bitmap is missing); loads them.
const platform::ImageList* StatusIconList();
const platform::ImageList* BuddyIconList();
// The strips are loaded on first use; a theme change or a new program folder reloads them.
void ForgetViewIcons();
