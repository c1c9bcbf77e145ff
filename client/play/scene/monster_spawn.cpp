/*
 * Creates a monster actor from a table record. SpawnMonster checks the record, takes a slot from
 * AddActor, copies the record in, applies the mode and then the percent position, and finally
 * loads the sprite and announces the arrival. The order matters: later steps override earlier ones
 * or read what they set. CopyMonsterTexts also works alone on an actor whose monsterId is already
 * set.
 */
#include "play/scene/monster_spawn.h"

#include <algorithm>

#include "platform/game_random.h"
#include "play/combat/action_effect.h"
#include "play/combat/fight_rules.h"
#include "play/play_rules.h"
#include "play/scene/actor_sprites.h"
#include "play/scene/battle_log.h"
#include "play/scene/scene_actors.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

constexpr int kFullPercent = 100;
constexpr int kWisdomPercentBase = 50;
constexpr int kWisdomPercentDivisor = 4;
constexpr int kRightEntrySpread = 32;
constexpr int kSceneHeightUnits = 256;

// Table ids start at 1, so 0 stands for no monster and gives null, as does a record not in use.
const MonsterRecord* TableMonster(int id) {
    const MonsterRecord* monsters = MonsterTable();
    if (!monsters || id < 1 || id >= kMonsterCount || !monsters[id].inUse) return nullptr;
    return &monsters[id];
}

void FillFromRecord(Actor& a, const MonsterRecord& m, int id) {
    CopyFixedText(a.name, FixedText(m.name, sizeof m.name));
    CopyFixedText(a.skinName, FixedText(m.skin, sizeof m.skin));
    a.monsterId = id;
    // Looks the record up again through monsterId, so the id has to be assigned before this call.
    CopyMonsterTexts(a);
    a.mode = 1;
    a.element = m.element;
    // Current and maximum are set together, so the monster enters at full strength.
    a.hitPoints = a.maxHitPoints = m.maxHP;
    a.magicPoints = a.maxMagicPoints = m.maxMP;
    a.level = m.level;
    a.colourTable = m.colorTable;
    a.transparency = m.transparency;
    a.abilities[0] = m.strength;
    a.abilities[1] = m.wisdom;
    a.abilities[2] = m.stamina;
    a.abilities[3] = m.agility;
    a.abilities[4] = m.dexterity;
    a.experience = m.xp;
    a.gold = a.goldWorth = m.gold;
    a.scale = m.scale;
    // A quarter of the wisdom on top of 50, capped at 100: wisdom 80 gives 70, and 200 or more
    // gives 100.
    a.percentA = std::min(m.wisdom / kWisdomPercentDivisor + kWisdomPercentBase, kFullPercent);
    a.percentB = kFullPercent;
    // The table's two columns land crossed in the actor; the fight rules are tuned to that.
    a.attack = m.defensePoints;
    a.defence = m.attackPoints;
}

// The actor starts up to 31 units beyond the right end of the panorama, already at its slot's
// height, so it walks in along a straight line. Each call uses up one ally slot.
void JoinPlayersFormation(SceneBlock& scene, Actor& a) {
    a.formationSlot = scene.nextAllySlot++;
    int x = 0, y = 0;
    GetFormationSlotPos(a.formationSlot, x, y, kSideRight);
    a.x = GetPanoramaSpan() + platform::GameRand().Next() % kRightEntrySpread;
    a.y = a.destY = y;
    a.destX = x;
    a.facing = 0;
    a.palette = kPaletteAlly;
    a.ownerSerial = kOwnerScriptPlayers;
}

}  // namespace

void CopyMonsterTexts(Actor& actor) {
    const MonsterRecord* m = TableMonster(actor.monsterId);
    if (!m) return;
    CopyFixedText(actor.growlSound, FixedText(m->growlSound, sizeof m->growlSound));
    CopyFixedText(actor.painSound, FixedText(m->painSound, sizeof m->painSound));
    CopyFixedText(actor.aiText, FixedText(m->aiCommand, sizeof m->aiCommand));
    // The same three texts are stored a second time in the monsterText fields, so a change to one
    // set does not reach the other.
    CopyFixedText(actor.monsterTextA, FixedText(m->growlSound, sizeof m->growlSound));
    CopyFixedText(actor.monsterTextB, FixedText(m->painSound, sizeof m->painSound));
    CopyFixedText(actor.monsterTextC, FixedText(m->aiCommand, sizeof m->aiCommand));
}

int SpawnMonster(int monsterId, int mode, int announce, int xPercent, int yPercent, int flip) {
    const MonsterRecord* m = TableMonster(monsterId);
    if (!m) return -1;
    const int slot = AddActor(kMonsterSerial);
    SceneBlock* scene = PacketScene();
    // AddActor's negative answer is passed on unchanged; a missing scene gives -1.
    if (slot < 0 || !scene) return slot < 0 ? slot : -1;
    Actor& a = scene->actors[slot];
    FillFromRecord(a, *m, monsterId);
    if (mode == kSpawnPlayers) JoinPlayersFormation(*scene, a);
    if (mode == kSpawnOwnSide) a.ownerSerial = kOwnerOwnSide;
    // Overrides the position of any mode but keeps the formation slot, palette and owner set
    // above. Position and destination are made equal, so the monster does not walk: yPercent 50
    // puts both at 128.
    if (xPercent != 0 || yPercent != 0) {
        a.x = a.destX = GetPanoramaSpan() * xPercent / kFullPercent;
        a.y = a.destY = yPercent * kSceneHeightUnits / kFullPercent;
        a.team = flip != 0 ? 0 : 1;
    }
    if (flip) a.facing = 1 - a.facing;
    // The loader is given just the actor, so the skin name and scale must be in place by now.
    LoadActorSprite(a, 0);
    // The host meets what its own scene brings in, as a guest does on the actor's first state.
    MarkMonsterSeen(monsterId);
    // Comes after the mode is applied because the wording depends on ownerSerial.
    if (announce) AnnounceSceneActors(a);
    return slot;
}
