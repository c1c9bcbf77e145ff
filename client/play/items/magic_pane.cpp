/*
 * Holds the remembered spells and the refill mark in function-local statics, so both have their
 * starting values on first use whatever the order of start-up.
 */
#include "play/items/magic_pane.h"

namespace {

RememberedSpells& Spells() {
    static RememberedSpells spells = [] {
        RememberedSpells none;
        // Zero would be a spell number, so empty slots need -1.
        none.fill(-1);
        return none;
    }();
    return spells;
}

}  // namespace

RememberedSpells GetMagicPaneRememberedSpells() {
    return Spells();
}
void SetMagicPaneRememberedSpells(const RememberedSpells& spells) {
    Spells() = spells;
}

namespace {

bool& RefillMark() {
    static bool mark = false;
    return mark;
}

}  // namespace

void SetSpellBookRefillMark() {
    RefillMark() = true;
}

bool TakeSpellBookRefillMark() {
    bool mark = RefillMark();
    RefillMark() = false;
    return mark;
}
