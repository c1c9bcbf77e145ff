/*
 * Answers three questions about a function key: whether it is bound, where it sits in the bar and
 * what text describes it. F2..F4 are fixed and follow the current weapon, spell and item, while
 * F5..F12 read a kind and a value from the local hero's hotKeys through Pair. The rectangle and
 * tooltip code ask IsHotKeyBound about those keys first, so a rejected record looks and reads like
 * an empty key.
 */
#include "play/items/hot_keys.h"

#include <cstdio>

#include "hero/hero.h"
#include "hero/hero_table.h"
#include "play/items/equipment_rules.h"
#include "play/items/panel_refresh.h"
#include "play/items/spell_book.h"
#include "session/peer_session.h"
#include "world/game_tables.h"

namespace {

constexpr int kFirstFixedKey = 2;
constexpr int kLastFixedKey = 4;
constexpr int kFirstBoundKey = 5;
constexpr int kLastKey = 12;
constexpr int kKeyWidth = 48;
constexpr int kKeyTop = 3;
constexpr int kKeyBottom = 51;
constexpr int kUnboundKeyTop = 39;
constexpr int kKeyPitch = 51;

// Formats without a %s may still be given a name, since surplus arguments are ignored; text beyond
// 199 characters is cut.
std::string Format(const char* fmt, int key, const char* name) {
    char text[200];
    std::snprintf(text, sizeof text, fmt, key, name);
    return text;
}

// Keys count from 1 and the array from 0, so F5 reads hotKeys[4]; nullptr without a local hero or
// outside 1..12.
const HeroHotKey* Pair(int key) {
    const Hero* me = LocalHero();
    if (me == nullptr || key < 1 || key > kLastKey) return nullptr;
    return &me->hotKeys[key - 1];
}

}  // namespace

bool IsHotKeyBound(int key) {
    if (key >= kFirstFixedKey && key <= kLastFixedKey) return true;
    if (key < kFirstBoundKey || key > kLastKey || !IsPlayingOnline()) return false;
    const HeroHotKey* p = Pair(key);
    if (p == nullptr || p->kind < 1 || p->value < 1) return false;
    // A record from elsewhere may name ids no table holds: such a key is unbound.
    if (p->kind == kHotKeySpell) return p->value < kSpellCount;
    if (p->kind == kHotKeyItem) return p->value < kItemCount;
    return true;
}

bool GetHotKeyRect(int key, platform::Rect& rect) {
    if (key < kFirstFixedKey || key > kLastKey) return false;
    // The offsets split the bar into three groups with wider gaps between them: F4 spans 105..153,
    // F5 starts at 176, F8 ends at 377 and F9 starts at 400. F12 ends at 601, which leaves the
    // same 3 pixels at the right of the 604-pixel bar as F2 has at the left.
    int left = kKeyPitch * key - 99;
    if (key >= 5 && key <= 8) left = kKeyPitch * key - 79;
    if (key >= 9) left = kKeyPitch * key - 59;
    const bool full = key <= kLastFixedKey || IsHotKeyBound(key);
    // An unbound key keeps its bottom edge but is only 12 pixels high, 39..51 instead of 3..51.
    rect = {left, full ? kKeyTop : kUnboundKeyTop, left + kKeyWidth, kKeyBottom};
    return true;
}

int GetWeaponItem() {
    const Hero* me = LocalHero();
    if (me == nullptr) return 0;
    for (int s = kFirstHandSlot; s <= kLastHandSlot; ++s)
        if (me->equipped[s] != 0) return me->equipped[s];
    return 0;
}

std::string GetHotKeyTooltip(int key) {
    const std::string fallback = Format("Press ctrl-F%d to bind this key to current spell or item.", key, "");
    if (key == 2) {
        const int weapon = GetWeaponItem();
        return weapon > 0 ? Format("F%d - %s", key, GetItemName(weapon))
                          : Format("F%d - Bare Hands", key, "");
    }
    if (key == 3) {
        const int spell = SelectedSpell();
        return spell >= 0 ? Format("F%d - Spell: %s", key, GetSpellName(spell))
                          : Format("F%d - Spell: none", key, "");
    }
    if (key == 4) {
        const int item = GetCurrentItem();
        return item >= 0 ? Format("F%d - Item: %s", key, GetItemName(item))
                         : Format("F%d - Item: none", key, "");
    }
    // This test also guards the use of p below, because a key from F5 up counts as bound only when
    // Pair found a record.
    if (!IsHotKeyBound(key)) return fallback;
    const HeroHotKey* p = Pair(key);
    if (p->kind == kHotKeySpell) return Format("F%d - Spell: %s", key, GetSpellName(p->value));
    if (p->kind == kHotKeyItem) return Format("F%d - Item: %s", key, GetItemName(p->value));
    return Format("F%d - Huh? What?", key, "");
}

// A weapon binding ignores the id and names whatever is in hand when the text is made.
std::string HotKeyEntryText(int key, int kind, int id) {
    if (kind < 1) return {};
    if (kind == kHotKeyWeapon) {
        const int weapon = GetWeaponItem();
        return weapon > 0 ? Format("F%d %s", key, GetItemName(weapon)) : Format("F%d Bare Hands", key, "");
    }
    if (kind == kHotKeySpell) return Format("F%d %s", key, GetSpellName(id));
    if (kind == kHotKeyItem) return Format("F%d %s", key, GetItemName(id));
    return Format("F%d -unknown-", key, "");
}
