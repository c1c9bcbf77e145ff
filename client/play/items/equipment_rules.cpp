/*
 * Decides which items a hero may wear, keeps the attack and defence totals in step with the slots,
 * and sells owned items one at a time. CanEquipItem is the shared gate: equip state, comparison,
 * equipping, totals and clean-up all put their question to it. EquipItem and UnequipInvalidItems
 * change the slots first, then recalculate the totals and only then sync the hero to its actor, so
 * the sync runs with fresh totals. Item 0 stands for an empty slot throughout.
 */
#include "play/items/equipment_rules.h"

#include <algorithm>

#include "core/game_message_box.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/combat/progression.h"
#include "play/items/possessions.h"
#include "play/items/skill_training.h"
#include "play/map/quest_tokens.h"
#include "play/play_rules.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/game_text.h"

namespace {

constexpr int kTextLevelTooLow = 62;
constexpr int kTextNotTrained = 63;
constexpr int kSoundRefused = 64;
constexpr int kSoundSale = 63;
constexpr std::uint32_t kSaleSoundGapMs = 1000;
constexpr char kNotForYou[] = "This is not for you.";
constexpr char kUnequipFirst[] = "You will have to un-equip this item before you can sell it.";
constexpr char kUnequipFirstCaption[] = "Un-Equip it First!";

// Null means a bad id or a table that is not loaded. Id 0 passes the range check and yields a real
// record, so callers that treat 0 as nothing worn must rule it out themselves.
const ItemRecord* Item(int item) {
    const ItemRecord* items = ItemTable();
    if (items == nullptr || item < 0 || item >= kItemCount) return nullptr;
    return &items[item];
}

void Say(std::string* message, const char* text) {
    if (message) *message = text;
}

std::uint32_t& LastSaleSoundTick() {
    static std::uint32_t tick = 0;
    return tick;
}

bool& SaleSoundPlayed() {
    static bool played = false;
    return played;
}

}  // namespace

int EquipSlotOfKind(int kind) {
    const int slot = kind - kItemKindFirstEquip;
    return slot >= 0 && slot < kHeroEquipSlots ? slot : -1;
}

bool IsHandSlot(int slot) {
    return slot >= kFirstHandSlot && slot <= kLastHandSlot;
}

int EquipSlotOfItem(int item) {
    const ItemRecord* rec = Item(item);
    return rec ? EquipSlotOfKind(rec->kind) : -1;
}

// Level and token count only with applyRules, but hand skill is tested either way. An item whose
// kind has no slot skips the hand test and passes, so callers that need a slot check it
// separately, as GetEquipState does. The message is cleared first, so it never keeps the reason of
// an earlier call.
bool CanEquipItem(const Hero* hero, int item, std::string* message, bool applyRules) {
    if (message) message->clear();
    const ItemRecord* rec = Item(item);
    if (hero == nullptr || rec == nullptr) return false;
    if (applyRules) {
        if (rec->level > hero->level) {
            Say(message, GameText(kTextLevelTooLow));
            return false;
        }
        if (rec->tokenRequired != 0 && !HasToken(rec->tokenRequired)) {
            Say(message, kNotForYou);
            return false;
        }
    }
    const int slot = EquipSlotOfKind(rec->kind);
    // firstHand counts from 1 and the hand slots start at 2: with firstHand 3 the native slot is 4
    // and needs no skill, while slot 6 is foreign and is judged by handPP[4].
    if (IsHandSlot(slot) && slot != hero->firstHand + 1) {
        const int hand = slot - kFirstHandSlot;
        if (SkillLevelFromPoints(hero->handPP[hand], kSkillScale) < kForeignHandSkill) {
            Say(message, GameText(kTextNotTrained));
            return false;
        }
    }
    return true;
}

int GetEquipState(const Hero* hero, int item) {
    const int slot = EquipSlotOfItem(item);
    if (hero == nullptr || slot < 0) return 0;
    // Being worn is tested before the rules, so an item still in its slot reports its count even
    // if the hero no longer qualifies for it.
    if (hero->equipped[slot] == item) return GetItemCount(hero, item);
    if (!CanEquipItem(hero, item, nullptr, true)) return -1;
    return 0;
}

int EquippedForComparison(const Hero& hero, int slot) {
    if (!IsHandSlot(slot)) return slot >= 0 && slot < kHeroEquipSlots ? hero.equipped[slot] : 0;
    for (int s = kLastHandSlot; s >= kFirstHandSlot; --s)
        if (hero.equipped[s] != 0) return hero.equipped[s];
    return 0;
}

int CompareWithEquipped(const Hero* hero, int item, bool applyRules) {
    const ItemRecord* rec = Item(item);
    const int slot = rec ? EquipSlotOfKind(rec->kind) : -1;
    if (hero == nullptr || slot < 0) return 0;
    if (applyRules && !CanEquipItem(hero, item, nullptr, true)) return 0;
    int sum = rec->attack + rec->defense;
    // An empty slot gives id 0, which has a record of its own; the test against Item(0) keeps that
    // record out of the sum. An item of 12 + 3 against a worn one of 8 + 2 gives 5, and against an
    // empty slot 15.
    if (const ItemRecord* worn = Item(EquippedForComparison(*hero, slot)); worn && worn != Item(0))
        sum -= worn->attack + worn->defense;
    return sum;
}

// The slot is not compared with the item's kind, so the caller must pass the matching one. Item 0
// skips the rules, because emptying a slot is always allowed.
void EquipItem(Hero* hero, int slot, int item) {
    if (hero == nullptr || slot < 0 || slot >= kHeroEquipSlots) return;
    if (item != 0 && !CanEquipItem(hero, item, nullptr, true)) return;
    // All hand slots share one weapon: filling or emptying any of them clears the other seven too.
    if (IsHandSlot(slot))
        for (int s = kFirstHandSlot; s <= kLastHandSlot; ++s) hero->equipped[s] = 0;
    hero->equipped[slot] = item;
    RecalcEquipTotals(*hero);
    SyncHeroToActor(*hero, 2);
}

// Also empties slots whose item the rules now refuse, so the hero can change here. The item table
// must be loaded beforehand, since without it every worn item counts as refused.
void RecalcEquipTotals(Hero& hero) {
    long long defence = 0, attack = 0;
    for (int slot = 0; slot < kHeroEquipSlots; ++slot) {
        const int item = hero.equipped[slot];
        if (item < 1 || item >= kItemCount) continue;
        if (!CanEquipItem(&hero, item, nullptr, true)) {
            hero.equipped[slot] = 0;
            continue;
        }
        const ItemRecord* rec = Item(item);
        defence += rec->defense;
        attack += rec->attack;
    }
    // Summed in a wider type and cut to 0..32767 only at the end, so negative items can offset
    // large ones: 33000 - 500 gives 32500, not 32267.
    hero.defenceTotal = int(std::clamp<long long>(defence, 0, kTotalsMax));
    hero.attackTotal = int(std::clamp<long long>(attack, 0, kTotalsMax));
}

void SumEquippedPoints(const Hero& hero, int& attack, int& defence) {
    attack = defence = 0;
    for (int slot = 0; slot < kHeroEquipSlots; ++slot) {
        const int item = hero.equipped[slot];
        if (item < 1 || item >= kItemCount) continue;
        const ItemRecord* rec = Item(item);
        attack += rec->attack;
        defence += rec->defense;
    }
}

// Ids beyond the item table are refused too and so leave their slots here, whereas
// RecalcEquipTotals passes over them.
int UnequipInvalidItems(Hero& hero, bool all) {
    int emptied = 0;
    for (int slot = 0; slot < kHeroEquipSlots; ++slot) {
        const int item = hero.equipped[slot];
        if (item == 0) continue;
        if (all || !CanEquipItem(&hero, item, nullptr, true)) {
            hero.equipped[slot] = 0;
            ++emptied;
        }
    }
    RecalcEquipTotals(hero);
    SyncHeroToActor(hero, 2);
    return emptied;
}

int GetWeaponSlot() {
    const Hero* me = LocalHero();
    if (me == nullptr) return kFirstHandSlot;
    for (int s = kFirstHandSlot; s <= kLastHandSlot; ++s)
        if (me->equipped[s] != 0) return s;
    // With bare hands the native hand's slot is the answer, clamped so that it can index the hand
    // slots whatever firstHand holds.
    return std::clamp(me->firstHand + 1, kFirstHandSlot, kLastHandSlot);
}

int GetCurrentWeapon() {
    const Hero* me = LocalHero();
    return me ? me->equipped[GetWeaponSlot()] : 0;
}

bool IsShopOnOffer() {
    return ThePanelState().shopCount > 0;
}

std::string PlusSign(int value) {
    return value >= 1 ? "+" : "";
}

int SellOwnedItem(platform::Window* parent, int item, bool equipped, int unitPrice) {
    Hero* me = LocalHero();
    const ItemRecord* rec = Item(item);
    if (me == nullptr || rec == nullptr || item < 1 || unitPrice <= 0 || !rec->inUse) return 0;
    const int held = GetItemCount(me, item);
    if (held < 1) return 0;
    // One copy must remain for the slot: with two held and one worn the spare can go, with one
    // held the sale is refused.
    if (equipped && held < 2) {
        PlaySoundId(kSoundRefused, 1, 0);
        GameMessageBox(parent, kUnequipFirst, kUnequipFirstCaption, 0);
        return 0;
    }
    const std::uint32_t now = platform::clock::TickCount();
    // The flag lets the first sale sound even when the tick count is still below the gap. The
    // unsigned subtraction stays right when the counter wraps: from 4294967196 to 900 is 1000 ms.
    if (!SaleSoundPlayed() || now - LastSaleSoundTick() >= kSaleSoundGapMs) {
        PlaySoundId(kSoundSale, 1, 0);
        LastSaleSoundTick() = now;
        SaleSoundPlayed() = true;
    }
    AddItemCount(*me, item, -1);
    AddGold(*me, unitPrice);
    return 1;
}
