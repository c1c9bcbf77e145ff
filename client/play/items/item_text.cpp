/*
 * Looks up item records by id and writes the sentences about an item's uses.
 */
#include "play/items/item_text.h"

#include "play/items/trophy_bag.h"
#include "play/script/text_helpers.h"
#include "world/game_tables.h"

// Valid ids run from 0 to kItemCount - 1, so the -1 used for "no item" gives nullptr and callers
// can pass it directly.
const ItemRecord* ItemRecordOf(int item) {
    const ItemRecord* items = ItemTable();
    if (items == nullptr || item < 0 || item >= kItemCount) return nullptr;
    return &items[item];
}

void AppendItemUses(std::string& text, const ItemRecord& item) {
    if (item.spell != 0 && item.kind != kItemKindBoots)
        text += std::string(" Casts ") + GetSpellName(item.spell) + " spell.";
    text += GetEquipClassSuffix(item.bootEffect);
    if (item.trophyConsumed > 0 && item.trophyConsumedCount > 0)
        text += FormatText(" Consumes %d %s.", item.trophyConsumedCount,
                           GetTrophyName(item.trophyConsumed).c_str());
}
