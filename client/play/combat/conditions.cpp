/*
 * Holds the fixed table of status conditions and changes an actor's counters by its rules. A
 * condition with code -k is kept in counter k, and the row that ends or reverses it has a code 100
 * lower, which is how the functions get from a counter to its cure text. Applying a code sets or
 * steps a counter, ticks and damage bring it to an end, and cures remove it early. Changes made
 * here are usually announced in chat with the verb of the matching row. Counters without a row in
 * the table are skipped.
 */
#include "play/combat/conditions.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/types.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/session_services.h"
#include "world/game_tables.h"
#include "world/game_text.h"

namespace {

constexpr std::size_t kLineBytes = 300;
constexpr platform::Colour kConditionColour = platform::Rgb(255, 200, 120);
constexpr int kTameMessage = 61;
constexpr int kCondTameCounter = 10;
constexpr int kCondCharmCounter = 9;
// CureCondition clears counters in this range completely, whatever time they have left.
constexpr int kFirstCuredByAntidote = 2;
constexpr int kLastCuredByAntidote = 8;
constexpr int kParalysisCounter = 11;
// These are the ability lowering counters, from strength at 20 to dexterity at 24; each
// application adds one.
constexpr int kFirstLowering = 20;
constexpr int kLastLowering = 24;

// Values follow the field order of ConditionDef: the sleep row reads as icon 7, 15 ticks, ended by
// damage, and no acting, attacking or casting. The row count must match kConditionRows, because
// too few rows would leave zeroed ones that FindConditionRow finds for code 0. Verbs of ability
// rows are worded to follow "name's", the other verbs to follow the bare name.
constexpr ConditionDef kConditions[kConditionRows] = {
    {-2, 1, -1, 0, 0, 0, 0, 1, 0, 0, -1, "Poisoned!", "is poisoned", "Poisons enemy."},
    {-3, 2, -1, 0, 0, 0, 0, 0, 1, 0, -1, "Sapped!", "is sapped", "Makes spells use 3x MP."},
    {-4, 4, 6, 0, 1, 1, 1, 0, 0, 0, -1, "Stunned!", "is stunned", "Stuns enemy."},
    {-5, 5, 9, 0, 0, 0, 1, 0, 0, 0, -1, "Gagged!", "is gagged", "Gags spells."},
    {-6, 6, 9, 0, 0, 1, 0, 0, 0, 0, -1, "Numbed!", "is numbed", "Numbs hand."},
    {-7, 7, 15, 1, 1, 1, 1, 0, 0, 0, -1, "Asleep!", "is asleep", "Puts to sleep."},
    {-8, 8, 15, 1, 0, 0, 0, 0, 0, 0, -1, "Confused!", "is confused", "Confuses enemy."},
    {-9, 9, 15, 1, 0, 0, 0, 0, 0, 0, -1, "Charmed!", "is charmed", "Charms enemy."},
    {-10, 10, -1, 0, 0, 0, 0, 0, 0, 0, -1, "Tamed!", "is tamed", "Tames pet."},
    {-11, 3, 15, 0, 1, 0, 0, 0, 0, 0, -1, "Paralyzed!", "is paralyzed", "Freezes position."},
    {-20, 0, -1, 0, 0, 0, 0, 0, 0, 1, -1, "- Strength!", "strength decreases", "Lowers strength"},
    {-21, 0, -1, 0, 0, 0, 0, 0, 0, 1, -1, "- Wisdom!", "wisdom decreases", "Lowers wisdom"},
    {-22, 0, -1, 0, 0, 0, 0, 0, 0, 1, -1, "- Stamina!", "stamina decreases", "Lowers stamina"},
    {-23, 0, -1, 0, 0, 0, 0, 0, 0, 1, -1, "- Agility!", "agility decreases", "Lowers Agility"},
    {-24, 0, -1, 0, 0, 0, 0, 0, 0, 1, -1, "- Dexterity!", "dexterity decreases", "Lowers Dexterity"},
    {-25, 0, 6, 0, 0, 0, 0, 0, 0, 1, 0, "Elem0 Blocked!", "cannot cast elem0", "Blocks casting elem0 spells"},
    {-26, 0, 6, 0, 0, 0, 0, 0, 0, 1, 1, "Elem1 Blocked!", "cannot cast elem1", "Blocks casting elem1 spells"},
    {-27, 0, 6, 0, 0, 0, 0, 0, 0, 1, 2, "Elem2 Blocked!", "cannot cast elem2", "Blocks casting elem2 spells"},
    {-28, 0, 6, 0, 0, 0, 0, 0, 0, 1, 3, "Elem3 Blocked!", "cannot cast elem3", "Blocks casting elem3 spells"},
    {-29, 0, 6, 0, 0, 0, 0, 0, 0, 1, 4, "Elem4 Blocked!", "cannot cast elem4", "Blocks casting elem4 spells"},
    {-30, 0, 6, 0, 0, 0, 0, 0, 0, 1, 5, "Elem5 Blocked!", "cannot cast elem5", "Blocks casting elem5 spells"},
    {-31, 0, 6, 0, 0, 0, 0, 0, 0, 1, 6, "Elem6 Blocked!", "cannot cast elem6", "Blocks casting elem6 spells"},
    {-32, 0, 6, 0, 0, 0, 0, 0, 0, 1, 7, "Elem7 Blocked!", "cannot cast elem7", "Blocks casting elem7 spells"},
    {-102, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Cured!", "is no longer poisoned", "Cures Poison."},
    {-103, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "UnSapped!", "is no longer sapped", "Cures Sap."},
    {-104, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Un-Stunned!", "is no longer stunned", "Cures Stun."},
    {-105, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Gag Abates!", "is no longer gagged", "Cures Gag."},
    {-106, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Numb Abates!", "is no longer numbed", "Cures Numb."},
    {-107, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Awakes!", "is no longer asleep", "Cures Sleep."},
    {-108, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Clear Head", "is no longer confused", "Cures Confuse."},
    {-109, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Angry!", "is no longer charmed", "Cures Charm."},
    {-110, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Wild!", "is no longer tamed", "Cures Tame."},
    {-111, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Mobile!", "is no longer paralyzed", "Cures Paralysis."},
    {-120, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, "+ Strength!", "strength increases", "Raises Strength."},
    {-121, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, "+ Wisdom!", "wisdom increases", "Raises Wisdom."},
    {-122, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, "+ Stamina!", "stamina increases", "Raises Stamina."},
    {-123, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, "+ Agility!", "agility increases", "Raises Agility."},
    {-124, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, "+ Dexterity!", "dexterity increases", "Raises Dexterity."},
    {-125, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Elem0 Freed!", "is no longer blocked",
     "Un-blocks casting elem0 spells."},
    {-126, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Elem1 Freed!", "is no longer blocked",
     "Un-blocks casting elem1 spells."},
    {-127, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Elem2 Freed!", "is no longer blocked",
     "Un-blocks casting elem2 spells."},
    {-128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Elem3 Freed!", "is no longer blocked",
     "Un-blocks casting elem3 spells."},
    {-129, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Elem4 Freed!", "is no longer blocked",
     "Un-blocks casting elem4 spells."},
    {-130, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Elem5 Freed!", "is no longer blocked",
     "Un-blocks casting elem5 spells."},
    {-131, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Elem6 Freed!", "is no longer blocked",
     "Un-blocks casting elem6 spells."},
    {-132, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Elem7 Freed!", "is no longer blocked",
     "Un-blocks casting elem7 spells."},
};

// Codes arrive from callers as plain numbers, so this must pass before one is used as an index
// into the counters.
bool ValidCounter(int k) {
    return k >= 0 && k < kActorConditions;
}

// The format must take exactly two strings, the actor's name and then the verb. A line too long
// for the buffer is cut.
void Say(const char* format, const Actor& actor, const char* verb) {
    char line[kLineBytes];
    std::snprintf(line, sizeof line, format, actor.name, verb);
    PrintChat(line, kConditionColour);
}

// The counter is cleared first, whether or not there is a text to show. For sleep, k is 7 and row
// -107 supplies "is no longer asleep". The index is not checked here, so callers must pass a valid
// counter.
void EndCondition(Actor& actor, int k) {
    actor.conditions[k] = 0;
    const int cure = FindConditionRow(-k - kCureOffset);
    if (cure >= 0) Say("%s %s.", actor, kConditions[cure].verb);
}

}  // namespace

const ConditionDef* ConditionTable() {
    return kConditions;
}

// Returns a row index, or -1 when the code is unknown, which callers must test before indexing the
// table. Codes 0 and -1 have no row, so counting and ticking pass over counters 0 and 1.
int FindConditionRow(int code) {
    for (int i = 0; i < kConditionRows; ++i)
        if (kConditions[i].code == code) return i;
    return -1;
}

// Takes the negative condition code and returns the counter itself, so the result can be above 1:
// a fresh stun gives 6. A positive code gives 0.
int HasCondition(const Actor& actor, int code) {
    return ValidCounter(-code) ? actor.conditions[-code] : 0;
}

// Adds up how many held conditions impose each restriction: stun and sleep together give 2 for
// held, cannotAct, cannotAttack and cannotCast. A counter adds one however high it stands, and
// those at zero or below add nothing.
ConditionCounts CountConditionKinds(const Actor& actor) {
    ConditionCounts counts;
    for (int k = 0; k < kActorConditions; ++k) {
        const int row = FindConditionRow(-k);
        if (actor.conditions[k] <= 0 || row < 0) continue;
        const ConditionDef& def = kConditions[row];
        ++counts.held;
        counts.cannotAct += def.cannotAct;
        counts.cannotAttack += def.cannotAttack;
        counts.cannotCast += def.cannotCast;
        counts.poison += def.poison;
        counts.sap += def.sap;
    }
    return counts;
}

// Works in two separate ways. With damage set, it ends the conditions that a hit breaks and counts
// nothing down; otherwise it takes one tick off each timed condition, so a stun of 6 ends on the
// sixth call. The duration is tested before the decrement, which keeps conditions without a time
// limit untouched.
void TickConditions(Actor& actor, bool damage) {
    for (int k = 1; k < kActorConditions; ++k) {
        const int row = FindConditionRow(-k);
        if (actor.conditions[k] <= 0 || row < 0) continue;
        const ConditionDef& def = kConditions[row];
        if (damage) {
            // By the table this ends sleep, confusion and charm.
            if (def.endsOnDamage) EndCondition(actor, k);
        } else if (def.duration >= 1 && --actor.conditions[k] <= 0) {
            EndCondition(actor, k);
        }
    }
}

// Accepts the condition's code with either sign, so 2 and -2 both cure poison. A cure row's own
// code, such as -102, lies outside the counters and does nothing, and a condition that is not held
// gives no line.
void CureCondition(Actor& actor, int code) {
    const int k = std::abs(code);
    if (!ValidCounter(k) || actor.conditions[k] <= 0) return;
    const int cure = FindConditionRow(-k - kCureOffset);
    if (cure < 0) return;
    // Charm, tame and the element blocks fall in neither branch and stay as they are.
    if (k >= kFirstCuredByAntidote && k <= kLastCuredByAntidote) {
        actor.conditions[k] = 0;
        Say("%s %s.", actor, kConditions[cure].verb);
    } else if (k == kParalysisCounter || (k >= kFirstLowering && k <= kLastLowering)) {
        --actor.conditions[k];
        Say("%s's %s.", actor, kConditions[cure].verb);
    }
}

// Codes are positive here, unlike in HasCondition: 7 puts the target to sleep and 107 wakes it.
// The attacker may be null, but a tame then changes no owner.
void ApplyConditionCode(Actor& target, int c, const Actor* attacker) {
    const bool cure = c > kCureOffset;
    const int k = cure ? c - kCureOffset : c;
    // Two rows are needed: the row of the code itself supplies the text and duration, while the
    // row of the underlying condition tells whether the counter is a modifier. For 120 these are
    // -120 and -20.
    const int row = FindConditionRow(-c);
    const int own = FindConditionRow(-k);
    if (!ValidCounter(k) || row < 0) return;
    const ConditionDef& def = kConditions[row];
    if (own >= 0 && kConditions[own].modifier) {
        // Modifiers step up or down instead of being set, so a counter can go below zero: raising
        // strength that was never lowered leaves counter 20 at -1.
        target.conditions[k] += cure ? -1 : 1;
        Say("%s's %s.", target, def.verb);
        return;
    }
    // Cure rows have duration 0, so the assignment further down clears the counter without a
    // branch of its own. Applying a timed condition again sets its full duration anew and does not
    // add to what is left.
    Say("%s %s.", target, def.verb);
    // Taming lasts through the owner fields and AcquirePet, not through a counter, so it returns
    // before the counter is set. The line above has been shown by then even when there is no
    // attacker to become the owner.
    if (!cure && k == kCondTameCounter) {
        if (attacker == nullptr) return;
        target.ownerSerial = attacker->serial;
        target.tamed = 1;
        AcquirePet(target, std::uint32_t(attacker->serial));
        char line[kLineBytes];
        // The game text serves as the format, so it must take two strings, the attacker's name
        // first and the target's second.
        std::snprintf(line, sizeof line, GameText(kTameMessage), attacker->name, target.name);
        PrintChat(line, kConditionColour);
        return;
    }
    // A condition that lasts until cured holds 1, which no tick counts down.
    target.conditions[k] = def.duration < 0 ? 1 : def.duration;
    // Remembers who cast the charm. EndCondition clears only the counter, so counter 9, not this
    // field, tells whether the charm still holds.
    if (!cure && k == kCondCharmCounter && attacker != nullptr) target.charmer = attacker->serial;
}
