/*
 * Finds, fills and frees the slots of the shared hero table by linear scans. A slot counts as
 * taken by its state alone, so lookups skip free slots whatever they contain. A sender's packet
 * leads to FindOrAddHero, MarkHeroHeard renews the time stamp, and DropSilentHeroes later removes
 * those whose stamp is too old. Pointers and indexes handed out refer to the table itself and go
 * stale once the slot is cleared.
 */
#include "hero/hero_table.h"

#include <cstring>

#include "community/roster.h"
#include "frontend/hero_skin.h"
#include "platform/clock.h"
#include "play/scene/scene_actors.h"
#include "world/fixed_text.h"

namespace {

bool InUse(const Hero& hero) {
    return hero.state > kHeroFree;
}

}  // namespace

Hero* LocalHero() {
    Hero* slots = HeroTable();
    return slots ? &slots[kLocalHeroSlot] : nullptr;
}

int FindHeroBySerNum(std::uint32_t serial) {
    const Hero* slots = HeroTable();
    for (int i = 0; slots && i < kHeroSlots; ++i)
        if (InUse(slots[i]) && slots[i].serial == serial) return i;
    return -1;
}

int FindHeroByName(std::string_view name) {
    const Hero* slots = HeroTable();
    for (int i = 0; slots && i < kHeroSlots; ++i)
        if (InUse(slots[i]) && EqualsIgnoreCase(FixedText(slots[i].name), name)) return i;
    return -1;
}

// A known serial returns its existing slot unchanged. When the table is full or absent, slot stays
// -1, so slotIndex receives -1 and the result is null.
Hero* FindOrAddHero(std::uint32_t serial, int* isNew, int* slotIndex) {
    Hero* slots = HeroTable();
    int slot = FindHeroBySerNum(serial);
    bool added = false;
    if (slot < 0) {
        for (int i = 0; slots && i < kHeroSlots && slot < 0; ++i)
            if (!InUse(slots[i])) slot = i;
        if (slot >= 0) {
            // Clearing comes first since it zeroes the state and serial set below. It also leaves
            // lastHeardTick at 0, so the caller should call MarkHeroHeard before the next silence
            // check, or the newcomer may be dropped at once.
            ClearHero(slot);
            Hero& hero = slots[slot];
            hero.state = kHeroPresent;
            hero.serial = serial;
            hero.nameAsked = 0;
            added = true;
        }
    }
    if (isNew) *isNew = added ? 1 : 0;
    if (slotIndex) *slotIndex = slot;
    return slot < 0 ? nullptr : &slots[slot];
}

int ClearHero(int slotIndex) {
    Hero* slots = HeroTable();
    if (slots == nullptr || slotIndex < 0 || slotIndex >= kHeroSlots) return 0;
    Hero& hero = slots[slotIndex];
    // The skin must go before the memset, which erases the fields that refer to it.
    FreeHeroSkin(hero);
    std::memset(&hero, 0, sizeof hero);
    return 0;
}

void ClearAllHeroes() {
    for (int i = 0; i < kHeroSlots; ++i) ClearHero(i);
}

int IsGhostHero(const Hero* hero) {
    return hero != nullptr && hero->state == kHeroGhost ? 1 : 0;
}

Hero* GetHeroOfSameSerial(const Hero* hero) {
    if (hero == nullptr || hero->serial < 1) return nullptr;
    int slot = FindHeroBySerNum(hero->serial);
    return slot < 0 ? nullptr : &HeroTable()[slot];
}

// The answer comes from the table's record, not from the one passed in, which may be a copy with
// an outdated state. A serial missing from the table gives 0.
int IsSerNumGhost(const Hero* hero) {
    return IsGhostHero(GetHeroOfSameSerial(hero));
}

int IsSceneLeader(std::uint32_t serial) {
    const Hero* local = LocalHero();
    return local && serial != 0 && serial == local->sceneHostSerial ? 1 : 0;
}

int IsMySceneAndHasActor(std::uint32_t serial) {
    const Hero* local = LocalHero();
    // The test for 0 is needed because a cleared local record has both serials at 0, and they
    // would compare as equal.
    if (local == nullptr || local->sceneHostSerial == 0 || local->sceneHostSerial != local->serial) return 0;
    return FindActorBySerial(serial) >= 0 ? 1 : 0;
}

int GetBlessBalance(std::uint32_t serial) {
    const Hero* slots = HeroTable();
    if (serial == 0 || slots == nullptr) return 0;
    int balance = 0;
    for (int i = 0; i < kHeroSlots; ++i) {
        const Hero& hero = slots[i];
        if (hero.state != kHeroGhost) continue;
        // The two tests are independent, so a ghost that both blesses and curses the serial adds
        // nothing. Three blessings and one curse give 2.
        if (hero.blessSerial == serial) ++balance;
        if (hero.curseSerial == serial) --balance;
    }
    return balance;
}

void MarkHeroHeard(Hero& hero) {
    hero.lastHeardTick = platform::clock::TickCount();
}

namespace {

bool IsSilent(const Hero& hero, std::uint32_t ownSerial, std::uint32_t now) {
    return InUse(hero) && hero.serial != ownSerial &&
           std::uint32_t(now - hero.lastHeardTick) > kHeroSilenceLimitMs;
}

}  // namespace

std::vector<std::uint32_t> FindSilentHeroes(std::uint32_t ownSerial) {
    std::vector<std::uint32_t> silent;
    // One clock reading serves the whole scan, so every slot is measured against the same moment.
    std::uint32_t now = platform::clock::TickCount();
    const Hero* slots = HeroTable();
    for (int i = kLocalHeroSlot + 1; slots && i < kHeroSlots; ++i)
        if (IsSilent(slots[i], ownSerial, now)) silent.push_back(slots[i].serial);
    return silent;
}

int DropSilentHeroes(std::uint32_t ownSerial) {
    std::uint32_t now = platform::clock::TickCount();
    Hero* slots = HeroTable();
    int dropped = 0;
    for (int i = kLocalHeroSlot + 1; slots && i < kHeroSlots; ++i) {
        if (!IsSilent(slots[i], ownSerial, now)) continue;
        // The roster row goes first because ClearHero zeroes the serial that identifies it.
        UpdateRoster(kRosterDeleteRow, slots[i].serial);
        ClearHero(i);
        ++dropped;
    }
    return dropped;
}
