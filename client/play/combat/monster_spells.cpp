/*
 * Chooses spells for monsters and pets from the spell table. PickMonsterSpell first looks for a
 * heal some teammate needs, then scans the rest for the heaviest damage spell and one special
 * spell, and lets wisdom decide between them and a hand attack. PickMonsterSummonSpell draws at
 * random among the summoning spells that suit a random target. Both filter through Castable, and a
 * chosen heal also writes the caster's actionTarget.
 */
#include "play/combat/monster_spells.h"

#include <vector>

#include "platform/game_random.h"
#include "play/combat/action_effect.h"
#include "play/combat/fight_rules.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/game_tables.h"

namespace {

// Wisdom is compared with a draw below these numbers. Wisdom 100 wins against 500 about one time
// in five, and wisdom of 500 or more wins every time.
constexpr int kWisdomHeaviest = 500;
constexpr int kWisdomSpecial = 1000;
constexpr int kWisdomSpecialSwap = 3000;
constexpr int kElementWeightBase = 500;
constexpr int kPlayerSideWeight = 100;

bool Castable(const Actor& m, const SpellRecord& s, int wisdom) {
    return s.inUse && !(s.flags & kSpellFlagNotForMonsters) && s.mpCost <= m.magicPoints &&
           CanMonsterCastSpell(s.element, s.level, m.element, wisdom,
                               (MonsterFlags(m) & kMonsterFlagOwnElement) != 0);
}

// A monster without an owner or with the own side marker. Pets of players fail this test and are
// weighed like players.
bool MonsterSide(const Actor& a) {
    return a.serial == kMonsterSerial && (a.ownerSerial == 0 || a.ownerSerial == kOwnerOwnSide);
}

bool HealFits(const Actor& a, int power, bool targetGiven) {
    // Resurrection has its own rule and is tested before the sign of the power: it needs a player
    // with no hit points left.
    if (power == kPowerResurrect) return a.hitPoints < 1 && a.serial > 0;
    if (power <= 0 || a.hitPoints <= 0) return false;
    // Without a named target, an actor above half its hit points is passed over.
    if (!targetGiven && a.hitPoints > a.maxHitPoints / 2) return false;
    // A heal may be at most four times the missing hit points, so little is wasted: at 90 of 100,
    // a heal of 40 fits and one of 41 does not. The 64-bit arithmetic keeps the product from
    // overflowing.
    return std::int64_t(power) <= (std::int64_t(a.maxHitPoints) - a.hitPoints) * 4;
}

}  // namespace

int MonsterFlags(const Actor& monster) {
    const MonsterRecord* monsters = MonsterTable();
    if (monsters == nullptr || monster.monsterId < 0 || monster.monsterId >= kMonsterCount) return 0;
    return monsters[monster.monsterId].flags;
}

int PickMonsterSpell(Actor& monster, int mode, int target) {
    const SpellRecord* spells = SpellTable();
    SceneBlock* scene = PacketScene();
    // The failure values match the normal ones: -1 for no heal in mode 1, otherwise 0 for a hand
    // attack.
    if (spells == nullptr || scene == nullptr) return mode == 1 ? -1 : 0;
    const int wisdom = Ability(monster, kAbilityWisdom);
    const int team = TeamOf(monster);
    const bool targetGiven = target >= 0 && target < kSceneActors;
    if ((monster.element & 0xFF) == 0) {
        // Only casters of element 0 get here. Ids run downwards, so the highest id that fits
        // somebody wins, on the lowest slot it fits. With a target given, the inner loop covers
        // that one slot.
        for (int id = kSpellCount - 1; id >= 1; --id) {
            const SpellRecord& s = spells[id];
            if (IsGroupSpell(s) || (s.element & 0xFF) != 0 || IsSummonPower(s.damage) ||
                !Castable(monster, s, wisdom))
                continue;
            for (int slot = targetGiven ? target : 0; slot < (targetGiven ? target + 1 : kSceneActors);
                 ++slot) {
                const Actor& a = scene->actors[slot];
                if (a.state < 1 || a.state == 2 || TeamOf(a) != team || !HealFits(a, s.damage, targetGiven))
                    continue;
                monster.actionTarget = slot;
                return id;
            }
        }
    }
    if (mode == 1) return -1;
    auto& random = platform::GameRand();
    const bool mayDraw = MonsterFlags(monster) & kMonsterFlagSummons;
    // With no target given, spells are weighed against the target the caster already has.
    const Actor* aim = SceneActor(targetGiven ? target : monster.actionTarget);
    int special = 0, heaviest = 0;
    long long heaviestWeight = 0;
    // The random start decides ties: the first of several equally heavy spells met in the scan
    // stays.
    const int first = random.Next() % kSpellCount;
    for (int k = 0; k < kSpellCount; ++k) {
        const int id = (first + k) % kSpellCount;
        const SpellRecord& s = spells[id];
        if (id == 0 || (s.element & 0xFF) == 0 || !Castable(monster, s, wisdom)) continue;
        // Summoning needs the table flag and a caster without an owner, so pets are kept from it
        // here.
        if (IsSummonPower(s.damage) && (!mayDraw || monster.ownerSerial != 0)) continue;
        if (s.damage < 0) {
            // The first special is taken at once. Later ones replace it with a chance of wisdom in
            // 3000, and no number is drawn for the first.
            if (special == 0 || random.Next() % kWisdomSpecialSwap < wisdom) special = id;
            continue;
        }
        long long weight = 0;
        if (aim && !MonsterSide(*aim))
            weight = (long long)s.damage * kPlayerSideWeight;
        else if (aim)
            weight = (long long)s.damage *
                     (kElementWeightBase - GetElementDamagePercent(s.element & 0xFF, aim->element));
        // The test for 0 admits the first spell even at weight 0, which is what all get when there
        // is no target.
        if (heaviest == 0 || weight > heaviestWeight) {
            heaviest = id;
            heaviestWeight = weight;
        }
    }
    // Two separate draws. Wisdom 250 gives the heaviest spell half the time, the special in a
    // quarter of the rest, and otherwise the hand attack. Either pick may itself be 0 when nothing
    // was castable.
    if (random.Next() % kWisdomHeaviest < wisdom) return heaviest;
    if (random.Next() % kWisdomSpecial < wisdom) return special;
    return 0;
}

int PickMonsterSummonSpell(int slot, const Actor& monster, int& target) {
    const SpellRecord* spells = SpellTable();
    // The target is written before the early returns, so the caller receives one even when the
    // result is 0.
    target = PickRandomTarget(monster, kTargetAnyone, true);
    const Actor* aim = SceneActor(target);
    if (spells == nullptr) return 0;
    const bool friendly = aim && (target == slot || TeamOf(*aim) == TeamOf(monster));
    const int wisdom = Ability(monster, kAbilityWisdom);
    std::vector<int> fitting;
    for (int id = 1; id < kSpellCount; ++id) {
        const SpellRecord& s = spells[id];
        if (!IsSummonPower(s.damage) || s.damage == kPowerSummonItem || !Castable(monster, s, wisdom))
            continue;
        // These two powers suit whatever target was drawn. Other summoning powers need a target on
        // the caster's own team, or the caster itself.
        const bool always = s.damage == kPowerSummonMonster || s.damage == kPowerSummonRandom;
        if (always || friendly) fitting.push_back(id);
    }
    if (fitting.empty()) return 0;
    return fitting[std::size_t(platform::GameRand().Next()) % fitting.size()];
}
