/*
 * Answers questions about the local hero's spells and elements and passes spell book state on to
 * the magic pane. Known spells are bits in the hero record, while the selection and the remembered
 * spells live behind the pane's own functions.
 */
#include "play/items/spell_book.h"

#include <cstring>

#include "core/frame_services.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "play/items/magic_pane.h"
#include "play/items/panel_refresh.h"
#include "play/items/skill_training.h"
#include "world/bit_array.h"
#include "world/game_tables.h"

namespace {
constexpr char kNoElementName[] = "Chaos";
}  // namespace

bool HasSpell(int spell) {
    const Hero* me = LocalHero();
    return me != nullptr && TestBit(me->knownSpells, spell, kHeroKnownSpellBits);
}

void LearnSpell(int spell) {
    Hero* me = LocalHero();
    if (me == nullptr || spell < 0 || spell >= kSpellCount) return;
    SetBit(me->knownSpells, spell, kHeroKnownSpellBits, true);
    // The mark must be set before the refresh, which otherwise has no reason to rebuild the list.
    MarkSpellListChanged();
    RefreshSpellBookIfVisible();
}

bool CanCastSpell(int level, int element) {
    const Hero* me = LocalHero();
    if (me == nullptr) return false;
    if (element < 0 || element >= kHeroElements) element = kChaosElement;
    // The level is derived from points: 5000 points are level 5, enough for a level 5 spell but
    // not a level 6 one.
    return SkillLevelFromPoints(me->elementPP[element], kTrainingScale) >= level;
}

std::string GetElementName(int element) {
    const WorldTables& t = SmallTables();
    if (element >= 0 && element < kElementCount) {
        // strnlen bounds the read, as a name filling its field may have no terminator.
        if (t.elements[element].name[0] != '\0')
            return std::string(t.elements[element].name, strnlen(t.elements[element].name, kElementNameSize));
    } else if (element >= kElementCount && element < kExtraElementCount) {
        const char* name = t.extraElementNames[element];
        if (name[0] != '\0') return std::string(name, strnlen(name, kExtraElementNameSize));
    }
    return kNoElementName;
}

int& SelectedSpell() {
    return SelectedSpellSlot();
}

int RememberedSpellOfFilter(int filter) {
    if (filter < 0 || filter >= kMagicPaneTabs) return -1;
    return GetMagicPaneRememberedSpells()[std::size_t(filter)];
}

void RememberSpellOfFilter(int filter, int spell) {
    if (filter < 0 || filter >= kMagicPaneTabs) return;
    // The whole set is read, changed in one place and stored back, so the other filters keep their
    // spells.
    RememberedSpells spells = GetMagicPaneRememberedSpells();
    spells[std::size_t(filter)] = spell;
    SetMagicPaneRememberedSpells(spells);
}

void MarkSpellListChanged() {
    SetSpellBookRefillMark();
}
