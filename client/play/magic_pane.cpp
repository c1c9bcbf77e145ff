/*
 * Keeps one program-wide set of remembered spells, each entry -1 until the setter replaces the
 * whole set at once.
 */
#include "play/magic_pane.h"

namespace {

RememberedSpells& Spells() {
    static RememberedSpells spells = [] {
        RememberedSpells none;
        none.fill(-1);
        return none;
    }();
    return spells;
}

}  // namespace

// stand-in
RememberedSpells GetMagicPaneRememberedSpells() {
    return Spells();
}
void SetMagicPaneRememberedSpells(const RememberedSpells& spells) {
    Spells() = spells;
}
