/*
 * Checks how a monster picks its spell from the shared spell table. Tests fill actor slots with
 * Monster and table entries with Spell, then call the pickers and read the returned spell id and,
 * for healing, the target written into the actor.
 */
#include "play/combat/monster_spells.h"

#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "play/combat/combat.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace combat_test {
namespace {

class MonsterSpells : public CombatTest {
protected:
    Actor& Monster(int slot, int wisdom) {
        Actor& a = Scene().actors[slot];
        a = Actor{};
        a.state = 1;
        a.serial = kMonsterSerial;
        a.hitPoints = a.maxHitPoints = 100;
        a.magicPoints = 50;
        a.abilities[1] = wisdom;
        a.actionTarget = -1;
        CopyFixedText(a.name, "Shaman");
        return a;
    }
    void Spell(int id, int element, int power, int mp) {
        SpellRecord& s = SpellTable()[id];
        s.inUse = 1;
        s.element = element;
        s.damage = power;
        s.mpCost = mp;
    }
};

TEST_F(MonsterSpells, HealersTendTheirWoundedFirst) {
    Actor& shaman = Monster(0, 40);
    Actor& hurt = Monster(1, 0);
    Spell(10, 0, 60, 5);
    EXPECT_EQ(PickMonsterSpell(shaman, 1, -1), -1) << "nobody below half";
    hurt.hitPoints = 40;
    EXPECT_EQ(PickMonsterSpell(shaman, 1, -1), 10);
    EXPECT_EQ(shaman.actionTarget, 1);
    // 80 is more than the 50 magic points Monster gives. The cost goes back to 5 below, so the
    // flag alone rules the spell out in the last check.
    SpellTable()[10].mpCost = 80;
    EXPECT_EQ(PickMonsterSpell(shaman, 1, -1), -1) << "too dear";
    SpellTable()[10].mpCost = 5;
    SpellTable()[10].flags = kSpellFlagNotForMonsters;
    EXPECT_EQ(PickMonsterSpell(shaman, 1, -1), -1);
}

TEST_F(MonsterSpells, WisdomChoosesBetweenHandsAndSpells) {
    Actor& fool = Monster(0, 0);
    fool.element = 1;
    Spell(20, 1, 30, 5);
    Spell(21, 1, 90, 5);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(PickMonsterSpell(fool, 0, -1), 0) << "wisdom 0 always strikes by hand";
    Actor& sage = Monster(1, 255);
    sage.element = 1;
    Actor& hero = Scene().actors[2];
    hero.state = 1;
    hero.serial = std::int32_t(kMe);
    // The spell of power 30 already exceeds these 10 hit points, yet the one of power 90 must
    // still be chosen more than 40 times in 100.
    hero.hitPoints = 10;
    int heaviest = 0;
    for (int i = 0; i < 100; ++i)
        if (PickMonsterSpell(sage, 0, 2) == 21) ++heaviest;
    EXPECT_GT(heaviest, 40) << "the heavier spell wins against a player";
    int target = -1;
    EXPECT_EQ(PickMonsterSummonSpell(1, sage, target), 0) << "no summoning spell known";
    // The power value marks a summoning spell: 20 and 21 share the element but were passed over,
    // giving 0.
    Spell(22, 1, kPowerSummonRandom, 5);
    EXPECT_EQ(PickMonsterSummonSpell(1, sage, target), 22);
}

}  // namespace
}  // namespace combat_test
