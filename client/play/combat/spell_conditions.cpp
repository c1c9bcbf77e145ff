/*
 * Carries out the after-effects of spells whose damage field is negative, and the use of
 * consumable items on a vessa. ApplySpellCondition reads the negative number as a code: a summon
 * code brings in an item or a monster, and any other code is negated and applied as a condition. A
 * summoned item goes through UseItemOnHero, the same path as an item used directly. That function
 * changes the Hero record, brings the scene actor into line and hands back a label and a gain or
 * loss mark for the caller to show.
 */
#include "play/combat/spell_conditions.h"

#include <algorithm>
#include <cstdio>

#include "hero/hero.h"
#include "platform/types.h"
#include "play/combat/action_effect.h"
#include "play/combat/conditions.h"
#include "play/combat/progression.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/scene_effects.h"
#include "play/scene/scene_session.h"
#include "play/script/scene_script.h"
#include "session/packet_scene.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

constexpr std::size_t kLineBytes = 300;
constexpr platform::Colour kAidColour = platform::Rgb(200, 200, 255);
constexpr int kItemKindPotion = 0;
constexpr int kItemKindAntidote = 1;
constexpr int kItemKindAbilities = 105;
constexpr int kItemKindWebLink = 201;
constexpr int kMaxAbility = 255;
constexpr const char* kAbilityNames[] = {"Strength", "Wisdom", "Stamina", "Agility", "Dexterity"};
constexpr const char* kAbilityWords[] = {"strength", "wisdom", "stamina", "agility", "dexterity"};

// Used with std::abs of the same number, so a loss prints one minus sign and zero prints as +0.
const char* Sign(int n) {
    return n < 0 ? "-" : "+";
}

// Returns 0 when there is nothing to summon, which the caller rejects. The two codes that copy the
// target's element or kind need a monster as target; for other targets they give 0.
int SummonedMonster(const Actor& target, const SpellRecord& s, const Actor& attacker) {
    const bool monsterTarget = target.serial == kMonsterSerial;
    switch (s.damage) {
        case kPowerSummonMonster:
            return s.summonMonster;
        case kPowerSummonRandom:
            return RandomMonsterUpToLevel(-1, target.level, attacker.level);
        case kPowerSummonSameElement:
            return monsterTarget ? RandomMonsterUpToLevel(target.element, target.level, attacker.level) : 0;
        case kPowerSummonSame:
            return monsterTarget ? target.monsterId : 0;
        default:
            return 0;
    }
}

}  // namespace

// Spells with zero or positive damage leave here without effect.
void ApplySpellCondition(Actor& target, int spell, bool isHost, const Actor& attacker) {
    const SpellRecord* spells = SpellTable();
    if (spells == nullptr || spell <= 0 || spell >= kSpellCount) return;
    const SpellRecord& s = spells[spell];
    if (s.damage >= 0) return;
    if (!IsSummonPower(s.damage)) {
        ApplyConditionCode(target, -s.damage, &attacker);
        return;
    }
    char line[kLineBytes];
    std::snprintf(line, sizeof line, "%s summons aid.", attacker.name);
    // Printed before the host check below, so the line appears whether or not isHost is set.
    PrintChat(line, kAidColour);
    if (s.damage == kPowerSummonItem) {
        const ItemRecord* items = ItemTable();
        // For an item summon the summonMonster field holds an item number. Kinds of 100 and above
        // are turned away below, which keeps out the ability-points and web-link items.
        const int item = s.summonMonster;
        Hero* heroes = HeroTable();
        if (items == nullptr || heroes == nullptr || item <= 0 || item >= kItemCount ||
            items[item].kind >= 100)
            return;
        for (int i = 0; i < kHeroSlots; ++i) {
            // Only a target with a record in the local hero table receives the item; for any other
            // target the loop ends without effect.
            if (heroes[i].state == kHeroFree || std::int32_t(heroes[i].serial) != target.serial) continue;
            int kind = 1;
            std::string text;
            UseItemOnHero(heroes[i], item, kind, text);
            CopyProgressToActor(heroes[i]);
            break;
        }
        return;
    }
    const int monster = SummonedMonster(target, s, attacker);
    // Only the host adds the monster, so one cast does not add it once per player. The range check
    // must come before the table is indexed.
    if (!isHost || monster <= 0 || monster >= kMonsterCount || !MonsterTable()[monster].inUse) return;
    // An attacker with an owner, such as a pet, counts as the players' side even when its own
    // serial is not positive.
    const bool playerSide = attacker.serial > 0 || attacker.ownerSerial != 0;
    SummonMonsterIntoFight(monster, playerSide ? kSummonOwnerSerial : 0);
    // Shortens the wait to the next full scene state, so the new monster is sent out.
    if (SceneBlock* scene = PacketScene()) scene->resendCountdown = kSummonFullStateCountdown;
}

int UseItemOnHero(Hero& hero, int item, int& kind, std::string& text) {
    const ItemRecord* items = ItemTable();
    kind = 1;
    text.clear();
    if (items == nullptr || item < 0 || item >= kItemCount || !items[item].inUse) return 0;
    const ItemRecord& it = items[item];
    char line[kLineBytes];
    if (it.kind == kItemKindPotion) {
        const int oldMp = hero.magicPoints;
        // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined
        // when its bounds are reversed.
        hero.magicPoints = std::clamp(hero.magicPoints + it.mpRestored, 0, std::max(hero.maxMagicPoints, 0));
        const int oldHp = hero.hitPoints;
        AddClampedCell(hero.hitPoints, it.hpRestored, hero.maxHitPoints, false);
        // The actor in a scene goes first: the status row takes the vessa's points from it.
        if (Actor* actor = SceneActor(FindSceneActor(hero.serial))) {
            actor->hitPoints = hero.hitPoints;
            actor->magicPoints = hero.magicPoints;
        }
        // A change in hit points takes the label, and magic points are shown only when hit points
        // stayed the same. The label gives the real change: 45 of 50 magic points and a potion of
        // 20 print +5 MP.
        if (hero.hitPoints != oldHp) {
            std::snprintf(line, sizeof line, "%d", hero.hitPoints - oldHp);
            if (hero.hitPoints < oldHp) kind = 2;
        } else {
            const int change = hero.magicPoints - oldMp;
            std::snprintf(line, sizeof line, "%s%d MP", Sign(change), std::abs(change));
            if (change < 0) kind = 2;
        }
        text = line;
    } else if (it.kind == kItemKindAntidote) {
        Actor* actor = SceneActor(FindSceneActor(hero.serial));
        // Conditions live on the scene actor, so outside a scene the antidote does nothing and 0
        // is returned.
        if (actor == nullptr) return 0;
        text = "Antidote!";
        // The item's amount names the condition it cures.
        CureCondition(*actor, it.abilityPoints);
    } else if (it.kind >= kAbilityStrength && it.kind <= kAbilityDexterity) {
        const int index = it.kind - kAbilityStrength;
        const int amount = it.abilityPoints;
        const ClassRecord* cls = ClassAt(ClassIndexOf(hero));
        // The class limit applies up to 255. With a limit of 100, an ability of 98 and an item of
        // 5 end at 100.
        const int most = cls ? std::min(cls->maxAbility[index], kMaxAbility) : kMaxAbility;
        if (amount > 0)
            hero.abilities[index] = std::clamp(hero.abilities[index] + amount, 0, std::max(most, 0));
        std::snprintf(line, sizeof line, "%s%d %s", Sign(amount), std::abs(amount), kAbilityNames[index]);
        text = line;
        AbilityChangeMessage(hero, it.kind, amount);
    } else if (it.kind == kItemKindAbilities) {
        std::snprintf(line, sizeof line, "%s%d Ability", Sign(it.abilityPoints), std::abs(it.abilityPoints));
        text = line;
        // Only the first record of the hero table gets the points message; for other vessas just
        // the chat line appears.
        if (&hero == HeroTable()) PostLevelUpPoints(it.abilityPoints);
        AbilityChangeMessage(hero, it.kind, it.abilityPoints);
    } else if (it.kind == kItemKindTicket) {
        kind = 2;
        // Travel is only for the first hero record, and a player fight in progress blocks it. All
        // three outcomes count as use and return 1.
        if (&hero != HeroTable()) {
            text = "Nothing Happens";
        } else if (TheSceneSession().pkKind == kPkAttacker || TheSceneSession().pkKind == kPkAttacked) {
            text = "Travel Failed";
        } else {
            text = "Travel";
            const bool toScene = it.ticketType == 1;
            TravelByTicket(toScene, it.ticketScene, it.ticketLink, !toScene && it.ticketDropIn != 0);
        }
    } else if (it.kind == kItemKindWebLink) {
        // For this kind the item's sound field selects the text to show. The label stays empty.
        if (&hero == HeroTable()) ShowSceneHtml(FixedText(it.sound));
    } else {
        return 0;
    }
    CopyProgressToActor(hero);
    return 1;
}

// A code outside the five abilities, such as 105, speaks of all abilities at once. The verb
// follows: "strength increases 5 points" but "abilities increase 5 points".
void AbilityChangeMessage(const Hero& hero, int code, int amount) {
    const int index = code - kAbilityStrength;
    const bool all = index < 0 || index >= kActorAbilities;
    char line[kLineBytes];
    std::snprintf(line, sizeof line, "%s's %s %s%s %d points.", hero.name,
                  all ? "abilities" : kAbilityWords[index], amount < 0 ? "decrease" : "increase",
                  all ? "" : "s", std::abs(amount));
    PrintChat(line, kAidColour);
    RefreshItemsWindow(-1);
}
