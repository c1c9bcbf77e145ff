/*
 * Starts the display of one fight action. PerformAction records the action in the scene block,
 * sets pose and facing, credits participation, and then takes one of three paths: a gift, a spell
 * or a hand attack. The paths build the line, play the sound where there is one, and set how long
 * the action shows or what its effect pool holds. Whatever line results goes to the battle log
 * last.
 */
#include "play/combat/perform_action.h"

#include <cstdio>

#include "chat/chat_print.h"
#include "community/community_services.h"
#include "platform/clock.h"
#include "platform/types.h"
#include "play/combat/action_effect.h"
#include "play/combat/action_results.h"
#include "play/combat/conditions.h"
#include "play/combat/fight_rules.h"
#include "play/combat/fight_server.h"
#include "play/combat/particles.h"
#include "play/play_rules.h"
#include "play/scene/battle_log.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_config.h"

namespace {

constexpr std::size_t kLineBytes = 400;
// Weapon kinds 12 to 19 map to entries 0 to 7 of the hands table; kind 14 reads entry 2.
constexpr int kHandKindFirst = 12;
constexpr int kHandKindLast = 19;
// The hit sparks of a hand attack: a short burst of the sheet's first cells.
constexpr int kHitCapacity = 24;
// ParticleCell splits this into sheet 0, row 9.
constexpr int kHitCell = 9;
constexpr int kHitFrames = 8;
// Eight frames of 60 ms make one run last 480 ms.
constexpr int kHitMsPerFrame = 60;
constexpr platform::Colour kActionColour = platform::Rgb(255, 255, 255);

std::string Numbered(const char* stem, int count) {
    return MakeRandomVariantName(stem, ".wav", count);
}

// Gives null for an empty hand, an id outside the table and a record not in use, so callers need a
// single test.
const ItemRecord* WeaponOf(const Actor& a) {
    const ItemRecord* items = ItemTable();
    if (!items || a.weapon < 1 || a.weapon >= kItemCount || !items[a.weapon].inUse) return nullptr;
    return &items[a.weapon];
}

// Id 0 counts as no spell, like ids out of range and records not in use.
const SpellRecord* SpellAt(int id) {
    const SpellRecord* spells = SpellTable();
    if (!spells || id < 1 || id >= kSpellCount || !spells[id].inUse) return nullptr;
    return &spells[id];
}

// Formats with two placeholders ignore the third argument. Text beyond 399 characters is cut off.
std::string Line(const char* format, const char* a, const char* b, const char* c = "") {
    char line[kLineBytes];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

}  // namespace

// Tries the weapon's own sound, then that of its hand kind. With a weapon the result can still be
// empty, and PerformAction then picks a numbered sword sound; the fist is for actors without a
// usable weapon.
std::string HandAttackSound(int attackerSlot) {
    const Actor* a = SceneActor(attackerSlot);
    if (!a) return kFistSound;
    const ItemRecord* weapon = WeaponOf(*a);
    if (!weapon) return kFistSound;
    // The size is passed along because a name in a fixed record field may fill it completely.
    std::string own(FixedText(weapon->sound, sizeof weapon->sound));
    if (own.empty() && weapon->kind >= kHandKindFirst && weapon->kind <= kHandKindLast) {
        const HandRecord& hand = SmallTables().hands[weapon->kind - kHandKindFirst];
        own = std::string(FixedText(hand.sound, sizeof hand.sound));
    }
    return own;
}

void PerformAction(int attackerSlot, int action, int targetSlot, int extra, int code) {
    SceneBlock* scene = PacketScene();
    Actor* a = SceneActor(attackerSlot);
    Actor* t = SceneActor(targetSlot);
    // The attacker is required, but the target may be null, so each later use of it is guarded.
    if (!scene || !a) return;
    // A weapon that binds a spell casts it for free.
    int spellId = action;
    bool fromWeapon = false;
    if (action == kActionHand) {
        // Just the spell id changes. The action stays a hand attack, and that is what the scene
        // block records below.
        if (const int bound = WeaponSpell(*a); SpellAt(bound)) {
            spellId = bound;
            fromWeapon = true;
        }
    }
    const std::uint32_t now = platform::clock::TickCount();
    scene->actionCode = action;
    scene->actionExtra = extra;
    scene->actionAttacker = attackerSlot;
    scene->actionTarget = targetSlot;
    scene->lastAction[0] = action;
    scene->lastAction[1] = extra;
    scene->lastAction[2] = attackerSlot;
    scene->lastAction[3] = targetSlot;
    scene->actionStartTick = now;
    // The default time. Gifts and plain hand attacks replace it further down, while spells keep
    // it, including those bound to a weapon.
    scene->actionDuration = int(kActionShowMs);
    scene->pendingEffect = code;
    ShownAction& shown = TheShownAction();
    shown = {action, extra, attackerSlot, targetSlot};
    // Empties the last action's effect first. Gifts do not fill the pool again, so without this
    // they would show the old particles.
    ClearParticlePool(ThePool(PoolId::kActionEffect));

    const SpellRecord* spell = spellId > 0 ? SpellAt(spellId) : nullptr;
    a->pose = spell && a->frameCount >= kSpellPoseFrames ? kSpellPose : kAttackPose;
    // Facing is 1 when the target stands to the right. An actor that targets itself gets 0.
    if (t) a->facing = a->x < t->x ? 1 : 0;
    ++a->actionsTaken;
    // Pets carry the monster serial too. What tells them apart is an owner that is neither 0 nor
    // one of the two special markers.
    const bool pet = a->serial == kMonsterSerial && a->ownerSerial != 0 && a->ownerSerial != kOwnerOwnSide &&
                     a->ownerSerial != kOwnerScriptPlayers;
    if (a->serial > 0 || pet) {
        // Both sums must grow by the same amount, since one is the actor's part of the other. A
        // level 10 actor that acts three times adds 30 to each. Monsters that are not pets add
        // nothing.
        a->participation += a->level;
        scene->totalShare += a->level;
    }
    const char* targetName = t ? t->name : "";
    std::string line;
    if (action == kActionTrophies) {
        line = Line("%s gives trophies to %s", a->name, targetName);
        scene->actionDuration = int(kGiftShowMs);
    } else if (action == kActionGold) {
        char buffer[kLineBytes];
        std::snprintf(buffer, sizeof buffer, "%s gives %d %s to %s", a->name, extra,
                      TheWorldConfig().goldName.c_str(), targetName);
        line = buffer;
        scene->actionDuration = int(kGiftShowMs);
    } else if (action == kActionItem) {
        const ItemRecord* items = ItemTable();
        // The item id arrives as a plain number, so it is checked against the table and a bad one
        // yields an empty name.
        const char* itemName = items && extra >= 1 && extra < kItemCount ? items[extra].name : "";
        line = Line("%s uses %s on %s", a->name, itemName, targetName);
        scene->actionDuration = int(kGiftShowMs);
    }
    // A gift moves goods between players: its line stays readable in the chat once the scene's is gone.
    if (!line.empty()) {
        PrintChatAndSceneLine(line, kActionColour, 1);
    } else if (spell) {
        // The spell's own sound comes first; an empty field falls back to one of the numbered
        // summon sounds.
        std::string sound(FixedText(spell->summonSound, sizeof spell->summonSound));
        PlaySoundByName(sound.empty() ? Numbered("summon", kSummonSounds) : sound);
        // Uses spellId, not action, so a spell bound to a weapon shows its own effect.
        SetupActionEffect(spellId);
        // Compares the actors themselves, so two with the same name are still told apart.
        line = t == a ? Line("%s casts %s on self", a->name, spell->name)
                      : Line("%s casts %s on %s", a->name, spell->name, targetName);
        if (IsGroupSpell(*spell)) line += " (and team).";
        PrintChatAndSceneLine(line, kActionColour, GetOption(kOptionCastLinesToChat) ? 1 : 0);
        if (!fromWeapon) {
            // Sap triples the cost: a spell of 20 takes 60. A caster with 50 left ends at 0, as
            // the next line does not go below it.
            const int cost = spell->mpCost * (HasCondition(*a, kCondSap) > 0 ? kSapCostFactor : 1);
            a->magicPoints = a->magicPoints - cost < 0 ? 0 : a->magicPoints - cost;
            // Only the owner's client passes the pet's new magic points on; the other clients just
            // change their own copy.
            if (pet && std::uint32_t(a->ownerSerial) == PlayerSerial()) SyncPetAfterFight(*a);
        }
        // Has to come after the cost is taken, so that the row shows the new value.
        UpdateActorStatusRow(attackerSlot);
    } else if (action == kActionHand) {
        // Reached only when no usable spell is bound to the weapon.
        scene->actionDuration = int(kHandShowMs);
        InitParticlePool(ThePool(PoolId::kActionEffect), kHitCapacity, kHitCell, kHitFrames, 0, false,
                         kHitMsPerFrame);
        std::string sound;
        // Pets growl as well, because they share the monster serial. Everyone else sounds like
        // their weapon.
        if (a->serial == kMonsterSerial) {
            sound = std::string(FixedText(a->growlSound, sizeof a->growlSound));
            if (sound.empty()) sound = Numbered("growl", kGrowlSounds);
        } else {
            sound = HandAttackSound(attackerSlot);
            if (sound.empty()) sound = Numbered("sword", kSwordSounds);
        }
        PlaySoundByName(sound);
        line = Line("%s attacks %s", a->name, targetName);
        PrintChatAndSceneLine(line, kActionColour, 0);
    }
    // The line stays empty when the action is neither a gift, a known spell nor a hand attack, and
    // then nothing is logged.
    if (!line.empty()) WriteBattleLog(0, line);
}
