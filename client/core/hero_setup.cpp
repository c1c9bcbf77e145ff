/*
 * Prepares a character record for a new vessa in two independent steps. One sets starting values
 * in place and leaves the other fields alone; the other clears the whole record except for a few
 * fields carried over in a temporary copy.
 */
#include "core/hero_setup.h"

#include <cstring>

#include "core/hero.h"
#include "core/hero_skin.h"
#include "core/world_state.h"
#include "platform/clock.h"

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
    Hero kept;
    // Zeroes the whole record, so a field not copied below ends as zero.
    std::memset(&kept, 0, sizeof kept);
    kept.state = hero.state;
    kept.serial = hero.serial;
    kept.sessionPhase = hero.sessionPhase;
    kept.sceneHostSerial = hero.sceneHostSerial;
    kept.lastHeardTick = hero.lastHeardTick;
    std::memcpy(kept.skinName, hero.skinName, sizeof kept.skinName);
    // Ends the name even if the old record filled the array.
    kept.skinName[sizeof kept.skinName - 1] = '\0';
    // Must come before the assignment, which overwrites what the old record held.
    FreeHeroSkin(hero);
    hero = kept;
    hero.worldCrc = CurrentWorldCrc();
    // Reads the serial just restored from the copy.
    hero.creatorSerial = hero.serial;
    hero.birthTime = std::uint32_t(platform::clock::SecondsSince1970());
    hero.madeByThisProgram = 1;
}
