#pragma once
// Buying from a scene's shop offer: the checks before the gold changes hands and the purchase.

#include <span>
#include <vector>

namespace platform {
class Window;
}

inline constexpr int kPetItemKind = 200;

// The offered ids the shop lists: in range, in use and priced above 0, in offer order.
std::vector<int> ShopListedItems(std::span<const int> offer);
// Buys one of the item for the local vessa; 1 when bought. Each refusal shows its message.
int PurchaseItem(platform::Window* parent, int item);
// The shop's and the equipment list's state icon of an item (state + 1).
int ItemStateIcon(int item);
// The small icon of an item kind: slot + 1 for equipment, else 0.
int ItemSlotIcon(int kind);
