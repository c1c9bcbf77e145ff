/*
 * Decides who stands on which side in a fight, who may be targeted, and whether attacks, spells or
 * fear take hold. TeamOf gives each actor a team number, IsAlly and IsEnemy compare those numbers
 * and a named foe, and CanTarget adds the map's rules for pets. PickRandomTarget builds on
 * CanTarget, and IsAreaTarget on IsAlly. Actors are read from the scene block; apart from
 * TickAllActorConditions, nothing here writes to it.
 */
#include "play/combat/fight_rules.h"

#include <algorithm>
#include <vector>

#include "platform/game_random.h"
#include "play/combat/action_effect.h"
#include "play/combat/conditions.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/game_tables.h"
#include "world/world_config.h"

namespace {

constexpr std::uint32_t kMapFlagPetsFightPets = 1;
constexpr std::uint32_t kMapFlagPetsBite = 2;
constexpr int kElementsAround = 8;
constexpr int kPercent = 100;

bool IsProp(const Actor& a) {
    return a.serial == kScriptActorSerial;
}
bool IsPet(const Actor& a) {
    return a.serial == kMonsterSerial && a.ownerSerial != 0;
}
bool IsPlayer(const Actor& a) {
    return a.serial > 0;
}
// Requires a living actor whose state is at least 1 but not 2; both target pickers below start
// from this test.
bool Candidate(const Actor& a) {
    return a.state >= 1 && a.state != 2 && a.serial >= kMonsterSerial && a.hitPoints >= 1;
}
bool MapFlag(std::uint32_t flag) {
    return GetCurrentMapFlags(flag) != 0;
}

}  // namespace

// Charm outranks ownership, so a charmed pet fights for its charmer. A pet's team is its
// ownerSerial as it stands; the party leader counts only for actors that aren't monsters.
int TeamOf(const Actor& actor) {
    if (IsProp(actor)) return kTeamProp;
    if (actor.serial == kMonsterSerial) {
        if (HasCondition(actor, kCondCharm) > 0 && actor.charmer != 0) return actor.charmer;
        return actor.ownerSerial != 0 ? actor.ownerSerial : kTeamMonsters;
    }
    return actor.partyLeader != 0 ? actor.partyLeader : actor.serial;
}

// The order of arguments matters: only b's named foe is looked at, and it breaks an alliance even
// inside one team.
bool IsAlly(const Actor& a, const Actor& b) {
    return TeamOf(a) == TeamOf(b) && b.foeSerial != std::uint32_t(a.serial);
}

// Also one-sided. If b names a foe, that actor is its sole enemy, even on the same team; without
// one, anyone from another team is an enemy except props.
bool IsEnemy(const Actor& a, const Actor& b) {
    if (b.foeSerial != 0 && std::uint32_t(a.serial) == b.foeSerial) return true;
    if (TeamOf(a) == TeamOf(b) || IsProp(a)) return false;
    return b.foeSerial == 0;
}

// The enemy and ally outputs are filled in even when the result is false. A mode that is neither
// ally nor enemy accepts every candidate but props.
bool CanTarget(const Actor& candidate, const Actor& actor, int mode, bool& enemy, bool& ally) {
    enemy = IsEnemy(candidate, actor);
    ally = IsAlly(candidate, actor);
    const bool teamsDiffer = TeamOf(candidate) != TeamOf(actor);
    if (IsPet(candidate) && IsPet(actor) && teamsDiffer) {
        // Pets of different teams are never allies; either pet flag on the map makes them enemies.
        enemy = MapFlag(kMapFlagPetsFightPets | kMapFlagPetsBite);
        ally = false;
    } else if ((IsPet(candidate) && IsPlayer(actor)) || (IsPlayer(candidate) && IsPet(actor))) {
        const Actor& pet = IsPet(candidate) ? candidate : actor;
        const Actor& player = IsPet(candidate) ? actor : candidate;
        // The same test serves a pet attacking a player and a player attacking a pet. Every
        // condition must hold, and the pet's own owner is always exempt.
        const bool bites = MapFlag(kMapFlagPetsBite) && player.serial != pet.ownerSerial &&
                           !MapFlag(kMapFlagPetsFightPets) && teamsDiffer && !MapFlag(kMapFlagNoPk) &&
                           (player.playerKiller || MapFlag(kMapFlagPkAnyone)) &&
                           TheWorldConfig().petsCanBitePeople;
        if (bites) {
            enemy = true;
            // Different teams without permission to bite are neither enemies nor allies, so both
            // of those modes refuse them. On the same team the earlier answers stand.
            ally = false;
        } else if (teamsDiffer) {
            enemy = ally = false;
        }
    }
    if (mode == kTargetAlly) return ally;
    if (mode == kTargetEnemy) return enemy;
    return !IsProp(candidate);
}

bool IsAreaTarget(const Actor& candidate, const Actor& target, const Actor& attacker) {
    if (!Candidate(candidate) || !IsAlly(candidate, target)) return false;
    // Compares addresses, so the caller must pass the scene's own actors, not copies. The attacker
    // is hit by its own area spell only if the element's low byte is 0, the kind for which
    // ResistCheck returns the damage unsigned by a minus.
    if (&candidate != &attacker) return true;
    const SpellRecord* spells = SpellTable();
    const int action = attacker.action;
    return spells && action > 0 && action < kSpellCount && (spells[action].element & 0xFF) == 0;
}

bool IsGroupSpell(const SpellRecord& spell) {
    return spell.highLevel != 0;
}

// Returns 0 while both sides have someone alive. Otherwise it is the survivors' count, positive
// for players and negative for monsters: 3 players alone give 3, 2 monsters alone give -2. It is
// also 1 when nobody is left.
int CountFightSides() {
    const SceneBlock* scene = PacketScene();
    if (scene == nullptr) return 1;
    int players = 0, monsters = 0;
    for (const Actor& a : scene->actors) {
        if (a.state < 1 || a.hitPoints < 1 || a.serial < kMonsterSerial) continue;
        // Owned pets count with the players, unless their owner is kOwnerOwnSide.
        const bool monsterSide =
            a.serial == kMonsterSerial && (a.ownerSerial == 0 || a.ownerSerial == kOwnerOwnSide);
        ++(monsterSide ? monsters : players);
    }
    if (players > 0 && monsters > 0) return 0;
    return players == monsters ? 1 : players - monsters;
}

int TickAllActorConditions() {
    SceneBlock* scene = PacketScene();
    if (scene == nullptr) return 0;
    int total = 0;
    for (Actor& a : scene->actors) {
        if (a.state < 1 || IsProp(a) || a.hitPoints <= 0) continue;
        TickConditions(a, false);
        // Counted after the tick, so conditions that have just ended aren't included.
        total += CountConditionKinds(a).held;
    }
    return total;
}

// Returns a scene slot, or -1 if nobody fits. In ally mode the actor can draw itself.
int PickRandomTarget(const Actor& actor, int mode, bool withPets) {
    const SceneBlock* scene = PacketScene();
    if (scene == nullptr) return -1;
    std::vector<int> counted;
    for (int i = 0; i < kSceneActors; ++i) {
        const Actor& c = scene->actors[i];
        if (!Candidate(c)) continue;
        // A pet and an actor on its own side always qualify for each other, past both the mode and
        // withPets.
        const bool sideOfItsOwn = (IsPet(actor) && c.ownerSerial == kOwnerOwnSide) ||
                                  (actor.ownerSerial == kOwnerOwnSide && IsPet(c));
        bool enemy = false, ally = false;
        if (sideOfItsOwn || (CanTarget(c, actor, mode, enemy, ally) && (withPets || c.ownerSerial == 0)))
            counted.push_back(i);
    }
    if (counted.empty()) return -1;
    // Dividing by 16 leaves the generator's lowest four bits out of the choice.
    return counted[std::size_t(platform::GameRand().Next() / 16) % counted.size()];
}

// The sign carries the meaning: below 0 harms, above 0 is a spell of element 0, and 0 means
// resisted. A hand attack that lands gives -1; bad slots, actions or spells give 1.
int ResistCheck(int attackerSlot, int action, int targetSlot, int) {
    const Actor* a = SceneActor(attackerSlot);
    const Actor* t = SceneActor(targetSlot);
    const SpellRecord* spells = SpellTable();
    if (a == nullptr || t == nullptr || action < 0 || action >= kSpellCount) return 1;
    const SpellRecord* spell = action > 0 && spells ? &spells[action] : nullptr;
    if (action > 0 && (spell == nullptr || !spell->inUse)) return 1;
    const int resistance = Ability(*t, kAbilityAgility) - Ability(*a, kAbilityDexterity);
    bool resisted = false;
    // The chance is the target's agility less the attacker's dexterity, in percent up to
    // kResistMostPercent: 60 against 35 gives 25. A set closeFlag rules resistance out.
    if (resistance > 0 && !a->closeFlag)
        resisted = platform::GameRand().Next() % kPercent < std::min(resistance, kResistMostPercent);
    // Must come before the spell is read, because action 0 leaves the pointer null.
    if (action == kActionHand) return resisted ? 0 : -1;
    if ((spell->element & 0xFF) == 0) return spell->damage;
    // A group spell ignores the resist result and returns its full damage.
    if (resisted && !IsGroupSpell(*spell)) return 0;
    return -spell->damage;
}

bool CanMonsterCastSpell(int spellElement, int spellLevel, int casterElement, int casterWisdom,
                         bool ownElementOnly) {
    if (ownElementOnly) return spellElement == casterElement && casterWisdom / 8 >= spellLevel;
    if (spellElement >= kElementsAround) return false;
    const int element = spellElement < 0 ? 1 : spellElement;
    // Elements form a ring of 8, and the shorter way round counts. Spell element 7 and caster
    // element 1 are 6 apart, which becomes 2. Adding 8 mends the negative remainder of a caster
    // with the higher number.
    int distance = ((element - casterElement) % kElementsAround + kElementsAround) % kElementsAround;
    if (distance > kElementsAround / 2) distance = kElementsAround - distance;
    // Wisdom must cover the distance and then the level: at distance 2, wisdom 80 just reaches (80
    // / 40) and allows levels up to 3 (80 / 24).
    return casterWisdom / 40 >= distance && casterWisdom / (distance * 8 + 8) >= spellLevel;
}

// Returns the slot of the player the monster fears, or -1. Each player far enough above it gets a
// separate draw, in slot order, so several of them raise the odds of flight.
int CheckMonsterFear(const Actor& monster) {
    const MonsterRecord* monsters = MonsterTable();
    const SceneBlock* scene = PacketScene();
    if (scene == nullptr || monster.ownerSerial != 0) return -1;
    if (monsters && monster.monsterId >= 0 && monster.monsterId < kMonsterCount &&
        (monsters[monster.monsterId].flags & kMonsterFlagNeverFlees))
        return -1;
    for (int i = 0; i < kSceneActors; ++i) {
        const Actor& p = scene->actors[i];
        if (p.state < 1 || p.serial < 1 || p.hitPoints < 1) continue;
        const int gap = p.level - monster.level;
        if (gap <= kFearLevelGap) continue;
        // One percent per five levels: a gap of 150 gives 30. The branch below needs a gap of at
        // least 255 and adds the percentage of hit points lost, so 60 at three quarters health
        // becomes 85.
        int chance = gap * 100 / 500;
        // Kept as it stands: the wise and wounded rarely reach this branch.
        if (chance >= 51 && Ability(monster, kAbilityWisdom) > 100 && monster.maxHitPoints >= 1)
            chance = chance - monster.hitPoints * 100 / monster.maxHitPoints + 100;
        if ((platform::GameRand().Next() / 256) % kPercent < chance) return i;
    }
    return -1;
}
