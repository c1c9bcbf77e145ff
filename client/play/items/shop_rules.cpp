/*
 * Decides what a shop may list, carries out a purchase and picks the icons for item rows. Item is
 * the common gate for listing and buying: an id must be in range and in use. PurchaseItem runs its
 * checks before anything changes hands, then hands over the item, takes the price and refreshes
 * the items window.
 */
#include "play/items/shop_rules.h"

#include <cstdio>
#include <string>

#include "core/game_message_box.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "play/combat/gift_codes.h"
#include "play/items/equipment_rules.h"
#include "play/items/panel_refresh.h"
#include "play/items/possessions.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/game_text.h"

namespace {

constexpr int kTextCannotAfford = 30;
constexpr int kTextNotEnoughFunds = 28;
constexpr int kSoundSale = 63;
constexpr int kMessageBoxYesNo = 4;
constexpr int kAnswerYes = 6;
constexpr char kCarryText[] = "Sorry, you have all you can handle of this item. Try another item.";
constexpr char kCarryCaption[] = "You can't carry any more.";

const ItemRecord* Item(int item) {
    const ItemRecord* items = ItemTable();
    if (items == nullptr || item < 0 || item >= kItemCount || !items[item].inUse) return nullptr;
    return &items[item];
}

bool PetPenFull() {
    const PetPen* pen = ThePetPen();
    // A missing pen counts as full, so a pet is refused when there is nowhere to put it.
    if (pen == nullptr) return true;
    for (const PetRecord& pet : pen->pets)
        if (pet.state == 0) return false;
    return true;
}

}  // namespace

std::vector<int> ShopListedItems(std::span<const int> offer) {
    std::vector<int> listed;
    for (int id : offer) {
        const ItemRecord* rec = Item(id);
        if (rec != nullptr && rec->price > 0) listed.push_back(id);
    }
    return listed;
}

int PurchaseItem(platform::Window* parent, int item) {
    Hero* me = LocalHero();
    const ItemRecord* rec = Item(item);
    // A missing hero or an unusable id ends here without a message, unlike the refusals below.
    if (me == nullptr || rec == nullptr) return 0;
    // A pet bought into a full pen would be lost after the gold was taken.
    const bool full = rec->kind == kPetItemKind ? PetPenFull() : GetItemCount(me, item) >= GetMaxCarry(item);
    if (full) {
        GameMessageBox(parent, kCarryText, kCarryCaption, 0);
        return 0;
    }
    if (me->gold < rec->price) {
        const std::string text = GameText(kTextCannotAfford);
        GameMessageBox(parent, text, GameTextCaption(kTextNotEnoughFunds), 0);
        return 0;
    }
    // An item the hero can't use may still be bought, but an answer other than Yes cancels before
    // anything is charged.
    if (!CanEquipItem(me, item, nullptr, true) &&
        GameMessageBox(parent, "You want to buy this even though you can't use it?", "Are you sure?",
                       kMessageBoxYesNo) != kAnswerYes)
        return 0;
    PlaySoundId(kSoundSale, 1, 0);
    char code[32];
    // Both halves of the trade are passed on as text codes: item 12 at 250 gold becomes "I12" and
    // then "G-250".
    std::snprintf(code, sizeof code, "I%d", item);
    ApplyGiftCode(me, code, 1);
    std::snprintf(code, sizeof code, "G-%d", rec->price);
    ApplyGiftCode(me, code, 1);
    RefreshItemsWindow(item);
    return 1;
}

int ItemSlotIcon(int kind) {
    // Kinds above 99 fall outside the range, so a pet, kind 200, gets icon 0.
    return kind >= kItemKindFirstEquip && kind <= 99 ? kind - 9 : 0;
}

int ItemStateIcon(int item) {
    const Hero* me = LocalHero();
    const int s = GetEquipState(me, item);
    int state = 0;
    if (s > 0) {
        state = 1;
    } else if (s < 0) {
        // A negative equip state still splits in two: 4 when the item beats the worn one and can
        // be equipped, otherwise 3.
        state = CompareWithEquipped(me, item, false) > 0 && CanEquipItem(me, item, nullptr, false) ? 4 : 3;
    } else {
        state = CompareWithEquipped(me, item, true) > 0 ? 2 : 0;
    }
    // State images count from 1, because 0 means no image. The result is therefore 1 to 5.
    return state + 1;
}
