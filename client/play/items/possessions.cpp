/*
 * Keeps a hero's holdings in two stores: a byte count for each item below 1024 and one ownership
 * bit for each item from there on. AddItemCount limits the new total by GetMaxCarry and passes it
 * to SetItemCount, which writes it and empties the worn slot at zero. SetItemCount itself applies
 * the cap of 100, not the carry limit.
 */
#include "play/items/possessions.h"

#include <algorithm>

#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "play/items/panel_refresh.h"
#include "play/play_rules.h"
#include "session/player_identity.h"
#include "sound/sound_tables.h"
#include "world/bit_array.h"
#include "world/game_tables.h"

namespace {

constexpr int kUnequipSound = 39;

bool ValidItem(int item) {
    return item >= 0 && item < kItemCount;
}

// The local vessa's item that runs out leaves the slot it was worn in.
void UnequipIfGone(Hero& hero, int item) {
    // Serial 0 is ruled out so that a hero without a serial cannot match an unset player serial.
    if (hero.serial != PlayerSerial() || hero.serial == 0) return;
    const ItemRecord* items = ItemTable();
    if (items == nullptr) return;
    const int slot = items[item].kind - kItemKindFirstEquip;
    if (slot < 0 || slot >= kHeroEquipSlots || hero.equipped[slot] != item) return;
    EquipItem(&hero, slot, 0);
    PlaySoundId(kUnequipSound, 1, 0);
    RefreshEquipList();
    RefreshShopIcons();
}

}  // namespace

int GetItemCount(const Hero* hero, int item) {
    if (hero == nullptr || !ValidItem(item)) return 0;
    if (item >= kFirstOwnedItem) return TestBit(hero->ownedItems, item - kFirstOwnedItem, kHeroOwnedItemBits);
    return hero->itemCounts[item];
}

int SetItemCount(Hero* hero, int item, int n) {
    if (hero == nullptr || !ValidItem(item) || n < 0) return 0;
    int count;
    if (item >= kFirstOwnedItem) {
        count = n >= 1 ? 1 : 0;
        SetBit(hero->ownedItems, item - kFirstOwnedItem, kHeroOwnedItemBits, count == 1);
    } else {
        count = std::min(n, kItemCountMax);
        hero->itemCounts[item] = std::uint8_t(count);
    }
    if (count == 0) UnequipIfGone(*hero, item);
    return count;
}

int GetMaxCarry(int item) {
    if (item >= kFirstOwnedItem) return 1;
    int most = kItemCountMax;
    const Hero* me = LocalHero();
    // An incarnated hero of level 4 may carry 5; from level 99 the cap of 100 applies. The item's
    // own maxCarry can only lower this.
    if (me != nullptr && IsIncarnated()) most = std::clamp(me->level + 1, 1, kItemCountMax);
    const ItemRecord* items = ItemTable();
    if (items != nullptr && ValidItem(item) && items[item].maxCarry > 0)
        most = std::min(most, items[item].maxCarry);
    return most;
}

int AddItemCount(Hero& hero, int item, int delta) {
    if (!ValidItem(item)) return 0;
    // Summed in 64 bits so a large delta cannot overflow. A stock above the limit falls to it: 20
    // held, limit 5, delta 1 stores 5.
    const long long wanted = (long long)GetItemCount(&hero, item) + delta;
    const int count = int(std::clamp<long long>(wanted, 0, GetMaxCarry(item)));
    return SetItemCount(&hero, item, count);
}
