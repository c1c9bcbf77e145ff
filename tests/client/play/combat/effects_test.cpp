/*
 * Checks the rules that turn an action into a number: damage, heals, conditions, chances and who
 * may attack whom. A typical test sets up an attacker in slot 0 and a target in slot 1, sets the
 * flags of map 1, where the local hero stands, and calls ComputeActionEffect. That returns a
 * signed change in hit points or one of the kResult codes, so amounts must stay clear of the
 * codes. Random variance hangs on a global switch, off by default here, and the tests about rolls
 * switch it on.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat_fixture.h"
#include "platform/game_random.h"
#include "play/combat/combat.h"
#include "play/play_rules.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace combat_test {
namespace {

class Effects : public CombatTest {
protected:
    // Without variance the formulas give exact numbers to compare. The switch is global, so the
    // destructor turns it on again.
    Effects() { DamageVarianceOn() = 0; }
    ~Effects() override { DamageVarianceOn() = 1; }

    Actor& Player(int slot, std::uint32_t serial, int level) {
        Actor& a = Scene().actors[slot];
        // Clears the whole slot, so conditions, abilities and points from an earlier case cannot
        // leak into the next.
        a = Actor{};
        a.state = 1;
        a.serial = std::int32_t(serial);
        a.level = level;
        a.playerKiller = 1;
        a.hitPoints = a.maxHitPoints = 100;
        a.attack = a.defence = 100;
        a.magicRatio = a.handRatio = 100;
        CopyFixedText(a.name, serial == kMe ? "Ysolde" : "Brann");
        return a;
    }
    int Spell(int id, int element, int power) {
        // Only these three fields are written; the rest of the record keeps its contents. The id
        // is returned because spells are passed as action numbers.
        SpellRecord& s = SpellTable()[id];
        s.inUse = 1;
        s.element = element;
        s.damage = power;
        return id;
    }
    // The spell that ComputeActionEffect reports back is dropped, so a test that needs it makes
    // the call itself. The message stays in text for the caller to check.
    int Effect(int action, int attacker = 0, int target = 1) {
        int spellOut = 0;
        text.clear();
        return ComputeActionEffect(action, attacker, target, 1, spellOut, text);
    }
    std::string text;
};

// attack, hand, success, attacker level, strength and wisdom, target level, stamina, defence,
// power, then the hand and spell results of a plain transcription of the formulas.
struct FormulaCase {
    int attack, hand, success, level, ability, targetLevel, stamina, defence, power;
    int handResult, spellResult;
};
// Four attackers meet four targets at three spell powers, 48 rows in all. The hand result is the
// same for the three powers of a pair, as power plays no part in it. No result is weaker than -1,
// and a spell too strong for an int stops at -2147483647: 150,030,521 at power 500 would be about
// 9 billion at 30000.
constexpr FormulaCase kFormulaGrid[] = {
    {100, 100, 100, 1, 10, 1, 0, 0, 10, -119, -12},
    {100, 100, 100, 1, 10, 1, 0, 0, 500, -119, -627},
    {100, 100, 100, 1, 10, 1, 0, 0, 30000, -119, -37630},
    {100, 100, 100, 1, 10, 50, 100, 400, 10, -12, -1},
    {100, 100, 100, 1, 10, 50, 100, 400, 500, -12, -95},
    {100, 100, 100, 1, 10, 50, 100, 400, 30000, -12, -5714},
    {100, 100, 100, 1, 10, 1000, 255, 65535, 10, -1, -1},
    {100, 100, 100, 1, 10, 1000, 255, 65535, 500, -1, -1},
    {100, 100, 100, 1, 10, 1000, 255, 65535, 30000, -1, -3},
    {100, 100, 100, 1, 10, 5, 30, 20, 10, -85, -8},
    {100, 100, 100, 1, 10, 5, 30, 20, 500, -85, -472},
    {100, 100, 100, 1, 10, 5, 30, 20, 30000, -85, -28393},
    {5000, 80, 60, 40, 200, 1, 0, 0, 10, -22301, -921},
    {5000, 80, 60, 40, 200, 1, 0, 0, 500, -22301, -46536},
    {5000, 80, 60, 40, 200, 1, 0, 0, 30000, -22301, -2792195},
    {5000, 80, 60, 40, 200, 50, 100, 400, 10, -2257, -140},
    {5000, 80, 60, 40, 200, 50, 100, 400, 500, -2257, -7066},
    {5000, 80, 60, 40, 200, 50, 100, 400, 30000, -2257, -424000},
    {5000, 80, 60, 40, 200, 1000, 255, 65535, 10, -1, -1},
    {5000, 80, 60, 40, 200, 1000, 255, 65535, 500, -1, -4},
    {5000, 80, 60, 40, 200, 1000, 255, 65535, 30000, -1, -293},
    {5000, 80, 60, 40, 200, 5, 30, 20, 10, -16061, -695},
    {5000, 80, 60, 40, 200, 5, 30, 20, 500, -16061, -35113},
    {5000, 80, 60, 40, 200, 5, 30, 20, 30000, -16061, -2106831},
    {65535, 255, 255, 1000, 255, 1, 0, 0, 10, -8829400, -2999408},
    {65535, 255, 255, 1000, 255, 1, 0, 0, 500, -8829400, -150030521},
    {65535, 255, 255, 1000, 255, 1, 0, 0, 30000, -8829400, -2147483647},
    {65535, 255, 255, 1000, 255, 50, 100, 400, 10, -893840, -455465},
    {65535, 255, 255, 1000, 255, 50, 100, 400, 500, -893840, -22782412},
    {65535, 255, 255, 1000, 255, 50, 100, 400, 30000, -893840, -1366949094},
    {65535, 255, 255, 1000, 255, 1000, 255, 65535, 10, -465, -315},
    {65535, 255, 255, 1000, 255, 1000, 255, 65535, 500, -465, -15772},
    {65535, 255, 255, 1000, 255, 1000, 255, 65535, 30000, -465, -946350},
    {65535, 255, 255, 1000, 255, 5, 30, 20, 10, -6359340, -2263182},
    {65535, 255, 255, 1000, 255, 5, 30, 20, 500, -6359340, -113204533},
    {65535, 255, 255, 1000, 255, 5, 30, 20, 30000, -6359340, -2147483647},
    {300, 50, 90, 12, 70, 1, 0, 0, 10, -351, -32},
    {300, 50, 90, 12, 70, 1, 0, 0, 500, -351, -1685},
    {300, 50, 90, 12, 70, 1, 0, 0, 30000, -351, -101210},
    {300, 50, 90, 12, 70, 50, 100, 400, 10, -35, -4},
    {300, 50, 90, 12, 70, 50, 100, 400, 500, -35, -255},
    {300, 50, 90, 12, 70, 50, 100, 400, 30000, -35, -15368},
    {300, 50, 90, 12, 70, 1000, 255, 65535, 10, -1, -1},
    {300, 50, 90, 12, 70, 1000, 255, 65535, 500, -1, -1},
    {300, 50, 90, 12, 70, 1000, 255, 65535, 30000, -1, -10},
    {300, 50, 90, 12, 70, 5, 30, 20, 10, -252, -23},
    {300, 50, 90, 12, 70, 5, 30, 20, 500, -252, -1270},
    {300, 50, 90, 12, 70, 5, 30, 20, 30000, -252, -76366},
};

TEST_F(Effects, HandAndSpellFormulasMatchTheirTranscription) {
    // Both actors carry player serials, so without this flag the attack rules could refuse the
    // blow and give 0.
    SmallTables().maps[1].flags = kMapFlagPkAnyone;
    Other();
    // Element 3 makes a damage spell. The power of 0 is a placeholder that the loop overwrites for
    // each row.
    const int spell = Spell(40, 3, 0);
    for (const FormulaCase& c : kFormulaGrid) {
        Actor& a = Player(0, kOther, c.level);
        a.attack = c.attack;
        a.handRatio = c.hand;
        a.magicRatio = c.success;
        // Strength and wisdom get the same value, so one column of the table serves both the hand
        // and the spell formula.
        a.abilities[0] = a.abilities[1] = c.ability;
        Actor& t = Player(1, kMe, c.targetLevel);
        t.abilities[2] = c.stamina;
        t.defence = c.defence;
        SpellTable()[spell].damage = c.power;
        EXPECT_EQ(Effect(kActionHand), c.handResult) << c.attack << "/" << c.level << " on " << c.targetLevel;
        EXPECT_EQ(Effect(spell), c.spellResult) << c.attack << "/" << c.level << " power " << c.power;
    }
}

TEST_F(Effects, ClampKeepsCodesAndBounds) {
    // Values below -32760 rise to it. At the top, anything up to 32767 passes unchanged, and only
    // larger values fall to 32000, so 32768 ends up lower than 32767 does.
    const int cases[][2] = {{-40000, -32760}, {-32760, -32760}, {40000, 32000}, {32768, 32000},
                            {32759, 32759},   {32767, 32767},   {-5, -5},       {0, 0}};
    for (const auto& c : cases) {
        int v = c[0];
        ClampEffect(v);
        EXPECT_EQ(v, c[1]) << c[0];
    }
}

TEST_F(Effects, WeakHitsStillTakeOneAndThePkRuleRefuses) {
    Actor& a = Player(0, kOther, 1);
    // Attack 1 against level 100 and defence 65535 would round to nothing, yet a blow that is
    // allowed takes 1.
    a.attack = 1;
    Actor& t = Player(1, kMe, 100);
    t.defence = 65535;
    SmallTables().maps[1].flags = kMapFlagPkAnyone;
    Other();
    EXPECT_EQ(Effect(kActionHand), -1);
    SmallTables().maps[1].flags = kMapFlagNoPk;
    EXPECT_EQ(Effect(kActionHand), 0);
    // The map allows the fight again below, so the 0 comes from the target's state alone.
    t.state = 2;
    SmallTables().maps[1].flags = kMapFlagPkAnyone;
    EXPECT_EQ(Effect(kActionHand), 0) << "a dead or ghost target";
}

TEST_F(Effects, BulliesCannotAttackLowPlayers) {
    struct Case {
        int attacker, target;
        bool attackerPk, targetPk, struck;
        std::uint32_t flags;
        bool allowed;
    } cases[] = {
        {40, 29, true, true, false, 0, false},  {40, 30, true, true, false, 0, true},
        {39, 29, true, true, false, 0, true},   {40, 29, true, true, true, 0, true},
        {40, 29, true, true, false, 4, true},   {40, 29, true, false, false, 0, false},
        {10, 10, false, true, false, 0, false}, {10, 10, false, false, false, 4, true},
        {10, 10, true, true, false, 8, false},
    };
    for (const Case& c : cases) {
        Actor& a = Player(0, kOther, c.attacker);
        a.playerKiller = c.attackerPk;
        Actor& t = Player(1, kMe, c.target);
        t.playerKiller = c.targetPk;
        t.struckPlayerKiller = c.struck;
        SmallTables().maps[1].flags = c.flags;
        // CanAttack takes the target first and the attacker second.
        EXPECT_EQ(CanAttack(t, a), c.allowed) << c.attacker << " on " << c.target << " flags " << c.flags;
    }
    // The map still has flag 8 from the last case, which refused two players, yet the monster may
    // be attacked: that flag does not cover monsters.
    Actor& monster = Scene().actors[2];
    monster.serial = kMonsterSerial;
    EXPECT_TRUE(CanAttack(monster, Scene().actors[0]));
    monster.serial = kScriptActorSerial;
    EXPECT_FALSE(CanAttack(monster, Scene().actors[0])) << "props take no part";
}

TEST_F(Effects, FriendlySpellsHealAndRaise) {
    Player(0, kMe, 10);
    Actor& t = Player(1, kOther, 10);
    t.hitPoints = 40;
    // Element 0 makes a friendly spell. A positive power heals, and -1 is the code for raising the
    // dead.
    const int heal = Spell(41, 0, 500);
    const int raise = Spell(42, 0, -1);
    EXPECT_EQ(Effect(heal), 60) << "no more than the room left";
    // The room is still 60, but a poisoned target gets back only 2.
    t.conditions[2] = 1;  // poisoned
    EXPECT_EQ(Effect(heal), 2);
    t.conditions[2] = 0;
    t.maxHitPoints = 100000;
    t.hitPoints = 0;
    // Neither the power of 60000 nor the room of 100000 limits this heal, so the cap is what
    // shows.
    SpellTable()[heal].damage = 60000;
    EXPECT_EQ(Effect(heal), kHealCap) << "a heal never reads as a result code";
    EXPECT_EQ(Effect(raise), 1) << "resurrection brings back exactly 1 HP";
    SmallTables().maps[1].flags = kMapFlagWeakHeals;
    EXPECT_EQ(Effect(raise), kResultSpellFailed);
    // The attacker stays at 0 hit points for the rest of the test. The gifts below still go
    // through, so only the heal asks for a living actor.
    Scene().actors[0].hitPoints = 0;
    EXPECT_EQ(Effect(heal), 0) << "the dead heal no one";
    EXPECT_EQ(Effect(kActionGold), kResultGoldGiven);
    // The same action gives a different code when attacker and target are one slot.
    EXPECT_EQ(Effect(kActionItem, 0, 0), kResultItemUsedOnSelf);
    EXPECT_EQ(Effect(kActionItem), kResultItemGiven);
    EXPECT_EQ(Effect(kActionTrophies), kResultTrophiesGiven);
    EXPECT_EQ(Effect(kActionGold, 0, 200), 0) << "an invalid slot";
}

TEST_F(Effects, ConditionsHoldCountAndEnd) {
    Actor& a = Player(0, kMe, 10);
    Actor& t = Player(1, kOther, 10);
    t.abilities[0] = 120;
    // Code 20 lowers strength and 120, which is 100 more, raises it. Two lowerings and one raise
    // leave one lowering, which halves 120 to 60.
    ApplyConditionCode(t, 20, &a);
    ApplyConditionCode(t, 20, &a);
    ApplyConditionCode(t, 120, &a);
    EXPECT_EQ(Ability(t, kAbilityStrength), 60) << "two lowerings and a raise halve";
    // With these, four raises stand against two lowerings. The two left over triple the value: 120
    // gives 360, held at 255, and 50 gives 150.
    ApplyConditionCode(t, 120, &a);
    ApplyConditionCode(t, 120, &a);
    ApplyConditionCode(t, 120, &a);
    EXPECT_EQ(Ability(t, kAbilityStrength), 255) << "tripled, at most 255";
    t.abilities[0] = 50;
    EXPECT_EQ(Ability(t, kAbilityStrength), 150);

    ApplyConditionCode(t, 2, &a);  // poison lasts until cured
    ApplyConditionCode(t, 7, &a);  // sleep ends on damage
    ApplyConditionCode(t, 4, &a);  // stun lasts 6 ticks
    ConditionCounts counts = CountConditionKinds(t);
    EXPECT_EQ(counts.poison, 1);
    // Sleep and stun both stop an actor from acting; poison does not.
    EXPECT_EQ(counts.cannotAct, 2);
    // Passing true stands for damage taken. It ends the sleep but does not count the stun down,
    // which still has 6 and needs the six plain ticks below.
    TickConditions(t, true);
    EXPECT_EQ(HasCondition(t, -7), 0);
    EXPECT_EQ(HasCondition(t, -4), 6);
    for (int i = 0; i < 6; ++i) TickConditions(t, false);
    EXPECT_EQ(HasCondition(t, -4), 0);
    EXPECT_GT(HasCondition(t, kCondPoison), 0) << "no tick ends poison";
    // Conditions are applied by positive code but looked up and cured by the negative one, as
    // spell powers give them.
    CureCondition(t, -2);
    EXPECT_EQ(HasCondition(t, kCondPoison), 0);
    ApplyConditionCode(t, 9, &a);
    // Charm also records whose it is, by the serial of the actor passed in.
    EXPECT_EQ(t.charmer, std::int32_t(kMe));
    ApplyConditionCode(t, 109, &a);
    EXPECT_EQ(HasCondition(t, kCondCharm), 0) << "a cure row clears";
    // -132 finds the last row. A code without a row gives -1, and HasCondition answers 0 for one
    // instead of failing.
    EXPECT_EQ(FindConditionRow(-132), kConditionRows - 1);
    EXPECT_EQ(FindConditionRow(-12), -1);
    EXPECT_EQ(HasCondition(t, -40), 0);
}

TEST_F(Effects, ConditionSpellsRollTheirChances) {
    DamageVarianceOn() = 1;
    Player(0, kMe, 30);
    Actor& t = Player(1, kOther, 1);
    // Replacing the serial turns the second player into a monster, and monsterId 5 then needs a
    // table entry in use.
    t.serial = kMonsterSerial;
    t.monsterId = 5;
    MonsterTable()[5].inUse = 1;
    const int poison = Spell(43, 0, -2);
    int spellOut = 0;
    int infected = 0;
    for (int i = 0; i < 50; ++i) {
        spellOut = 0;
        // The call is made directly because the test also checks which spell comes back in
        // spellOut.
        if (ComputeActionEffect(poison, 0, 1, 1, spellOut, text) == kResultInfected) ++infected;
    }
    // The levels are 30 and 1, so the chance is 54 x 3 = 162 percent and none of the 50 rolls can
    // fail.
    EXPECT_EQ(infected, 50) << "(29 + 25) x 3 is above 100";
    EXPECT_EQ(spellOut, poison);
    EXPECT_EQ(text, "Poisoned!");
    SmallTables().maps[1].flags = kMapFlagNoConditions;
    EXPECT_EQ(Effect(poison), kResultSpellFailed);
    EXPECT_EQ(text, "Spell Failed!");

    const int tame = Spell(44, 0, -10);
    // The flag that stops conditions is cleared first, so the failure below comes from the missing
    // charm and not from the map.
    SmallTables().maps[1].flags = 0;
    EXPECT_EQ(Effect(tame), kResultSpellFailed) << "only a charmed monster";
    t.conditions[9] = 5;
    int tamed = 0;
    for (int i = 0; i < 200; ++i)
        if (Effect(tame) == kResultInfected) ++tamed;
    // 29 x 5 gives the 145 percent, so the 200 rolls must succeed until the monster's own flag
    // forbids it.
    EXPECT_EQ(tamed, 200) << "29 levels above: 145 %";
    MonsterTable()[5].flags = 1;
    EXPECT_EQ(Effect(tame), kResultSpellFailed) << "untameable";
}

TEST_F(Effects, AFailedDamageSpellSaysSo) {
    DamageVarianceOn() = 1;
    Actor& a = Player(0, kMe, 30);
    a.magicRatio = 1;  // an even chance
    Actor& t = Player(1, kOther, 1);
    t.serial = kMonsterSerial;
    t.monsterId = 5;
    MonsterTable()[5].inUse = 1;
    const int bolt = Spell(45, 3, 30000);
    int failed = 0;
    // At an even chance, 40 casts with no failure are next to impossible, and the fixture's fixed
    // seed makes every run roll the same. Hits are skipped, as only a failure's message is
    // checked.
    for (int i = 0; i < 40; ++i) {
        const int result = Effect(bolt);
        if (result != kResultSpellFailed) continue;
        ++failed;
        EXPECT_EQ(text, "Spell Failed!");
    }
    EXPECT_GT(failed, 0);
}

TEST_F(Effects, VarianceStaysNearAndCriticalsDouble) {
    DamageVarianceOn() = 1;
    int criticals = 0;
    for (int i = 0; i < 2000; ++i) {
        // The value is changed in place, so each round starts from a fresh 1000. An ordinary
        // result lands from 900 up to but not including 1100, while a critical is exactly 1800
        // with no spread.
        int v = 1000;
        bool critical = false;
        ApplyDamageVariance(v, critical, true, 2);
        if (critical) {
            ++criticals;
            EXPECT_EQ(v, 1800);
        } else {
            EXPECT_GE(v, 900);
            EXPECT_LT(v, 1100);
        }
    }
    // About half of the 2000 rolls should be critical, so the bounds leave 200 either way.
    EXPECT_GT(criticals, 800);
    EXPECT_LT(criticals, 1200);
    EXPECT_EQ(SuccessChancePercent(5, 0), 50);
    EXPECT_EQ(SuccessChancePercent(50, 0), 75);
    // 200 reaches the ceiling of 100 percent.
    EXPECT_EQ(SuccessChancePercent(200, 0), 100);
}

TEST_F(Effects, AddClampedReportsRevivalsAndDeaths) {
    int hp = 0;
    // At 0 hit points a plain gain of 5 changes nothing, while a gain of exactly 1, the amount a
    // resurrection gives, revives. The last argument lets any gain revive, so 50 fills up to the
    // maximum of 10. The return is 1 for a revival, -1 for a death and 0 for neither.
    EXPECT_EQ(AddClamped(hp, 5, 10, false), 0);
    EXPECT_EQ(hp, 0);
    EXPECT_EQ(AddClamped(hp, 1, 10, false), 1);
    EXPECT_EQ(AddClamped(hp, -20, 10, false), -1);
    EXPECT_EQ(hp, 0);
    EXPECT_EQ(AddClamped(hp, 50, 10, true), 1);
    EXPECT_EQ(hp, 10);
    std::string power;
    EXPECT_EQ(DescribeSpellPower(power, -202, true), -202);
    EXPECT_EQ(power, "Summons Random/all");
    // The text is replaced and not added to, so the summon description is gone.
    DescribeSpellPower(power, 45, false);
    EXPECT_EQ(power, "45");
    EXPECT_TRUE(IsSummonPower(-300));
    // -202 is described as a summon above, but -204 is not one and -300 is again, so the summon
    // codes do not form one unbroken range.
    EXPECT_FALSE(IsSummonPower(-204));
}

}  // namespace
}  // namespace combat_test
