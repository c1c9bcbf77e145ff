/*
 * Limits abilities by class, copies a vessa's values into its scene actor, and keeps the account
 * of points being spent. AbilitySpending works on its own copy of the abilities: Open fills it,
 * Add and Remove move points between left_ and added_, and the Hero stays unchanged until Apply.
 */
#include "play/items/ability_points.h"

#include <algorithm>

#include "hero/hero.h"
#include "platform/game_random.h"
#include "play/combat/progression.h"
#include "play/scene/scene_actors.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/game_tables.h"

int GetAbilityCap(const Hero* hero, int ability) {
    if (hero == nullptr) return kAbilityCeiling;
    const ClassRecord* cls = ClassAt(ClassIndexOf(*hero));
    if (cls == nullptr || ability < 0 || ability >= kAbilities) return kAbilityCeiling;
    return std::min(cls->maxAbility[ability], kAbilityCeiling);
}

// The flags combine, so 3 copies both groups. A vessa without an actor in the scene is skipped.
void SyncHeroToActor(const Hero& hero, int flags) {
    const int slot = FindActorBySerial(hero.serial);
    SceneBlock* scene = PacketScene();
    if (slot < 0 || slot >= kSceneActors || scene == nullptr) return;
    Actor& a = scene->actors[slot];
    if (flags & kSyncPoints) {
        a.hitPoints = hero.hitPoints;
        a.magicPoints = hero.magicPoints;
        a.maxHitPoints = hero.maxHitPoints;
        a.maxMagicPoints = hero.maxMagicPoints;
    }
    if (flags & kSyncAbilities) {
        for (int i = 0; i < kAbilities; ++i) a.abilities[i] = std::min(hero.abilities[i], kAbilityCeiling);
        a.attack = hero.attackTotal;
        a.defence = hero.defenceTotal;
        a.magicRatio = hero.magicRatio;
        a.handRatio = hero.handRatio;
        a.weapon = hero.handInUse;
        a.experience = hero.experience;
        a.level = hero.level;
    }
}

bool AbilitySpending::Open(const Hero& hero, int offered) {
    int room = 0;
    for (int i = 0; i < kAbilities; ++i) {
        base_[std::size_t(i)] = hero.abilities[i];
        added_[std::size_t(i)] = 0;
        caps_[std::size_t(i)] = GetAbilityCap(&hero, i);
        // An ability already above its cap counts as no room rather than reducing the room of the
        // others. Room of 3 and 2 with 10 points offered leaves 5 to spend.
        room += std::max(0, caps_[std::size_t(i)] - hero.abilities[i]);
    }
    left_ = std::min(offered, room);
    started_ = left_;
    return left_ >= 1;
}

bool AbilitySpending::Add(int ability) {
    if (ability < 0 || ability >= kAbilities) return false;
    const std::size_t i = std::size_t(ability);
    if (caps_[i] <= base_[i] + added_[i] || left_ < 1) return false;
    ++added_[i];
    --left_;
    return true;
}

// Takes back only points added since Open, so an ability never drops below its starting value.
bool AbilitySpending::Remove(int ability) {
    if (ability < 0 || ability >= kAbilities) return false;
    const std::size_t i = std::size_t(ability);
    if (added_[i] < 1) return false;
    --added_[i];
    ++left_;
    return true;
}

void AbilitySpending::Apply(Hero& hero) {
    // A pick that lands on a full ability uses up a try; the limit on tries guarantees an end, and
    // points still unplaced stay in left_.
    for (int tries = 0; tries < kRandomSpreadTries && left_ > 0; ++tries) {
        const std::size_t i = std::size_t(platform::GameRand().Next() % kAbilities);
        if (caps_[i] > base_[i] + added_[i]) {
            ++added_[i];
            --left_;
        }
    }
    // The added points go on top of the hero's current values and added_ is not cleared, so call
    // Apply once per Open.
    for (int i = 0; i < kAbilities; ++i) hero.abilities[i] += added_[std::size_t(i)];
    const int slot = FindActorBySerial(hero.serial);
    SceneBlock* scene = PacketScene();
    if (slot >= 0 && slot < kSceneActors && scene != nullptr)
        for (int i = 0; i < kAbilities; ++i) scene->actors[slot].abilities[i] = hero.abilities[i];
}
