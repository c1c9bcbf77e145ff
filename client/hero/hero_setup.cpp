/*
 * Fills in records at the points where a vessa begins or must start over. The reset rebuilds the
 * whole record around the few fields that tie it to its player, while the defaults and the class
 * data write only their own fields and leave the rest as they find it. Run the class step after
 * either of them, since they would overwrite part of what it gives. Pruning is separate and reads
 * the world's spell table.
 */
#include "hero/hero_setup.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/editor_services.h"
#include "editor/vessa_admission.h"
#include "editor/world_version.h"
#include "frontend/hero_skin.h"
#include "hero/hero.h"
#include "platform/clock.h"
#include "play/combat/gift_codes.h"
#include "play/items/possessions.h"
#include "world/bit_array.h"
#include "world/game_tables.h"
#include "world/world_crc.h"
#include "world/world_state.h"

namespace {

constexpr int kFirstGivenItem = 1;
constexpr int kFirstGivenSpell = 1;
constexpr int kFirstGivenToken = 1;
constexpr int kLastElement = kElementCount - 1;

}  // namespace

void NewHeroDefaults(Hero& hero) {
    hero.gold = WorldStartingGold();
    hero.level = kNewVessaLevel;
    hero.experience = 0;
    hero.defenceTotal = 0;
    hero.attackTotal = 0;
    hero.word668 = -1;
    hero.unspentPP = 0;
    hero.check434 = 0;
    hero.check455 = 0;
    hero.check472 = 0;
    hero.check605 = 0;
    hero.check661 = 0;
    std::memset(hero.check664, 0, sizeof hero.check664);
    hero.check685 = 0;
    std::memset(hero.check687, 0, sizeof hero.check687);
    hero.check819 = 0;
    hero.check955 = 0;
    std::memset(hero.check959, 0, sizeof hero.check959);
}

void ResetHeroKeepIdentity(Hero& hero) {
    // The fields to keep are gathered in a zeroed copy because the record is overwritten as a
    // whole. The skin is freed just before that, while its fields are still there.
    Hero kept;
    std::memset(&kept, 0, sizeof kept);
    kept.state = hero.state;
    kept.serial = hero.serial;
    kept.sessionPhase = hero.sessionPhase;
    kept.sceneHostSerial = hero.sceneHostSerial;
    kept.lastHeardTick = hero.lastHeardTick;
    std::memcpy(kept.skinName, hero.skinName, sizeof kept.skinName);
    kept.skinName[sizeof kept.skinName - 1] = '\0';
    FreeHeroSkin(hero);
    hero = kept;
    hero.worldCrc = WorldCrc();
    hero.creatorSerial = hero.serial;
    hero.birthTime = std::uint32_t(platform::clock::SecondsSince1970());
    hero.madeByThisProgram = 1;
    // Born in a modified world: the vessa carries that from the start.
    if (IsWorldModded()) MarkVessaFlags(hero, kVessaWorldVersionChanged);
}

void CopyClassDataToHero(Hero& hero, const ClassRecord& cls) {
    // Without given abilities, both the abilities and check819 stay as they were; otherwise
    // check819 must equal their sum.
    if (cls.startAbilityGiven) {
        std::int32_t sum = 0;
        for (int i = 0; i < kHeroAbilities; ++i) {
            hero.abilities[i] = cls.startAbility[i];
            sum += cls.startAbility[i];
        }
        hero.check819 = sum;
    }
    // Points are raised, never lowered: 5 in the record against 3 in the class stays 5.
    for (int i = 0; i < kHeroElements; ++i)
        hero.elementPP[i] = std::max(hero.elementPP[i], cls.startElementPP[i]);
    for (int i = 0; i < kHeroHands; ++i) hero.handPP[i] = std::max(hero.handPP[i], cls.startHandPP[i]);
    // Entries of 0 or less are passed over, as are those past the table. An item listed twice is
    // added twice, whereas a repeated token just sets the same bit again.
    for (int item : cls.startItems)
        if (item >= kFirstGivenItem && item < kItemCount) AddItemCount(hero, item, 1);
    const SpellRecord* spells = SpellTable();
    // Spells are granted by gift code, so spell 12 becomes "S12". Without a spell table none are
    // granted.
    for (int spell : cls.startSpells)
        if (spell >= kFirstGivenSpell && spell < kSpellCount && spells && spells[spell].inUse)
            ApplyGiftCode("S" + std::to_string(spell));
    for (int token : cls.startTokens)
        if (token >= kFirstGivenToken && token < kHeroTokenBits)
            SetBit(hero.questTokens, token, kHeroTokenBits, true);
}

// A known spell whose record is not in use keeps its bit and isn't counted. Without a spell table
// nothing is forgotten.
int PruneKnownSpells(Hero& hero) {
    const SpellRecord* spells = SpellTable();
    if (spells == nullptr) return 0;
    int removed = 0;
    for (int spell = 0; spell < kSpellCount; ++spell) {
        if (!TestBit(hero.knownSpells, spell, kHeroKnownSpellBits) || !spells[spell].inUse) continue;
        if (spells[spell].element >= 0 && spells[spell].element <= kLastElement) continue;
        SetBit(hero.knownSpells, spell, kHeroKnownSpellBits, false);
        ++removed;
    }
    return removed;
}
