/*
 * Forwards refresh requests to the possession windows through the pointers and callbacks held in
 * one shared record. List refills need a visible window and a set callback, while the equipment
 * repaint and the shop icons do not test visibility. A request whose pointer is null does nothing.
 */
#include "play/items/panel_refresh.h"

#include "platform/window.h"
#include "play/items/magic_pane.h"

namespace {
bool Visible(platform::Window* w) {
    return w != nullptr && w->IsWindowVisible();
}
}  // namespace

PossessionWindows& ThePossessionWindows() {
    static PossessionWindows windows;
    return windows;
}

void RefreshItemsWindow(int item) {
    PossessionWindows& w = ThePossessionWindows();
    if (Visible(w.items) && w.refillItems) w.refillItems(item);
    // The mark is asked for after the visibility test, so a hidden book leaves it untouched for a
    // later call.
    if (Visible(w.spellBook) && TakeSpellBookRefillMark() && w.refillSpells) w.refillSpells();
    RefreshEquipList();
}

void InvalidateEquipWindow() {
    PossessionWindows& w = ThePossessionWindows();
    if (w.equip) w.equip->InvalidateRect(nullptr, false);
}

void RefreshEquipList() {
    PossessionWindows& w = ThePossessionWindows();
    if (Visible(w.equip) && w.refillEquip) w.refillEquip();
}

void RefreshShopIcons() {
    PossessionWindows& w = ThePossessionWindows();
    if (w.shop && w.refreshShopIcons) w.refreshShopIcons();
}

void RefreshSpellBookIfVisible() {
    PossessionWindows& w = ThePossessionWindows();
    if (Visible(w.spellBook) && w.refillSpells) w.refillSpells();
}

int GetCurrentItem() {
    PossessionWindows& w = ThePossessionWindows();
    return w.items && w.currentItem ? w.currentItem() : -1;
}
