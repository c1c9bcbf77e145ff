/*
 * Carries out the result computed for one action on its target. A result code has a case of its
 * own in the central switch, and a value without one is a change of hit points, applied here only
 * when isHost is set. Along the way the cases raise scene script events, write battle log lines
 * and leave the display values on the actor. Several helpers read the attacker, target and action
 * from one shared record, so it must describe the action before its result is applied. A gift the
 * local player does not take, or takes only in part, is handed back to its giver.
 */
#include "play/combat/action_results.h"

#include <cstdio>

#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/combat/action_effect.h"
#include "play/combat/battle_logs.h"
#include "play/combat/conditions.h"
#include "play/combat/gift_codes.h"
#include "play/combat/progression.h"
#include "play/combat/spell_conditions.h"
#include "play/items/possessions.h"
#include "play/items/trophy_bag.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/battle_log.h"
#include "play/scene/scene_actions.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_config.h"

namespace {

constexpr std::size_t kLineBytes = 300;
constexpr int kKindGain = 1;
constexpr int kKindLoss = 2;

// A format with a single %s ignores b. snprintf cuts the line at 299 characters, so a long name
// cannot overrun the buffer.
std::string Format(const char* format, const char* a, const char* b = "") {
    char line[kLineBytes];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
}

// The sign test comes first because the cast would turn a negative serial into a large unsigned
// number, and a serial of 0 could match a player serial of 0.
bool IsLocal(const Actor& a) {
    return a.serial > 0 && std::uint32_t(a.serial) == PlayerSerial();
}

// A class with NO_GIFTS refuses what others give.
bool RefusesGifts() {
    // Without a local hero or a class record nothing is refused.
    const Hero* me = LocalHero();
    const ClassRecord* cls = me ? ClassAt(ClassIndexOf(*me)) : nullptr;
    return cls && cls->noGifts;
}

// A gift of an item the local vessa already holds as many of as it may carry (a pet's gift item
// is a pet, not a count).
bool HandsFullFor(int item) {
    // The item number indexes the table unchecked, so the caller tests its range first. Holding
    // exactly the limit counts as full: 5 held of 5 allowed gives true.
    const ItemRecord* items = ItemTable();
    if (!items || items[item].kind == kPetGiftItemKind) return false;
    return GetItemCount(LocalHero(), item) >= GetMaxCarry(item);
}

std::string ItemName(int item) {
    const ItemRecord* items = ItemTable();
    return items ? std::string(FixedText(items[item].name)) : std::string();
}

// What another gives the local player comes off what it has given away.
void TakeOffGoldGiven(int amount) {
    // The amount is widened before the minus sign, so negating it cannot overflow an int.
    if (Hero* me = LocalHero()) AddGoldGiven(*me, -std::int64_t(amount));
}

// Finds the actor's index by pointer subtraction, then searches the script actor table for it. The
// target must therefore be an element of the scene's own array, not a copy. The result is -1
// without a scene or a match.
int ScriptActorNumber(const Actor& target) {
    const SceneBlock* scene = PacketScene();
    if (scene == nullptr) return -1;
    const int slot = int(&target - scene->actors);
    for (int n = 0; n < kSceneScriptActors; ++n)
        if (scene->scriptActors[n] == slot) return n;
    return -1;
}

// Relies on the same pointer subtraction, so a copied Actor would give a meaningless slot.
int SlotOf(const Actor& target) {
    const SceneBlock* scene = PacketScene();
    return scene ? int(&target - scene->actors) : -1;
}

// A gift the local vessa cannot take goes back to whoever gave it, so nothing is lost.
void HandBack(const Actor& target, int subCode, int detail) {
    // subCode indexes kGiftActions, so the kGiftSub constants must keep the order of that array.
    // Nothing is returned unless the shown action is this very kind of gift to this very target;
    // otherwise its attacker would not be the giver.
    const ShownAction& shown = TheShownAction();
    constexpr int kGiftActions[] = {-3, -4, -5};  // item, gold, trophies
    if (shown.target != SlotOf(target) || shown.action != kGiftActions[subCode]) return;
    ReturnGiftToGiver(shown.attacker, subCode, detail);
}

// Falls back to the given actor when the shown attacker has no slot in the scene, so callers get a
// usable reference either way.
Actor* Attacker(Actor& fallback) {
    Actor* a = SceneActor(TheShownAction().attacker);
    return a ? a : &fallback;
}

// The label holds the size of the value asked for, while the battle log tells the difference from
// before, so the two can differ when clamping cuts the change. A value of -25 gives the label "25"
// and a loss; 0 counts as a gain.
void ChangeHitPoints(Actor& target, int value, int& kind, std::string& text) {
    const int before = target.hitPoints;
    AddClampedCell(target.hitPoints, value, target.maxHitPoints, false);
    SettleHitPoints(target, before);
    text = std::to_string(value < 0 ? -value : value);
    kind = value < 0 ? kKindLoss : kKindGain;
}

}  // namespace

// Call this after the hit points have changed, with the old number in before. Going from 40 to 25
// gives a change of -15, logged as a loss of 15.
void SettleHitPoints(Actor& target, int before) {
    const int change = target.hitPoints - before;
    // The test against 0 keeps an actor without an owner from matching a player serial of 0.
    if (target.ownerSerial != 0 && std::uint32_t(target.ownerSerial) == PlayerSerial())
        SyncPetAfterFight(target);
    if (target.serial > 0) {
        // The hero record holds its own copy of the hit points, which would go stale without this
        // write.
        const int slot = FindHeroBySerNum(std::uint32_t(target.serial));
        if (slot >= 0) HeroTable()[slot].hitPoints = target.hitPoints;
    }
    char line[kLineBytes];
    if (change < 0)
        std::snprintf(line, sizeof line, "%s loses %d hit points", target.name, -change);
    else if (change == 0)
        std::snprintf(line, sizeof line, "%s's hit points are unchanged", target.name);
    else
        std::snprintf(line, sizeof line, "%s gains %d hit points", target.name, change);
    WriteBattleOutcome(kLogIndented, line);
}

// One record lives for the whole run and is handed out by reference, so a write through it is seen
// by later readers. Its fields start at -1.
ShownAction& TheShownAction() {
    static ShownAction shown;
    return shown;
}

// text works both ways: the spell cases put the incoming text into their log lines, while gifts
// and misses replace it. kindOut may be null; otherwise it supplies the starting kind and receives
// the final one.
void ApplyActionResult(int isHost, Actor& target, int value, int extra, int* kindOut, std::string& text) {
    int kind = kindOut ? *kindOut : kKindGain;
    const bool local = IsLocal(target);
    const std::string& goldName = TheWorldConfig().goldName;
    switch (value) {
        case kResultTrophiesGiven:
            text = "Trophy";
            kind = kKindGain;
            FireGiveEvent(target, kGiveTrophy, extra);
            if (local) {
                // Comparing the count before and after covers both a refusal and a gift code that
                // added nothing; in either case the trophy goes back.
                const int held = CountTrophies(extra);
                if (RefusesGifts())
                    text = "Refused Trophy";
                else
                    ApplyGiftCode("Z" + std::to_string(extra));
                if (CountTrophies(extra) == held) HandBack(target, kGiftSubTrophies, extra);
            }
            break;
        case kResultSummon:
        case kResultCured:
        case kResultInfected: {
            ApplySpellCondition(target, extra, isHost != 0, *Attacker(target));
            FireActionEvent(target);
            // The summon format only joins the name and the text, so the text has to supply the
            // rest of the sentence. Only a cure is shown as a gain here.
            const char* format = value == kResultSummon  ? "%s %s"
                                 : value == kResultCured ? "%s is cured with %s"
                                                         : "%s is infected with %s";
            WriteBattleOutcome(kLogIndented, Format(format, target.name, text.c_str()));
            kind = value == kResultCured ? kKindGain : kKindLoss;
            break;
        }
        case kResultSpellFailed:
            FireActionEvent(target);
            WriteBattleOutcome(kLogIndented,
                               Format("The attack on %s fails with: %s", target.name, text.c_str()));
            kind = kKindGain;
            break;
        case kResultGoldGiven:
            text = std::to_string(extra) + " " + goldName;
            kind = kKindGain;
            FireGiveEvent(target, kGiveGold, extra);
            if (local) {
                // Stays 0 when the gift is refused or there is no local hero, so the whole amount
                // goes back.
                int taken = 0;
                if (RefusesGifts()) {
                    text = "Refused " + goldName;
                } else if (const Hero* me = LocalHero()) {
                    const int held = me->gold;
                    ApplyGiftCode("G" + std::to_string(extra));
                    // Measures what the purse really took. If 100 are given and gold rises from
                    // 950 to 980, taken is 30: 30 come off the tally of gold given and 70 go back.
                    taken = me->gold - held;
                    TakeOffGoldGiven(taken);
                }
                // Gold beyond what the purse may hold goes back.
                if (taken < extra) HandBack(target, kGiftSubGold, extra - taken);
                RefreshItemsWindow(-1);
            }
            break;
        case kResultItemUsedOnSelf:
            // The number indexes the item table, and 0 is not accepted as an item.
            if (extra >= 1 && extra < kItemCount) {
                Hero* hero = nullptr;
                if (local) {
                    hero = LocalHero();
                } else if (isHost && target.serial > 0) {
                    const int slot = FindHeroBySerNum(std::uint32_t(target.serial));
                    hero = slot >= 0 ? &HeroTable()[slot] : nullptr;
                    if (hero) {
                        // The actor carries the current battle values, so they go into the hero
                        // record first; otherwise the item would work from older numbers.
                        hero->hitPoints = target.hitPoints;
                        hero->magicPoints = target.magicPoints;
                    }
                }
                if (hero) UseItemOnHero(*hero, extra, kind, text);
                if (local) FireGiveEvent(target, kGiveItem, extra);
            }
            break;
        case kResultItemGiven:
            if (extra >= 1 && extra < kItemCount) {
                FireGiveEvent(target, kGiveItem, extra);
                kind = kKindGain;
                if (local) {
                    if (RefusesGifts()) {
                        text = "Refused Item";
                        HandBack(target, kGiftSubItem, extra);
                    } else if (HandsFullFor(extra)) {
                        // Taken in, the gift would vanish at the carry limit.
                        text = "Refused Item";
                        PrintChat(Format("You can't carry any more of the %s.", ItemName(extra).c_str()),
                                  ChatColour(kSystemChatColourSlot));
                        HandBack(target, kGiftSubItem, extra);
                    } else {
                        ApplyGiftCode("I" + std::to_string(extra));
                        // An item counts against the gold given away at its table price.
                        if (const ItemRecord* items = ItemTable()) TakeOffGoldGiven(items[extra].price);
                        RefreshItemsWindow(extra);
                        text = "Got Item";
                    }
                }
                // Equipping happens on host and guests alike, while the heal below is left to the
                // host.
                if (target.serial == kMonsterSerial) EquipPetActor(target, extra);
                const ItemRecord* items = ItemTable();
                if (isHost && target.serial == kMonsterSerial && items) {
                    // A monster uses what it is given, as a heal.
                    const int heal = items[extra].hpRestored;
                    // A value equal to the code 32766 is skipped along with 0. A negative value
                    // passes and is shown as a loss.
                    if (heal != 0 && heal != kResultItemGiven) ChangeHitPoints(target, heal, kind, text);
                }
            }
            break;
        case kResultMiss:
            text = "MISS!";
            kind = kKindGain;
            FireActionEvent(target);
            WriteBattleOutcome(kLogIndented, Format("The attack misses %s", target.name));
            break;
        default:
            // The host changes the hit points and writes the label. A guest only picks the kind
            // and keeps the label it was given.
            if (isHost) {
                ChangeHitPoints(target, value, kind, text);
            } else {
                kind = value < 0 ? kKindLoss : kKindGain;
            }
            FireActionEvent(target);
            // Conditions tick only after a loss, on host and guests alike; a change of 0 does not
            // count.
            if (value < 0) TickConditions(target, true);
            break;
    }
    // The raw value is kept, so after a miss this holds 32767. Readers must tell codes from hit
    // points.
    target.lastChange = value;
    target.lastChangeTick = platform::clock::TickCount();
    target.lastChangeKind = kind;
    CopyFixedText(target.lastChangeText, text);
    if (kindOut) *kindOut = kind;
}

// The script numbers are set before the event runs, because the script reads them. Each gift sets
// them all, so none is left from an earlier one: 50 gold gives item.id 0, item.goldGiven 50 and
// item.trophyGiven 0. The result is true when the target was a script actor or the local player,
// the two cases that raise an event.
bool FireGiveEvent(const Actor& target, int kind, int amount) {
    SetSceneScriptNumber("event.monsterIndex", SlotOf(target));
    SetSceneScriptNumber("item.trophyGiven", kind == kGiveTrophy ? amount : 0);
    // The given item becomes the script's selected item record.
    SetSceneScriptNumber("item.id", kind == kGiveTrophy ? -1 : kind == kGiveGold ? 0 : amount);
    SetSceneScriptNumber("item.goldGiven", kind == kGiveGold ? amount : 0);
    if (target.serial == kScriptActorSerial) {
        const int number = ScriptActorNumber(target);
        SetSceneScriptNumber("event.actor", number);
        RunSceneEvent("@eventActorGive" + std::to_string(number));
        return true;
    }
    if (IsLocal(target)) {
        SetSceneScriptNumber("event.actor", 0);
        RunSceneEvent("@eventHostGive");
        return true;
    }
    return false;
}

void FireActionEvent(const Actor& target) {
    if (target.serial != kScriptActorSerial) return;
    const int number = ScriptActorNumber(target);
    SetSceneScriptNumber("event.actor", number);
    SetSceneScriptNumber("event.monsterIndex", SlotOf(target));
    const ShownAction& shown = TheShownAction();
    // A spell raises only the spell event, even from an armed attacker. For script actor 2 its
    // name is "@eventActorSpell2".
    if (shown.action > 0) {
        SetSceneScriptNumber("spell.id", shown.action);
        RunSceneEvent("@eventActorSpell" + std::to_string(number));
        return;
    }
    const Actor* attacker = SceneActor(shown.attacker);
    // An attacker without a weapon raises no attack event.
    if (attacker && attacker->weapon > 0) {
        SetSceneScriptNumber("item.id", attacker->weapon);
        RunSceneEvent("@eventActorAttack" + std::to_string(number));
    }
}
