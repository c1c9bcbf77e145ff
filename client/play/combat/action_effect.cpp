/*
 * Works out what an action by one actor does to another and returns it as a single number:
 * negative for damage, positive for healing, or a result code. ComputeActionEffect settles gifts
 * first, then picks a hand attack, summon, condition, damage or friendly spell from the action and
 * the spell's power. Both damage paths end in FinishDamage, which rolls the variance and applies
 * the PK rule. The number is returned, not applied to the target's hit points, though some actor
 * fields are refreshed on the way. Rolls share the game's random generator, so adding or moving a
 * draw changes later results.
 */
#include "play/combat/action_effect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/trace_log.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/types.h"
#include "play/combat/conditions.h"
#include "play/combat/progression.h"
#include "play/play_rules.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/server_rules.h"
#include "session/session_services.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/world_config.h"

namespace {

constexpr int kMaxCell = 65535;
constexpr int kSkillScale = 10000;
constexpr double kSkillShown = 0.001;
constexpr double kSkillBase = 1.1892;
constexpr double kSkillThreshold = 5.0;
constexpr int kPercent = 100;
constexpr std::uint32_t kMonsterRampMs = 8000;
constexpr int kWeaponKindOffset = 11;
constexpr int kResistDivisor = 400;
constexpr int kSuccessSkillMax = 50;
constexpr int kWeakHealAmount = 2;
constexpr int kMaxAbility = 255;
constexpr int kTameCounter = 10;
constexpr int kCharmCounter = 9;
constexpr int kRefused = -1000000;  // the map or the PK rule forbids it: no roll
constexpr char kSpellFailedText[] = "Spell Failed!";
constexpr platform::Colour kCriticalColour = platform::Rgb(255, 255, 0);
constexpr platform::Colour kMessageColour = platform::Rgb(255, 80, 80);
// Equipment slots that EquipmentElementResist adds up; the weapon is taken from the actor instead.
constexpr int kResistSlots[] = {0, 1, 10, 11, 12, 13};

// Game messages.
constexpr int kMsgUntameable = 10;
constexpr int kMsgNotHere = 11;
constexpr int kMsgNoDebuffs = 12;
constexpr int kMsgNotOnPlayers = 13;
constexpr int kMsgNoChance = 14;
constexpr int kMsgPkNoResurrect = 15;
constexpr int kMsgNoResurrect = 16;
constexpr int kMsgSpellFailed = 17;
constexpr int kMsgAttackCritical = 73;
constexpr int kMsgSpellCritical = 74;
constexpr int kMsgCriticalSound = 91;

using I64 = std::int64_t;

// The formulas run in 64 bits; this brings a result back to int by saturating instead of wrapping.
int Clamp32(I64 v) {
    return int(std::clamp<I64>(v, INT32_MIN, INT32_MAX));
}
// Guards divisors against zero and keeps a base from vanishing in integer division.
I64 AtLeast1(I64 v) {
    return v < 1 ? 1 : v;
}
bool IsPlayer(const Actor& a) {
    return a.serial > 0;
}
bool IsMonster(const Actor& a) {
    return a.serial == kMonsterSerial;
}
bool IsProp(const Actor& a) {
    return a.serial == kScriptActorSerial;
}
bool IsLocal(const Actor& a) {
    return IsPlayer(a) && std::uint32_t(a.serial) == PlayerSerial();
}
// Null for anything but a player, and for a player without an entry in the hero table, so callers
// must test it.
const Hero* HeroOf(const Actor& a) {
    if (!IsPlayer(a)) return nullptr;
    const int slot = FindHeroBySerNum(std::uint32_t(a.serial));
    return slot >= 0 ? &HeroTable()[slot] : nullptr;
}
// Null for id 0, an id out of range or an unused record.
const ItemRecord* ItemOf(int id) {
    const ItemRecord* items = ItemTable();
    return items && id > 0 && id < kItemCount && items[id].inUse ? &items[id] : nullptr;
}
const SpellRecord* SpellOf(int id) {
    const SpellRecord* spells = SpellTable();
    return spells && id > 0 && id < kSpellCount && spells[id].inUse ? &spells[id] : nullptr;
}
bool MapFlag(std::uint32_t flag) {
    return GetCurrentMapFlags(flag) != 0;
}
// Turns the level into a fraction in steps of a thousandth, so a level of 5500 reads as 5.5.
double Skill(int points) {
    return SkillLevelFromPoints(points, kSkillScale) * kSkillShown;
}
// Only the machine whose own player is attacking shows the message.
void Show(const Actor& attacker, int message) {
    if (IsLocal(attacker)) SetSceneMessageLine(0, 0, GameText(message), kMessageColour);
}
// The class's own weapon kind, or -1 when the actor has no class.
int OwnWeaponKind(const Actor& a) {
    const Hero* hero = HeroOf(a);
    const ClassRecord* cls = hero ? ClassAt(ClassIndexOf(*hero)) : nullptr;
    return cls ? cls->levelColumns[kColHandClass][0] + kWeaponKindOffset : -1;
}
// Bare hands never count as off-class. An armed actor without a class does, because its own kind
// is -1.
bool OffWeapon(const Actor& a) {
    const ItemRecord* weapon = ItemOf(a.weapon);
    return weapon && weapon->kind != OwnWeaponKind(a);
}
int CriticalDivisorFor(const Actor& target) {
    if (target.serial < 0) return kCriticalDivisor;
    // A critical falls once in this many rolls: a balance of 0 gives 50, a balance of 5 gives 40.
    // The floor of 2 keeps it from being certain.
    return std::max(2, (25 - GetBlessBalance(std::uint32_t(target.serial))) * 2);
}
// Adds to the base instead of replacing it, so a gap of 0 already doubles it. With base 100 and a
// gap of 4 the power is just under 2, which gives 299.
I64 SkillBoost(I64 base, double x, double from) {
    return base + I64(std::trunc(std::pow(kSkillBase, x - from) * double(base)));
}
// Both damage paths end alike: variance, the PK rule, at least 1.
bool FinishDamage(I64& d, bool& critical, const Actor& a, const Actor& t, int divisor, int& result) {
    int v = Clamp32(d);
    ApplyDamageVariance(v, critical, IsMonster(a), divisor);
    d = v;
    // Checked after the variance, so a forbidden attack has already used its random draws. On
    // false the caller returns the result at once: 0 for no effect, -1 for a hit too weak to count
    // otherwise.
    if (!CanAttack(t, a) || t.hitPoints < 1) {
        result = 0;
        return false;
    }
    if (d < 1) {
        result = -1;
        return false;
    }
    return true;
}

// Builds a base from the attacker's attack, level and strength, then divides it by the target's
// level, stamina, element and defence. Multiplying before dividing keeps precision, which is why
// the sums are 64-bit.
int HandAttack(Actor& a, const Actor& t, int divisor) {
    I64 base = I64(a.attack) * a.handRatio / kPercent;
    // 6500 is 100 times 65, so level 0 and strength 0 leave base + 5. With base 95, level 50 and
    // strength 65 it is 150 * 130 * 100 / 6500 = 300.
    base = (I64(a.level) + 100) * (I64(Ability(a, kAbilityStrength)) + 65) * (base + 5) / 6500;
    if (IsMonster(a)) {
        base = base * (I64(a.level) + 75) / 100;
        const std::uint32_t now = platform::clock::TickCount();
        // Despite its name the field holds the time of the monster's previous hit. Unsigned
        // subtraction stays right when the tick count wraps.
        const std::uint32_t since = now - a.nextHitTick;
        // A monster hitting again quickly hits weaker: 2000 ms after its last hit, a base of 400
        // becomes 100.
        if (since < kMonsterRampMs) base = base * since / kMonsterRampMs;
        base = AtLeast1(base);
        a.nextHitTick = now;
    } else if (IsPlayer(a)) {
        if (OffWeapon(a)) base = base * 80 / 100;
        const double x = Skill(a.skillPoints);
        if (x > kSkillThreshold) base = SkillBoost(base, x, kSkillThreshold);
    }
    // 8000 is 40 times 200, so a target of level 0 and stamina 0 takes the base unchanged, and
    // level 40 halves it.
    I64 d = base * 8000 / AtLeast1((I64(t.level) + 40) * (I64(Ability(t, kAbilityStamina)) + 200));
    const ItemRecord* weapon = ItemOf(a.weapon);
    if (IsPlayer(a) && IsMonster(t) && weapon && (weapon->element & 0xFF) != 0) {
        const int r = GetElementDamagePercent(weapon->element & 0xFF, t.element);
        // A percentage of 10 leaves the damage as it is and 45 halves it. The test replaces a
        // divisor of zero at -25.
        d = d * 35 / (r + 25 == 0 ? 1 : r + 25);
    }
    // Defence 200 halves the damage, 600 quarters it.
    d = d * 200 / AtLeast1(I64(t.defence) + 200);
    bool critical = false;
    int result = 0;
    if (!FinishDamage(d, critical, a, t, divisor, result)) return result;
    if (IsPlayer(a) && IsPlayer(t)) d = d * TheWorldConfig().pkHandPercent / kPercent;
    if (IsLocal(a) && critical) AnnounceCritical(Clamp32(d), 0);
    return Clamp32(-d);
}

// Follows the shape of HandAttack with wisdom and the spell's power as the source, then adds a
// roll for the spell failing. The wisdom comes in as w because a weapon's bound spell uses a
// blended value.
int DamageSpell(const Actor& a, const Actor& t, const SpellRecord& s, I64 w, int count, int divisor,
                std::string& text) {
    const I64 p = s.damage;
    // 1625 is 25 times 65, so level 0 and w 0 give just the spell's power before the magic ratio;
    // w 65 doubles it.
    I64 base = I64(a.magicRatio) * ((I64(a.level) + 25) * (w + 65) * p / 1625) / 100;
    if (IsPlayer(a)) {
        // A player's weapon strength helps spells as well: attack 200 at a ratio of 100 doubles
        // the base.
        base = (I64(a.attack) * a.handRatio / 100 + 200) * base / 200;
        const double x = Skill(a.skillPoints);
        // The boost starts from the spell's own level, so the same skill lifts a low spell more
        // than a high one.
        if (s.level < x) base = SkillBoost(base, x, s.level);
    }
    // A count above 1 divides the force: 300 with a count of 3 becomes 100 each.
    if (count > 1) base /= count;
    const int element = s.element & 0xFF;
    I64 d;
    if (!IsMonster(t)) {
        const I64 armour = I64(t.defence) + EquipmentElementResist(t, element);
        d = base * 8000 / AtLeast1((I64(t.level) + 40) * (I64(Ability(t, kAbilityStamina)) + 200));
        d = d * 25 / 35;
        // Armour counts half against spells, so it takes 400 to halve the damage.
        d = d * 200 / AtLeast1(armour / 2 + 200);
    } else {
        const int r = GetElementDamagePercent(element, t.element);
        d = base * 2000 / AtLeast1((I64(t.level) + 20) * (I64(Ability(t, kAbilityStamina)) + 100));
        // For monsters a percentage of 0 changes nothing and 25 halves the damage.
        d = d * 25 / (r + 25 == 0 ? 1 : r + 25);
        d = d * 200 / AtLeast1(I64(t.defence) / 2 + 200);
    }
    bool critical = false;
    int result = 0;
    if (!FinishDamage(d, critical, a, t, divisor, result)) return result;
    const int chance = SuccessChancePercent(a.magicRatio, a.skillPoints);
    // With variance off, the test stops before drawing, so the spell cannot fail. Otherwise a
    // chance of 80 succeeds on rolls 0 to 79.
    if (DamageVarianceOn() && platform::GameRand().Next() % kPercent >= chance) {
        text = kSpellFailedText;
        return kResultSpellFailed;
    }
    if (IsPlayer(a) && IsPlayer(t)) d = d * TheWorldConfig().pkMagicPercent / kPercent;
    if (IsLocal(a) && critical) AnnounceCritical(Clamp32(d), 1);
    return Clamp32(-d);
}

// A power above 0 heals; any other power that gets here is a resurrection, which returns 1.
// AddClamped accepts exactly that gain of 1 on a downed actor without force.
int FriendlySpell(const Actor& a, const Actor& t, const SpellRecord& s, std::string& text) {
    if (IsProp(t) || a.hitPoints < 1) return 0;
    if (s.damage > 0) {
        // Poison on the target or the map's flag cuts any heal to a fixed small amount.
        const bool weak = MapFlag(kMapFlagWeakHeals) || HasCondition(t, kCondPoison) > 0;
        const I64 amount = weak ? kWeakHealAmount : s.damage;
        // Healing stops at the maximum: 90 of 100 hit points leaves room for 10, even if the spell
        // gives 30.
        const I64 room = std::max<I64>(I64(t.maxHitPoints) - t.hitPoints, 0);
        // A heal is a gain, never one of the result codes above it.
        return int(std::min<I64>({amount, room, kHealCap}));
    }
    if (MapFlag(kMapFlagNoPkResurrect) && a.playerKiller) {
        Show(a, kMsgPkNoResurrect);
        text = kSpellFailedText;
        return kResultSpellFailed;
    }
    if (!MapFlag(kMapFlagWeakHeals)) return 1;
    Show(a, kMsgNoResurrect);
    text = kSpellFailedText;
    return kResultSpellFailed;
}

// The negative power selects the condition, and c is the same number made positive. The label and
// spell id are set before the checks, so they are reported even when the spell fails.
int ConditionSpell(const Actor& a, const Actor& t, int spellId, const SpellRecord& s, int& spellOut,
                   std::string& text) {
    const int p = s.damage;
    const int c = -p;
    if (IsProp(t)) return 0;
    const int row = FindConditionRow(p);
    if (row < 0) return 0;
    const ConditionDef& def = ConditionTable()[row];
    text = def.label;
    spellOut = spellId;
    // Powers below this bound cure instead of infecting; they need a living target but neither a
    // roll nor the PK rule.
    if (p < -kCureOffset) return t.hitPoints < 1 ? 0 : kResultCured;
    if (!CanAttack(t, a) || t.hitPoints < 1) return 0;
    const int levels = a.level - t.level;
    int chance;
    bool tameable = false;
    if (c == kTameCounter) {
        const MonsterRecord* monsters = MonsterTable();
        const bool entry = monsters && t.monsterId >= 0 && t.monsterId < kMonsterCount;
        tameable = entry && (monsters[t.monsterId].flags & 1) == 0;
        // Taming needs a charmed monster with no owner and no foe, and a player of higher level.
        // Each level of lead adds 5 percent, so 6 levels give 30.
        const bool candidate = IsMonster(t) && HasCondition(t, kCondCharm) > 0 && t.ownerSerial == 0 &&
                               t.foeSerial == 0 && !t.noCredit && IsPlayer(a) && a.level > t.level;
        chance = candidate && tameable ? levels * 5 : 0;
        if (candidate && !tameable) Show(a, kMsgUntameable);
    } else if (c == 2 || c == 3 || c == 8 || c == kCharmCounter || c == 11) {
        // Equal levels give 75 percent, and a lead of 9 or more makes it certain.
        chance = (levels + 25) * 3;
        if (c == kCharmCounter && IsMonster(t) && t.ownerSerial != 0) chance = 0;
        if (MapFlag(kMapFlagNoConditions)) {
            Show(a, kMsgNotHere);
            chance = kRefused;
        }
    } else if (c >= -kCondLowerFirst && c <= -kCondLowerLast) {
        chance = (levels + 25) * 3;
        if (MapFlag(kMapFlagNoDebuffs)) {
            Show(a, kMsgNoDebuffs);
            chance = kRefused;
        }
    } else {
        chance = (levels + 20) * 3;
        // A condition that stops its victim attacking or casting may not be put on one player by
        // another.
        if (IsPlayer(a) && IsPlayer(t) && (def.cannotAttack || def.cannotCast)) {
            Show(a, kMsgNotOnPlayers);
            chance = kRefused;
        }
    }
    const bool refused = chance == kRefused;
    // A refused spell makes no draw, while a chance of zero or less still draws and fails.
    if (!refused && platform::GameRand().Next() % kPercent < chance) return kResultInfected;
    if (!refused && chance < 1 && c == kTameCounter && tameable) Show(a, kMsgNoChance);
    Show(a, kMsgSpellFailed);
    text = kSpellFailedText;
    return kResultSpellFailed;
}

}  // namespace

// Text is always cleared, but spellOut is written only on some paths, so the caller must give it a
// value first. A missing actor yields 0.
int ComputeActionEffect(int action, int attackerSlot, int targetSlot, int count, int& spellOut,
                        std::string& text) {
    text.clear();
    Actor* a = SceneActor(attackerSlot);
    Actor* t = SceneActor(targetSlot);
    if (a == nullptr || t == nullptr) return 0;
    if (action == kActionTrophies) return kResultTrophiesGiven;
    if (action == kActionGold) return kResultGoldGiven;
    // Gifts are answered before the target's state is looked at; the same actor on both sides
    // means the item is used on oneself.
    if (action == kActionItem) return a == t ? kResultItemUsedOnSelf : kResultItemGiven;
    if (action < 0 || t->state == 2) return 0;
    const int divisor = CriticalDivisorFor(*t);
    // Refreshed from the hero first, because the PK rule and the resurrection check below read
    // this field.
    if (const Hero* hero = HeroOf(*a)) a->playerKiller = ActorPlayerKiller(*hero);
    // The limits are written back into the actors, so the caller sees them too.
    a->attack = std::clamp(a->attack, 0, kMaxCell);
    a->defence = std::clamp(a->defence, 0, kMaxCell);
    t->attack = std::clamp(t->attack, 0, kMaxCell);
    t->defence = std::clamp(t->defence, 0, kMaxCell);

    I64 w = Ability(*a, kAbilityWisdom);
    int spellId = action;
    if (action == kActionHand) {
        if (const int bound = WeaponSpell(*a)) {
            spellId = bound;
            const I64 success = a->magicRatio, hand = a->handRatio;
            // A weapon's bound spell blends wisdom and strength by the two ratios. Wisdom 100,
            // strength 50 and both ratios 60 give 9000 / 150 = 60, and an off-class weapon halves
            // that to 30.
            w = (I64(Ability(*a, kAbilityWisdom)) * success + I64(Ability(*a, kAbilityStrength)) * hand) /
                AtLeast1(success + hand + 30);
            if (OffWeapon(*a)) w /= 2;
        }
    }
    if (spellId == kActionHand) return HandAttack(*a, *t, divisor);
    const SpellRecord* s = SpellOf(spellId);
    if (s == nullptr) return 0;
    const int p = s->damage;
    if (p == kPowerSummonItem) {
        text = "Summons Item";
        spellOut = spellId;
        return kResultSummon;
    }
    // Summons and conditions are told apart by power alone and must come before the element test,
    // or one with an element would be treated as damage.
    if (p >= -299 && p <= kPowerSummonSame) {
        text = "Summons Monster";
        spellOut = spellId;
        return kResultSummon;
    }
    if (p >= -199 && p <= -2) return ConditionSpell(*a, *t, spellId, *s, spellOut, text);
    if ((s->element & 0xFF) != 0) return DamageSpell(*a, *t, *s, w, count, divisor, text);
    return FriendlySpell(*a, *t, *s, text);
}

int ComputeActionEffectClamped(int action, int attackerSlot, int targetSlot, int count, int& spellOut,
                               std::string& text) {
    int value = ComputeActionEffect(action, attackerSlot, targetSlot, count, spellOut, text);
    ClampEffect(value);
    return value;
}

// Values up to and including kResultMiss pass through, which leaves room for result codes;
// anything higher becomes the cap.
void ClampEffect(int& value) {
    if (value < kEffectLowest) value = kEffectLowest;
    if (value > kResultMiss) value = kEffectCapped;
}

// For a value of 100 the floor b is 90 and the roll gives 90 to 109. A critical ignores that roll:
// 180 from a monster, and 180, 270 or 360 from others. With variance off the value is left alone
// and not even clamped.
void ApplyDamageVariance(int& value, bool& critical, bool attackerIsMonster, int criticalDivisor) {
    critical = false;
    if (!DamageVarianceOn()) return;
    auto& random = platform::GameRand();
    const I64 b = AtLeast1(I64(value) * 9 / 10);
    I64 v = value;
    if (v > 1) v = AtLeast1(random.Next() % v / 5 + b);
    // A divisor of 0 or less turns criticals off and skips the draw.
    if (criticalDivisor > 0 && random.Next() % criticalDivisor == 0) {
        critical = true;
        v = attackerIsMonster ? 2 * b : (random.Next() % 3 + 2) * b;
    }
    value = Clamp32(v);
    ClampEffect(value);
}

// The base maps 5 to 95 onto 50 to 100 percent, so 50 gives 75. Skill then closes part of the gap:
// level 20 lifts 75 to 80. The world's percentage scales that last, and the result is rounded.
int SuccessChancePercent(int base, int skillPoints) {
    const int s = std::min(SkillLevelFromPoints(skillPoints, kSuccessSkillMax), kSuccessSkillMax);
    double q;
    if (base <= 5)
        q = 50;
    else if (base < 95)
        q = (base - 5) * 50.0 / 90.0 + 50.0;
    else
        q = 100;
    if (s > 0) q = 100.0 - (100.0 - s) * (100.0 - q) / 100.0;
    const int percent = TheWorldConfig().spellSuccessPercent;
    if (percent != kPercent) q = std::min(100.0, q * percent / 100.0);
    return int(q + 0.5);
}

int Ability(const Actor& actor, int code) {
    const int index = code - kAbilityStrength;
    if (index < 0 || index >= kActorAbilities) return 0;
    int v = std::clamp(actor.abilities[index], 0, kMaxAbility);
    // A negative condition multiplies the ability and a positive one divides it: from 60, -1 gives
    // 120 and 2 gives 20. The result never passes kMaxAbility.
    const int c = actor.conditions[-kCondLowerFirst + index];
    if (c < 0) v = int(std::min<I64>(I64(v) * (1 - I64(c)), kMaxAbility));
    if (c > 0) v /= c + 1;
    return v;
}

// Only a player with a hero entry has this resistance; others get 0.
int EquipmentElementResist(const Actor& actor, int element) {
    const Hero* hero = HeroOf(actor);
    if (hero == nullptr || element < 1 || element >= kElementCount) return 0;
    std::vector<int> worn = {actor.weapon};
    for (int slot : kResistSlots) worn.push_back(hero->equipped[slot]);
    I64 sum = 0;
    for (int id : worn) {
        const ItemRecord* item = ItemOf(id);
        const int itemElement = item ? item->element & 0xFF : 0;
        if (itemElement >= 1 && itemElement < kElementCount)
            sum += I64(item->defense) * GetElementDamagePercent(element, itemElement) / kResistDivisor;
    }
    return Clamp32(sum);
}

// Between two different players, fighting needs both to be player killers unless the map lets
// anyone fight. The map's ban on PK wins over that permission.
bool PkRuleShieldsPlayer(const Actor& target, const Actor& attacker) {
    if (target.serial < 1 || attacker.serial < 1 || &target == &attacker) return false;
    const bool anyone = MapFlag(kMapFlagPkAnyone);
    return MapFlag(kMapFlagNoPk) || (!target.playerKiller && !anyone) || (!attacker.playerKiller && !anyone);
}

bool CanAttack(const Actor& target, const Actor& attacker) {
    if (IsProp(target)) return false;
    // Once props are excluded, a fight with a non-player on either side is always allowed.
    if (target.serial < 1 || attacker.serial < 1) return true;
    if (IsLocal(attacker) && IsPkFlagOverride()) return false;
    const bool anyone = MapFlag(kMapFlagPkAnyone);
    if (PkRuleShieldsPlayer(target, attacker)) return false;
    // Protects weaker players even where PK is allowed: level 35 may not attack level 24, unless
    // the victim has struck a player killer or the map is open to anyone.
    if (attacker.level - target.level >= 11 && target.level < 30 && !target.struckPlayerKiller && !anyone) {
        TraceLog(kTraceDebugLog, "Ignoring Bully PKer attack");
        return false;
    }
    return true;
}

// Returns 1 when the value rises from zero, -1 when it falls to zero and 0 otherwise: 5 with -9
// becomes 0 and returns -1. A value already at zero changes only by force or by a delta of exactly
// 1.
int AddClamped(int& value, int delta, int max, bool force) {
    if (value < 1 && !force && delta != 1) return 0;
    const bool wasDown = value < 1;
    value = int(std::clamp<I64>(I64(value) + delta, 0, std::max(max, 0)));
    return int(wasDown) - int(value < 1);
}

int AddClampedCell(std::int32_t& cell, int delta, int max, bool force) {
    int value = cell;
    const int result = AddClamped(value, delta, max, force);
    cell = value;
    return result;
}

const char* CriticalText(int kind) {
    if (kind == 0) return GameText(kMsgAttackCritical);
    if (kind == 1) return GameText(kMsgSpellCritical);
    return "";
}

void AnnounceCritical(int, int kind) {
    PrintChat(CriticalText(kind), kCriticalColour);
    PlaySoundByName(GameText(kMsgCriticalSound));
}

bool IsSummonPower(int power) {
    return power == kPowerSummonItem || (power >= kPowerSummonMonster && power <= kPowerSummonSame);
}

// Returns 0 for no weapon, no bound spell or an unused spell record, and the caller then makes a
// plain hand attack.
int WeaponSpell(const Actor& actor) {
    const ItemRecord* weapon = ItemOf(actor.weapon);
    return weapon && SpellOf(weapon->spell) ? weapon->spell : 0;
}

int DescribeSpellPower(std::string& text, int power, bool group) {
    switch (power) {
        case kPowerSummonSame:
            text = "Summons Same";
            break;
        case kPowerSummonSameElement:
            text = "Summons Same Element";
            break;
        case kPowerSummonRandom:
            text = "Summons Random";
            break;
        case kPowerSummonMonster:
            text = "Summons a specific monster";
            break;
        case kPowerSummonItem:
            text = "Summons an item to be used on target.";
            break;
        default: {
            const int row = power < 0 ? FindConditionRow(power) : -1;
            // A power without a condition row is shown as its number, so 120 for a group reads
            // "120/all".
            text = row >= 0 ? ConditionTable()[row].description : std::to_string(power);
        }
    }
    if (group) text += "/all";
    return power;
}

// The lower of the two levels is the limit, and an element of -1 accepts any. Monsters with the
// lowest flag bit set, which taming also refuses, are left out. It returns 0 when none fits, which
// cannot be mistaken for a pick since ids start at 1.
int RandomMonsterUpToLevel(int element, int levelA, int levelB) {
    const MonsterRecord* monsters = MonsterTable();
    if (monsters == nullptr) return 0;
    const int most = std::min(levelA, levelB);
    std::vector<int> fitting;
    for (int id = 1; id < kMonsterCount; ++id) {
        const MonsterRecord& m = monsters[id];
        if (m.inUse && (m.flags & 1) == 0 && (element == -1 || m.element == element) && m.level <= most)
            fitting.push_back(id);
    }
    if (fitting.empty()) return 0;
    return fitting[std::size_t(platform::GameRand().Next()) % fitting.size()];
}
