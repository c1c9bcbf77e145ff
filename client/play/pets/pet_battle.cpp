/*
 * Carries pets between the pen and the fight scene. PetCommand handles the owner's wish to summon,
 * recall or release: the scene's host changes the actors directly, while other machines send a
 * packet, and HostPetRequest checks such wishes on the host. AddPetActor turns a pet's values into
 * a scene actor, SyncPetAfterFight copies the remaining points back into the pen, and
 * AwardPetExperience shares out the reward and resets states. A pet's state in the pen and
 * petInBattle must stay in step with the scene's actors, as the button and the lookups rely on
 * both.
 */
#include "play/pets/pet_battle.h"

#include <algorithm>
#include <cstdio>

#include "chat/chat_print.h"
#include "core/debug_log.h"
#include "core/vessas_view.h"
#include "frontend/actor_sprite.h"
#include "frontend/colour_table.h"
#include "hero/hero_table.h"
#include "platform/device_context.h"
#include "platform/game_random.h"
#include "play/combat/progression.h"
#include "play/items/panel_refresh.h"
#include "play/pets/pet_pen_dlg.h"
#include "play/pets/pet_state.h"
#include "play/play_rules.h"
#include "play/scene/battle_log.h"
#include "play/scene/scene_actors.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/quest_parsers.h"

namespace {

constexpr int kBattleSlot = 5;  // chat colour slot
constexpr int kRewardSlot = 1;  // chat colour slot
constexpr int kTextRunAway = 52;
constexpr int kTextGoneWild = 53;
constexpr int kTextSuccumbed = 54;
constexpr int kTextDeadSound = 55;
constexpr int kTextEarned = 56;
constexpr int kTextLevel = 57;
constexpr int kTextRefuses = 59;
constexpr std::int32_t kGoesWildAbove = 900000;
constexpr std::int32_t kSummonLazy = 200000;
constexpr std::int32_t kBattleSleepy = 1000000;
constexpr std::int32_t kHitStupid = 50000;
// Exclusive bound: the next level must be below it, so 99 is the highest level earned through
// AwardPetExperience.
constexpr int kPetLevelLimit = 100;
constexpr int kEntrySpread = 32;
constexpr int kItemKindsFrom = 10, kItemKindsTo = 23;
constexpr const char* kWaitSuffix = " (Wait for your turn.)";

// Null stands for an id out of range, an unused record or an unloaded table, so callers need one
// check.
const MonsterRecord* MonsterOf(int id) {
    const MonsterRecord* monsters = MonsterTable();
    if (!monsters || id < 1 || id >= kMonsterCount || !monsters[id].inUse) return nullptr;
    return &monsters[id];
}

void Say(int text, std::string_view a, std::string_view b, std::uint32_t colour) {
    char line[256];
    // The game text serves as the format string, so its placeholders must be strings, in the order
    // a, b. The views are copied because they need not end in a zero byte, and longer lines are
    // cut to the buffer.
    std::snprintf(line, sizeof line, GameText(text), std::string(a).c_str(), std::string(b).c_str());
    PrintChat(line, colour);
}

void SayNumber(int text, std::string_view name, int n, std::uint32_t colour) {
    char line[256];
    std::snprintf(line, sizeof line, GameText(text), std::string(name).c_str(), n);
    PrintChat(line, colour);
}

void RepaintPen() {
    if (CPetPenDlg* pen = ThePetWorld().penWindow; pen && pen->IsWindow()) pen->Invalidate(false);
}

SceneBlock* SceneOf() {
    return IsInScene() ? PacketScene() : nullptr;
}

// A released pet has ownerSerial 0, so formerOwnerSerial is the one link left to whoever let it
// go. HostPetRequest uses this to allow one living released pet per sender.
bool LivingReleasedBy(std::uint32_t serial) {
    SceneBlock* scene = PacketScene();
    for (int i = 0; scene && i < kSceneActors; ++i) {
        const Actor& a = scene->actors[i];
        if (a.state > 0 && a.serial == kMonsterSerial && a.formerOwnerSerial == serial && a.hitPoints > 0)
            return true;
    }
    return false;
}

}  // namespace

// Apart from the party card's copy of a vessa on purpose: a pet record has no gold or title.
PetActorValues PetValuesOf(const PetRecord& pet) {
    PetActorValues v;
    v.monster = pet.monster;
    v.level = pet.level;
    v.hitPoints = pet.hitPoints;
    v.maxHitPoints = pet.maxHitPoints;
    v.magicPoints = pet.magicPoints;
    v.maxMagicPoints = pet.maxMagicPoints;
    v.attack = pet.attack;
    v.defense = pet.defense;
    v.experience = pet.experience;
    // The ability order is strength, wisdom, stamina, agility, dexterity. AddPetActor writes the
    // same indexes back, so both must change together.
    v.str = pet.abilities[0];
    v.wis = pet.abilities[1];
    v.sta = pet.abilities[2];
    v.agi = pet.abilities[3];
    v.dex = pet.abilities[4];
    v.reservedWord = pet.reservedWord;
    return v;
}

int IsPetUntameable(const PetRecord& pet) {
    const MonsterRecord* m = MonsterOf(pet.monster);
    // An unknown monster counts as untameable, which keeps a pet with a bad record from being
    // summoned.
    return m ? (m->flags & 1) : 1;
}

// Finds a living pet actor of the given owner. Gives -1 outside a scene, and also when the pet is
// in the scene but has no hit points left.
int FindMyPetActor(std::uint32_t serial) {
    SceneBlock* scene = SceneOf();
    for (int i = 0; scene && i < kSceneActors; ++i) {
        const Actor& a = scene->actors[i];
        if (a.state > 0 && a.serial == kMonsterSerial && std::uint32_t(a.ownerSerial) == serial &&
            a.hitPoints > 0)
            return i;
    }
    return -1;
}

// An actor carries no pen slot number, so the match goes by owner, monster id and the kPetSummoned
// state; the first fitting slot wins. Callers must look up the slot before they change that state
// or clear the actor.
int FindPetSlotOfActor(const Actor& actor) {
    const PetPen* pen = ThePetPen();
    if (!pen || actor.serial != kMonsterSerial || std::uint32_t(actor.ownerSerial) != PlayerSerial())
        return -1;
    for (int slot = 0; slot < kPetSlots; ++slot)
        if (pen->pets[slot].state == kPetSummoned && pen->pets[slot].monster == actor.monsterId) return slot;
    return -1;
}

// Returns 1 when the current pet can be summoned. A possible recall is reported through recall
// with a return of 0, so callers need to test both. myTurn adds the waiting hint to the text but
// doesn't change the result.
int GetPetButtonState(std::string& text, int& recall, int& myTurn) {
    recall = 0;
    myTurn = 0;
    const Hero* me = LocalHero();
    SceneBlock* scene = PacketScene();
    if (const int mine = me ? FindActorBySerial(me->serial) : -1; scene && mine >= 0)
        myTurn = scene->actors[mine].actionStatus == kActorAwaitingChoice;
    const std::string wait = myTurn ? "" : kWaitSuffix;
    if (!me || me->hitPoints <= 0) {
        text = "You're dead, so your pets won't obey you.";
        return 0;
    }
    if (!IsInScene()) {
        text = "Pets are afraid to come out on the map.";
        return 0;
    }
    const PetRecord* pet = CurrentPet();
    // Either sign of a pet in the fight, the flag or a living actor, turns the button into a
    // recall.
    if (!ThePetWorld().petInBattle && FindMyPetActor(me->serial) < 0) {
        switch (pet ? pet->state : kPetEmpty) {
            case kPetInPen:
            case kPetRecalled:
                text = "Bring the current pet into battle with you." + wait;
                return 1;
            case kPetSummoned:
                text = "The current pet has already fought in this scene.";
                return 0;
            case kPetExhausted:
                text = "The current pet has already battled to the death for you.";
                return 0;
            default:
                text = "You must first select a pet in the Dudurovove Training Center.";
                return 0;
        }
    }
    text = "Recall your pet from battle and return it to the pen." + wait;
    recall = 1;
    return 0;
}

void DrawPetButton(platform::DeviceContext& dc, CDIB* target, const platform::Rect& button) {
    const PetRecord* pet = CurrentPet();
    if (target && target->IsLoaded() && pet && pet->state != kPetEmpty)
        if (CDIB* thumb = LoadPetThumbnail(ThePetWorld().currentSlot))
            DrawActorSprite(*target, button.right - 12, button.top + 24, *thumb, 17, kShadowNone, 0, nullptr,
                            0, 1);
    std::string text;
    int recall = 0, myTurn = 0;
    // The red cross is drawn when neither a summon nor a recall is possible.
    if (GetPetButtonState(text, recall, myTurn) || recall) return;
    const platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, 0x0000FF});
    dc.MoveTo({button.left + 2, button.top + 2});
    dc.LineTo({button.right - 2, button.bottom - 2});
    dc.MoveTo({button.right - 2, button.top + 2});
    dc.LineTo({button.left + 2, button.bottom - 2});
    dc.SelectPen(old);
}

// Carries out a button command for the current pet. Returns the scene index of the actor added or
// removed on the host, and -1 for refusals and on machines that merely send the wish.
int PetCommand(int mode) {
    PetRecord* pet = CurrentPet();
    Hero* me = LocalHero();
    if (!pet || !me) return -1;
    PetWorld& world = ThePetWorld();
    std::string text;
    int recall = 0, myTurn = 0;
    const int allowed = GetPetButtonState(text, recall, myTurn);
    const std::string_view vessa = FixedText(me->name);
    const std::string_view name = FixedText(pet->name);
    // Equal levels are refused too, so a summoned pet has to be below the vessa's level.
    if (mode == kPetSummon && pet->level >= me->level) {
        Say(kTextRefuses, vessa, name, ChatColour(kBattleSlot));
        return -1;
    }
    const MonsterRecord* m = MonsterOf(pet->monster);
    // The level compared here also includes the species' own: a level 5 pet of a level 10 species
    // runs from a level 8 vessa even though the pet itself is weaker. Untameable or unknown
    // species run as well.
    const bool runsAway = me->level < pet->level || !m || me->level < m->level || (m->flags & 1);
    // Must come before the branches below, so that a runaway follows the release rules, including
    // the need to be in the pen.
    if (runsAway && mode == kPetSummon) mode = kPetRelease;
    if (mode == kPetRecall) {
        world.summonedSlot = -1;
        PlaySoundByName("petRecall.wav");
        if (!recall) return -1;
    } else if (mode == kPetRelease) {
        if (pet->state != kPetInPen) return -1;
    } else {
        world.summonedSlot = world.currentSlot;
        PlaySoundByName("petCall.wav");
        if (!allowed) return -1;
        // Above the wildness limit a summon has a 30 in 100 chance of turning into a release. The
        // mode changes after the branch was chosen, so the state check for releases isn't
        // repeated, and runsAway stays false.
        if (pet->wild > kGoesWildAbove && platform::GameRand().Next() % 100 < 30) {
            Say(kTextGoneWild, vessa, name, ChatColour(kBattleSlot));
            mode = kPetRelease;
        }
        ReduceLazy(*pet, kSummonLazy);
        RepaintPen();
    }
    if (GetCurrentMapFlags(kNoPetsMapFlag) != 0 || TheServerRules().noPets != 0) return -1;
    if (runsAway) {
        Say(kTextRunAway, vessa, name, ChatColour(kBattleSlot));
    } else {
        // The maxima are worked out afresh from the level before the values go to the host, which
        // refuses a summon with higher ones. Current points above the new maximum aren't trimmed
        // to it: hit points drop to 1 and magic to 0.
        pet->maxHitPoints = DefaultMonsterHP(pet->level);
        pet->maxMagicPoints = DefaultMonsterMP(pet->level);
        if (pet->hitPoints > pet->maxHitPoints) pet->hitPoints = 1;
        if (pet->magicPoints > pet->maxMagicPoints) pet->magicPoints = 0;
    }
    int index = -1;
    // The host owns the scene's actors. Any other machine sends its request and leaves index at
    // -1.
    if (!IHostMyScene()) {
        PacketArgs args;
        args.a = mode;
        args.pet = pet;
        SendPacket('K', args);
    } else {
        if (mode == kPetRecall)
            index = RecallPet(PlayerSerial());
        else if (mode == kPetRelease || !IsPetUntameable(*pet))
            index = AddPetActor(mode, PlayerSerial(), PetValuesOf(*pet));
        if (SceneBlock* scene = PacketScene()) scene->resendCountdown = kPetBroadcastTicks;
    }
    // The owner's machine keeps the pen's side of the change, whether it is the host or not.
    if (mode == kPetSummon) {
        world.petInBattle = true;
        pet->state = kPetSummoned;
        ReduceSleepy(*pet, kBattleSleepy);
    } else if (mode == kPetRelease) {
        // Has to stay after the packet and the spawn, since both read the pet's record.
        ReleaseCurrentPet();
        InvalidateEquipWindow();
    } else if (IHostMyScene() && index >= 0) {
        SendPacket('A', kRecallActionCode, index);
    }
    RepaintPen();
    return index;
}

// Spawns the species as a foe, then overwrites its table values with the pet's own. Modes other
// than kPetRelease make it the owner's ally. Returns the actor's index, or -1 when no actor could
// be spawned.
int AddPetActor(int mode, std::uint32_t owner, const PetActorValues& v) {
    // The pet takes its own place below, so the spawn claims no formation place of its own, and is
    // announced once it is the owner's.
    const int slot = SpawnMonster(v.monster, kSpawnFoe, 0, 0, 0, 0);
    SceneBlock* scene = PacketScene();
    if (slot < 0 || !scene) return -1;
    Actor& a = scene->actors[slot];
    a.hitPoints = v.hitPoints;
    a.maxHitPoints = v.maxHitPoints;
    a.magicPoints = v.magicPoints;
    a.maxMagicPoints = v.maxMagicPoints;
    a.defence = v.defense;
    a.attack = v.attack;
    a.experience = v.experience;
    a.level = v.level;
    a.abilities[0] = v.str;
    a.abilities[1] = v.wis;
    a.abilities[2] = v.sta;
    a.abilities[3] = v.agi;
    a.abilities[4] = v.dex;
    a.ownerSerial = std::int32_t(owner);
    a.petWord = v.reservedWord;
    a.formationSlot = scene->nextAllySlot++;
    int x = 0, y = 0;
    GetFormationSlotPos(a.formationSlot, x, y, kSideRight);
    a.destX = x;
    // Starting at the final height leaves just the horizontal distance to walk.
    a.destY = a.y = y;
    platform::GameRandom& rand = platform::GameRand();
    if (mode == kPetRelease) {
        // A released pet enters from just past the left edge, x from -31 to 0, and belongs to
        // nobody. An owned pet enters from beyond the right end of the panorama.
        a.x = -(rand.Next() % kEntrySpread);
        a.ownerSerial = 0;
        a.formerOwnerSerial = owner;
    } else {
        a.x = rand.Next() % kEntrySpread + GetPanoramaSpan();
        a.facing = 0;
        a.palette = kPaletteAlly;
    }
    // Announced last, so the others receive the finished actor and not the spawn's default values.
    AnnounceSceneActors(a);
    return slot;
}

int RecallPet(std::uint32_t owner) {
    SceneBlock* scene = PacketScene();
    int removed = -1;
    for (int i = 0; scene && i < kSceneActors; ++i) {
        Actor& a = scene->actors[i];
        // Owner 0 is turned away because ownerless monsters carry 0 as well and would all match.
        // Hit points aren't tested, so a fallen pet is removed too.
        if (a.state <= 0 || a.serial != kMonsterSerial || owner == 0 || std::uint32_t(a.ownerSerial) != owner)
            continue;
        if (const int hero = FindHeroBySerNum(owner); hero >= 0 && HeroTable()) {
            char line[160];
            std::snprintf(line, sizeof line, "%s has recalled the %s from battle!", HeroTable()[hero].name,
                          a.name);
            PrintChat(line, ChatColour(kBattleSlot));
        }
        if (owner == PlayerSerial()) {
            // The slot lookup compares the actor's fields and needs the record still summoned, so
            // it comes before the state change and before ClearActor.
            if (const int slot = FindPetSlotOfActor(a); slot >= 0)
                ThePetPen()->pets[slot].state = kPetRecalled;
            ThePetWorld().petInBattle = false;
            InvalidateEquipWindow();
        }
        ClearActor(a);
        removed = i;
    }
    // The index of the last actor removed, or -1 when the owner had none.
    return removed;
}

void SyncPetAfterFight(const Actor& actor) {
    const int slot = FindPetSlotOfActor(actor);
    if (slot < 0) return;
    PetRecord& pet = ThePetPen()->pets[slot];
    // Capped by the pen record's maximum, so points the actor holds beyond it don't carry over.
    pet.hitPoints = std::max(0, std::min(actor.hitPoints, pet.maxHitPoints));
    pet.magicPoints = std::max(0, std::min(actor.magicPoints, pet.maxMagicPoints));
    if (actor.hitPoints > 0) {
        ReduceSleepy(pet, kBattleSleepy);
        ReduceStupid(pet, kHitStupid);
        return;
    }
    PlaySoundByName(GameText(kTextDeadSound));
    SayNumber(kTextSuccumbed, FixedText(pet.name), 0, ChatColour(kBattleSlot));
    // From here FindPetSlotOfActor no longer matches this record, so syncing the same body again
    // can't take the experience penalty from it twice.
    pet.state = kPetExhausted;
    pet.sleepy = kSleepyMax;
    // Half of the progress within the level is lost: with the level starting at 1000 and 1600
    // earned, 1600 + (1000 - 1600) / 2 leaves 1300. The level itself stays.
    const std::int64_t start = LevelThreshold(0, pet.level);
    pet.experience = std::int32_t(pet.experience + (start - pet.experience) / 2);
    ThePetWorld().petInBattle = false;
    InvalidateEquipWindow();
}

// Shares a fight's experience among the pets that took part and settles their states. The value -1
// is a signal rather than an amount: it pays nothing and sends every participating pet back to the
// pen.
void AwardPetExperience(int experience) {
    PetPen* pen = ThePetPen();
    const Hero* me = LocalHero();
    if (!pen) return;
    int fighters = 0;
    for (const PetRecord& pet : pen->pets) fighters += pet.state == kPetSummoned || pet.state == kPetRecalled;
    // Exhausted pets neither count nor earn. With 90 points, one summoned and one recalled pet get
    // 45 each; any remainder of the division is dropped.
    const int share = fighters > 0 ? experience / fighters : experience;
    for (PetRecord& pet : pen->pets) {
        if (pet.state != kPetSummoned && pet.state != kPetExhausted && pet.state != kPetRecalled) continue;
        if (pet.state != kPetExhausted && share > 0) {
            pet.experience =
                std::int32_t(std::min<std::int64_t>(std::int64_t(pet.experience) + share, INT32_MAX));
            SayNumber(kTextEarned, FixedText(pet.name), share, ChatColour(kRewardSlot));
            const int next = pet.level + 1;
            // The pet must stay below its vessa's level, which matches the summon rule in
            // PetCommand: under a level 10 vessa it stops at 9.
            if (XPToNextLevel(0, pet.level, pet.experience) == 0 && next < kPetLevelLimit && me &&
                next < me->level) {
                pet.level = next;
                // Experience is set to the new level's start, so one call raises a pet by at most
                // one level and any surplus is lost.
                pet.experience = LevelThreshold(0, next);
                pet.maxHitPoints = DefaultMonsterHP(next);
                pet.maxMagicPoints = DefaultMonsterMP(next);
                SayNumber(kTextLevel, FixedText(pet.name), next, ChatColour(kRewardSlot));
                PlaySoundByName("petLevel.wav");
            }
        }
        // After an ordinary award a summoned pet stays summoned, while recalled and exhausted ones
        // become available again.
        if (experience == -1 || pet.state != kPetSummoned) pet.state = kPetInPen;
    }
    PetWorld& world = ThePetWorld();
    world.petInBattle = false;
    if (experience == -1) world.summonedSlot = -1;
    // The flag was cleared above; a pet still alive in the scene sets it again, so the button
    // keeps offering a recall.
    if (const int actor = me ? FindMyPetActor(me->serial) : -1; actor >= 0 && experience != -1) {
        world.petInBattle = true;
        if (const int slot = FindPetSlotOfActor(PacketScene()->actors[actor]); slot >= 0)
            pen->pets[slot].state = kPetSummoned;
    }
    InvalidateEquipWindow();
}

// Brings a monster into the fight at full points from its table record. Owner 0 makes it a wild
// monster; any other serial makes it that owner's ally.
void SummonMonsterIntoFight(int monsterId, int owner) {
    const MonsterRecord* m = MonsterOf(monsterId);
    if (!m) return;
    PetActorValues v;
    v.monster = monsterId;
    v.level = m->level;
    v.hitPoints = v.maxHitPoints = m->maxHP;
    v.magicPoints = v.maxMagicPoints = m->maxMP;
    v.attack = m->attackPoints;
    v.defense = m->defensePoints;
    v.experience = m->xp;
    v.str = m->strength;
    v.sta = m->stamina;
    v.wis = m->wisdom;
    v.dex = m->dexterity;
    v.agi = m->agility;
    AddPetActor(owner == 0 ? kPetRelease : kPetSummon, std::uint32_t(owner), v);
}

// Host's handling of another player's pet request. The values come from the sender's machine, so
// they are checked against the host's own monster and hero tables: a summon out of bounds is
// refused, a release is trimmed to fit.
void HostPetRequest(std::uint32_t sender, int mode, const PetActorValues& values) {
    char trace[96];
    std::snprintf(trace, sizeof trace, "Client is asking to add pet %d to the scene.", values.monster);
    // Kept in the trace file: a host's refusals are otherwise silent.
    PrintToLog(trace);
    SceneBlock* scene = PacketScene();
    // A sender without an actor in this scene can't affect it.
    if (!scene || !IHostMyScene() || FindSceneActor(sender) < 0) return;
    if (mode == kPetRecall) {
        if (const int removed = RecallPet(sender); removed >= 0) SendPacket('A', kRecallActionCode, removed);
        return;
    }
    if (mode != kPetSummon && mode != kPetRelease) return;
    const MonsterRecord* m = MonsterOf(values.monster);
    const int heroSlot = FindHeroBySerNum(sender);
    if (!m || heroSlot < 0 || !HeroTable()) return;
    // Taken from the host's hero table rather than from the request.
    const int senderLevel = HeroTable()[heroSlot].level;
    PetActorValues v = values;
    if (mode == kPetSummon) {
        if ((m->flags & 1) || values.level > senderLevel || values.level < 0) return;
        if (values.maxHitPoints > DefaultMonsterHP(values.level) || values.hitPoints > values.maxHitPoints ||
            values.maxMagicPoints > DefaultMonsterMP(values.level) ||
            values.magicPoints > values.maxMagicPoints)
            return;
        // One living pet per owner: a second summon is dropped until the first has fallen or been
        // recalled.
        for (const Actor& a : scene->actors)
            if (a.state > 0 && a.serial == kMonsterSerial && std::uint32_t(a.ownerSerial) == sender &&
                a.hitPoints > 0)
                return;
    } else {
        if (LivingReleasedBy(sender)) return;
        // A pet set free, or one that ran away (too strong, untameable), joins as a wild monster:
        // what its owner could not have kept is cut down to the owner's level, not refused.
        v.level = std::clamp(v.level, 0, senderLevel);
        // The level has to be trimmed first, as these limits are computed from it. Each maximum
        // likewise comes before the current value it bounds.
        v.maxHitPoints = std::clamp(v.maxHitPoints, 1, DefaultMonsterHP(v.level));
        v.hitPoints = std::clamp(v.hitPoints, 0, v.maxHitPoints);
        v.maxMagicPoints = std::clamp(v.maxMagicPoints, 0, DefaultMonsterMP(v.level));
        v.magicPoints = std::clamp(v.magicPoints, 0, v.maxMagicPoints);
    }
    // Applies to both modes. Up to twice the level's default is allowed, the same ceiling
    // EquipPetActor uses when items raise a pet's values.
    v.attack = std::clamp(v.attack, 0, 2 * DefaultMonsterAttack(v.level));
    v.defense = std::clamp(v.defense, 0, 2 * DefaultMonsterDefense(v.level));
    AddPetActor(mode, sender, v);
    scene->resendCountdown = kPetBroadcastTicks;
}

// Feeds an item's strength into the pet's pen record for good. The actor in the running fight
// keeps its values, and the new ones take effect when the pet is next brought in.
void EquipPetActor(const Actor& actor, int item) {
    const int slot = FindPetSlotOfActor(actor);
    const ItemRecord* items = ItemTable();
    if (slot < 0 || !items || item < 0 || item >= kItemCount || !items[item].inUse) return;
    const ItemRecord& it = items[item];
    if (it.kind < kItemKindsFrom || it.kind > kItemKindsTo) return;
    PetRecord& pet = ThePetPen()->pets[slot];
    // A fifth of the item's value counts, rounded toward zero: a defense of 14 adds 2, and one of
    // 4 adds nothing.
    pet.defense = std::clamp(pet.defense + it.defense / 5, 0, 2 * DefaultMonsterDefense(pet.level));
    pet.attack = std::clamp(pet.attack + it.attack / 5, 0, 2 * DefaultMonsterAttack(pet.level));
}
