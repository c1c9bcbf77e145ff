#pragma once
// The view's small pictures: the status icons (bitmap 166) and the buddy icons (bitmap 185), strips
// of 16-pixel images drawn over their mask colour.

namespace platform {
class DeviceContext;
}

inline constexpr int kBuddyIconFirst = 1;
inline constexpr int kBuddyIconLast = 8;
inline constexpr int kBuddyIconImageOffset = 6;

// Draws status icon n at (x, y); nothing for an n outside the strip.
void DrawStatusIcon(platform::DeviceContext& dc, int x, int y, int n);
// Image n of the buddy-icon strip.
void DrawBuddyImage(platform::DeviceContext* dc, int n, int x, int y);
// Buddy icon n (1..8, image n + 6); nothing for other n or no context.
void DrawBuddyIcon(platform::DeviceContext* dc, int n, int x, int y);
// The strips are loaded on first use; a theme change or a new program folder reloads them.
void ForgetViewIcons();
