#pragma once
// The owner-drawn rows of the roster list (control 1324): a dark row with the player's buddy and
// status icons and nine columns coloured by what the row's player is to the local player.

namespace platform {
class ListView;
struct DrawItemStruct;
}  // namespace platform

inline constexpr int kRosterColumns = 9;

// Draws one row; the row's item data is the player's serial.
void DrawRosterRow(const platform::ListView& list, const platform::DrawItemStruct& item);
