#pragma once
// The refresh calls that the rest of the game makes after holdings change: each reaches its
// window only while that window exists.

namespace platform {
class Window;
}

// The windows register themselves here while they exist.
struct PossessionWindows {
    platform::Window* equip = nullptr;
    platform::Window* items = nullptr;
    platform::Window* spellBook = nullptr;
    platform::Window* shop = nullptr;
    void (*refillEquip)() = nullptr;
    void (*refillItems)(int item) = nullptr;
    void (*refillSpells)() = nullptr;
    void (*refreshShopIcons)() = nullptr;
    int (*currentItem)() = nullptr;
};
PossessionWindows& ThePossessionWindows();

// A negative id refills the items list, another updates that item's row; then the spell book
// (when marked) and the equipment list.
void RefreshItemsWindow(int item);
void InvalidateEquipWindow();
void RefreshEquipList();
void RefreshShopIcons();
void RefreshSpellBookIfVisible();
// The items window's current item, -1 without one.
int GetCurrentItem();
// Replaces the equipment list's small icons by the world's "art\equipIcons.bmp" when it has one.
void LoadEquipIcons();
