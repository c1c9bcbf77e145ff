/*
 * Places, moves, orders and removes the actors held in the scene block, whose slot index is the
 * handle the functions pass around. A slot with state below 1 is free: AddActor claims one and
 * fills in defaults, and the hero and script variants then overwrite them. Positions come as a
 * current point and a destination; adding or moving an actor sets the destination, and
 * StepActorMovement closes the gap a little per call. Script actors are also reached through a
 * number-to-slot map in the block, which must be kept in step with the slots.
 */
#include "play/scene/scene_actors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "community/community_services.h"
#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "play/play_rules.h"
#include "play/scene/battle_log.h"
#include "play/scene/scene_session.h"
#include "play/scene_block.h"
#include "play/script/actor_poses.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "world/fixed_text.h"

namespace {

// Column and row of the formation places, one pair of tables per side. Right place 0 is column 6,
// row 5, so x = 6 * 36 + 18 = 234 and y = 6 * 32 + 16 + 16 = 224, the last 16 being the drop of
// even columns.
constexpr int kRightColumn[kFormationPlaces] = {6, 7, 5, 7, 8, 6, 8, 9, 7};
constexpr int kRightRow[kFormationPlaces] = {5, 5, 6, 6, 5, 6, 6, 6, 7};
constexpr int kLeftColumn[kFormationPlaces] = {3, 4, 2, 2, 3, 1, 1, 2, 0};
constexpr int kLeftRow[kFormationPlaces] = {5, 4, 5, 4, 4, 5, 4, 3, 4};
constexpr int kColumnWidth = 36;
constexpr int kRowHeight = 32;
constexpr int kEvenColumnDrop = 16;
constexpr int kDefaultPoints = 100;
constexpr int kPoseMax = 255;
constexpr int kColourSplit = 1000;
constexpr int kRightEntrySpread = 32;
constexpr int kLeftEntrySpread = 64;
constexpr int kHitRampSpread = 5000;
constexpr int kHitRampBase = 3000;
constexpr int kPropSpeedMin = 2;
constexpr int kPropSpeedMax = 5;
constexpr int kHoveredSortY = 10000;
constexpr int kLayerSortWeight = 100000;
constexpr int kPercent = 100;
constexpr int kHeightUnits = 256;
constexpr int kActionRemoveActor = 5;
constexpr int kOwnActorNumber = -1;

SceneBlock* Block() {
    return PacketScene();
}
int Rand() {
    return platform::GameRand().Next();
}
int Clamp(int v, int lo, int hi) {
    return std::min(hi, std::max(lo, v));
}
// A slot outside the table, such as the -1 of a failed lookup, sends nothing.
void SendActorState(int slot) {
    if (slot >= 0 && slot < kSceneActors) SendPacket('m', slot);
}
bool IHost() {
    SceneBlock* scene = Block();
    return scene && scene->role == kSceneHostRole;
}

}  // namespace

// The serial alone tells props, monsters and players apart, and a null actor is none of them.
bool IsProp(const Actor* actor) {
    return actor && actor->serial == kScriptActorSerial;
}
bool IsMonster(const Actor* actor) {
    return actor && actor->serial == kMonsterSerial;
}
bool IsPlayerActor(const Actor* actor) {
    return actor && actor->serial >= 1;
}

// Width that positions are scaled to. It grows with the zoom but never falls below
// kPanoramaDegrees, so a zoom of 150 gives one and a half times that width when the default zoom
// is no higher.
int GetPanoramaSpan() {
    SceneBlock* scene = Block();
    if (!scene || scene->zoom < kDefaultZoom) return kPanoramaDegrees;
    return kPanoramaDegrees * scene->zoom / kPercent;
}

void GetFormationSlotPos(int slot, int& x, int& y, int side) {
    // The second modulo brings negative slots into range: -1 becomes the last place. Slots past
    // the end wrap round and share places with earlier ones.
    int place = ((slot % kFormationPlaces) + kFormationPlaces) % kFormationPlaces;
    int c = side == kSideRight ? kRightColumn[place] : kLeftColumn[place];
    int r = side == kSideRight ? kRightRow[place] : kLeftRow[place];
    x = c * kColumnWidth + kColumnWidth / 2;
    y = (r + 1) * kRowHeight + kRowHeight / 2 + (c % 2 == 0 ? kEvenColumnDrop : 0);
}

// Leaves the slot free, since the wipe sets state to 0. The sprite is released while the actor's
// fields are still intact, and the no-action status has to be written after the wipe or it would
// be lost.
void ClearActor(Actor& actor) {
    FreeActorSprite(actor);
    IdlePoseOf(actor) = ActorIdlePose{};  // the slot's next actor does not take these idle steps
    std::memset(static_cast<void*>(&actor), 0, sizeof actor);
    actor.actionStatus = kActorNoAction;
}

// Returns the slot, or -1 without a scene or a free slot. A positive serial already present gets
// its old slot back, fully reset and with a new formation place, so a player does not appear
// twice; other serials take a fresh slot.
int AddActor(int serial) {
    SceneBlock* scene = Block();
    if (!scene) return -1;
    int slot = -1;
    for (int i = 0; serial > 0 && i < kSceneActors && slot < 0; ++i)
        if (scene->actors[i].state >= 1 && scene->actors[i].serial == serial) slot = i;
    for (int i = 0; i < kSceneActors && slot < 0; ++i)
        if (scene->actors[i].state < 1) slot = i;
    if (slot < 0) return -1;
    Actor& a = scene->actors[slot];
    ClearActor(a);
    a.state = 1;
    a.serial = serial;
    CopyFixedText(a.skinName, kDefaultSkin);
    a.magicRatio = kDefaultPoints;
    a.handRatio = kDefaultPoints;
    a.pose = kStandingPose;
    a.hitPoints = a.magicPoints = a.attack = a.defence = kDefaultPoints;
    a.maxHitPoints = kDefaultPoints;
    a.goldWorth = kDefaultPoints;
    a.gold = kDefaultPoints;
    a.experience = kDefaultPoints;
    // Back-dates the tick by 3000 to 7999 for a non-negative draw, so monsters added together get
    // different values. The subtraction is unsigned and wraps if the clock is still small.
    if (serial == kMonsterSerial)
        a.nextHitTick = platform::clock::TickCount() - std::uint32_t(Rand() % kHitRampSpread) - kHitRampBase;
    // Props leave here before a formation counter is used; their position stays 0 until the caller
    // sets it.
    if (serial == kScriptActorSerial) {
        a.pose = kPropPose;
        a.facing = 1;
        return slot;
    }
    bool right = serial >= 1;
    // The own player stands on the left, among the foes, when the session marks it as the
    // attacker.
    if (TheSceneSession().pkKind == kPkAttacker && std::uint32_t(serial) == PlayerSerial()) right = false;
    int x = 0, y = 0;
    if (right) {
        a.formationSlot = scene->nextAllySlot++;
        GetFormationSlotPos(a.formationSlot, x, y, kSideRight);
        a.facing = 0;
        // Starts at or past the right edge while destX holds the formation place, so the actor
        // walks in. The left side mirrors this from x between 0 and -63.
        a.x = GetPanoramaSpan() + Rand() % kRightEntrySpread;
        a.palette = kPaletteAlly;
    } else {
        a.formationSlot = scene->nextFoeSlot++;
        GetFormationSlotPos(a.formationSlot, x, y, kSideLeft);
        a.facing = 1;
        a.x = -(Rand() % kLeftEntrySpread);
        a.palette = kPaletteFoe;
    }
    a.y = a.destY = y;
    a.destX = x;
    return slot;
}

// Adds a player's actor, then replaces the AddActor defaults with the hero's values. The status
// row and the announcement come last because they need the filled-in actor.
int AddHeroActor(const Hero& hero) {
    int slot = AddActor(std::int32_t(hero.serial));
    if (slot < 0) return slot;
    Actor& a = Block()->actors[slot];
    CopyFixedText(a.name, FixedText(hero.name));
    CopyFixedText(a.skinName, FixedText(hero.skinName));
    CopyFixedText(a.painSound, kPlayerHurtSound);
    a.level = hero.level;
    a.attack = hero.attackTotal;
    a.defence = hero.defenceTotal;
    a.hitPoints = hero.hitPoints;
    a.maxHitPoints = hero.maxHitPoints;
    a.magicPoints = hero.magicPoints;
    a.maxMagicPoints = hero.maxMagicPoints;
    a.experience = hero.experience;
    for (int i = 0; i < kActorAbilities; ++i) a.abilities[i] = std::min(hero.abilities[i], kAbilityMax);
    a.magicRatio = std::min(hero.magicRatio, kAbilityMax);
    // A hand ratio of 0 means the rest of 100: a magic ratio of 30 gives a hand ratio of 70.
    a.handRatio = hero.handRatio == 0 ? kDefaultPoints - a.magicRatio : std::min(hero.handRatio, kAbilityMax);
    a.weapon = hero.handInUse;
    a.playerKiller = ActorPlayerKiller(hero);
    a.partyLeader = hero.partyLeaderSerial;
    // State must be at least 1, or the slot would count as free and be handed out again.
    a.state = hero.state > 0 ? hero.state : 1;
    a.classId = hero.classNumber;
    UpdateActorStatusRow(slot);
    AnnounceSceneActors(a);
    return slot;
}

// The override hides the flag for the own hero only; other heroes keep theirs.
std::int32_t ActorPlayerKiller(const Hero& hero) {
    if (hero.serial == PlayerSerial() && IsPkFlagOverride()) return 0;
    return hero.playerKiller;
}

int FindActorBySerial(std::uint32_t serial) {
    if (!IsInScene()) return -1;
    return FindSceneActor(serial);
}

int FindScriptActorNumber(int slot) {
    SceneBlock* scene = Block();
    if (!scene || slot < 0) return -1;
    for (int n = 0; n < kSceneScriptActors; ++n)
        if (scene->scriptActors[n] == slot) return n;
    return -1;
}

// Returns the slot just emptied, or -1. The map entry is reset even when it held no valid slot, so
// the number never keeps pointing at a slot that another actor may take.
int RemoveScriptActor(int number) {
    SceneBlock* scene = Block();
    if (!scene || number < 0 || number >= kSceneScriptActors) return -1;
    int slot = scene->scriptActors[number];
    scene->scriptActors[number] = -1;
    if (slot < 0 || slot >= kSceneActors) return -1;
    ClearActor(scene->actors[slot]);
    return slot;
}

// Sends only when an actor was really removed, so clearing an unused number causes no traffic.
int RemoveScriptActorAndNotify(int number) {
    int slot = RemoveScriptActor(number);
    if (slot >= 0) SendPacket('A', kActionRemoveActor, slot);
    return slot;
}

int AddScriptMonster(int number, int layer, std::string_view name, std::string_view skin, int pose, int x,
                     int y, int colour, std::string_view hurtSound) {
    SceneBlock* scene = Block();
    if (!scene) return -1;
    number = number < 0 ? -(-number % kSceneScriptActors) : number % kSceneScriptActors;
    bool mapped = number >= 0;  // a negative number names no map entry
    // The number's former actor goes first; otherwise it would stay in the scene with no number
    // leading to it. Its slot is then available to AddActor.
    if (mapped) RemoveScriptActor(number);
    int slot = AddActor(kScriptActorSerial);
    if (slot < 0) return slot;
    if (mapped) scene->scriptActors[number] = slot;
    Actor& a = scene->actors[slot];
    CopyFixedText(a.name, name);
    CopyFixedText(a.skinName, skin);
    CopyFixedText(a.painSound, hurtSound.empty() ? kPropHurtSound : hurtSound);
    // One argument carries both values: 3005 gives colour 5 and variant 3.
    a.colour = colour % kColourSplit;
    a.colourVariant = colour / kColourSplit;
    a.pose = Clamp(pose, 0, kPoseMax);
    a.layer = layer;
    // Both coordinates 0 ask for a left formation place. It is converted to percent because the
    // code below expects that, and the integer division may lose a pixel: y 208 becomes 81
    // percent, then 207.
    if (x == 0 && y == 0) {
        GetFormationSlotPos(std::abs(number), x, y, kSideLeft);
        x = x * kPercent / GetPanoramaSpan();
        y = y * kPercent / kHeightUnits;
    }
    if (mapped) {
        MoveScriptActor(number, x, y, kMoveJump);
    } else {
        // An unmapped actor is placed directly, as MoveScriptActor would find no entry for it and
        // reads -1 as the own actor.
        a.x = a.destX = GetPanoramaSpan() * x / kPercent;
        a.y = a.destY = y * kHeightUnits / kPercent;
        a.mode = kMoveJump;
    }
    AnnounceSceneActors(a);
    return slot;
}

// Takes percentages, x of the panorama span and y of 256 units, so a y of 50 gives 128. Returns
// the moved slot, or -1 when the number leads to no actor.
int MoveScriptActor(int number, int xPercent, int yPercent, int mode) {
    SceneBlock* scene = Block();
    if (!scene) return -1;
    int slot = -1;
    if (number == kOwnActorNumber) {
        const Hero* local = LocalHero();
        // The own actor is moved only if the local hero belongs to this block's host; a host
        // serial of 0 never matches.
        if (local && scene->hostSerial != 0 && local->sceneHostSerial == scene->hostSerial)
            slot = FindSceneActor(PlayerSerial());
    } else if (number >= 0 && number < kSceneScriptActors) {
        slot = scene->scriptActors[number];
    }
    if (slot < 0 || slot >= kSceneActors) return -1;
    Actor& a = scene->actors[slot];
    a.destX = GetPanoramaSpan() * xPercent / kPercent;
    a.destY = yPercent * kHeightUnits / kPercent;
    a.mode = mode;
    // A jump arrives at once. Other modes change only the destination, and for props modes 2 to 5
    // double as the walking speed.
    if (mode == kMoveJump) {
        a.x = a.destX;
        a.y = a.destY;
    }
    // Only the host sends the new state.
    if (IHost()) SendActorState(slot);
    return slot;
}

void ResetActorActionStates() {
    SceneBlock* scene = Block();
    if (!scene) return;
    for (Actor& a : scene->actors)
        if (a.state >= 1) a.actionStatus = kActorNoAction;
}

// Makes one step, up to 2 * speed across and speed down or up, without overshooting. The axis with
// the longer way left moves on each call and the shorter one on about half: with 40 across and 10
// down, x steps every time and y at random.
void StepActorMovement(Actor& a) {
    if (a.state < 1) return;
    int speed = 1;
    bool prop = IsProp(&a);
    if (prop && a.mode >= kPropSpeedMin && a.mode <= kPropSpeedMax) speed = a.mode;
    SceneBlock* scene = Block();
    // Keeps actors other than props from heading above the horizon; the corrected destination is
    // stored in the actor.
    if (!prop && scene && a.destY < scene->horizon) a.destY = scene->horizon;
    int dx = std::abs(a.destX - a.x), dy = std::abs(a.destY - a.y);
    bool moveX = true, moveY = true;
    if (dx > dy) {
        moveY = dy > 0 && Rand() % 2 == 0;
    } else if (dx < dy) {
        moveX = dx > 0 && Rand() % 2 == 0;
    }
    if (moveX) {
        int diff = a.destX - a.x;
        // A gap of one pixel is left alone, which also keeps the facing from flipping. An actor
        // may therefore rest with x one off destX, so arrival cannot be tested by equality.
        if (diff >= 2) {
            a.facing = 1;
            a.x = std::min(a.destX, a.x + 2 * speed);
        } else if (diff < -1) {
            a.facing = 0;
            a.x = std::max(a.destX, a.x - 2 * speed);
        }
    }
    if (moveY) {
        if (a.y < a.destY)
            a.y = std::min(a.destY, a.y + speed);
        else if (a.y > a.destY)
            a.y = std::max(a.destY, a.y - speed);
    }
}

// Fills order with indices, lowest key first; it must have room for count entries. The hovered
// index is a scene slot, so actors must start at slot 0 for it to match.
void SortActorsForDrawing(int* order, const Actor* actors, int count) {
    if (!order || !actors || count <= 0) return;
    std::iota(order, order + count, 0);
    SceneBlock* scene = Block();
    int hovered = scene ? scene->hoveredActor : -1;
    auto key = [&](int i) {
        // The hovered actor sorts as y 10000, behind the ordinary y values of its own layer, yet a
        // layer weighs 100000: y 50 on layer 1 gives 100050 and still comes later. Ties keep slot
        // order.
        long long y = i == hovered ? kHoveredSortY : actors[i].y;
        return y + static_cast<long long>(actors[i].layer) * kLayerSortWeight;
    };
    std::stable_sort(order, order + count, [&](int l, int r) { return key(l) < key(r); });
}

// Detaches the heroes that belonged to this host by setting their host serial to 0, the value that
// stands for no host.
void ClearSceneHostRefs(std::uint32_t serial) {
    Hero* slots = HeroTable();
    if (!slots) return;
    for (int i = 0; i < kHeroSlots; ++i)
        if (slots[i].sceneHostSerial == serial) slots[i].sceneHostSerial = 0;
}

// Serial 0 is refused, since a hero without a host would otherwise match it.
int IsSceneHostSerial(std::uint32_t serial) {
    const Hero* local = LocalHero();
    return IsInScene() && serial >= 1 && local && local->sceneHostSerial == serial ? 1 : 0;
}

void SetActorFacing(Actor& actor, int mode) {
    SceneBlock* scene = Block();
    // Modes 2 and 3 look toward and away from the actor in slot 0.
    bool towardRight = scene && scene->actors[0].destX >= actor.destX;
    switch (mode) {
        case kFaceLeft:
            actor.facing = 0;
            break;
        case kFaceRight:
            actor.facing = 1;
            break;
        case kFaceFirst:
            actor.facing = towardRight ? 1 : 0;
            break;
        case kFaceAwayFromFirst:
            actor.facing = towardRight ? 0 : 1;
            break;
        case kFaceTurn:
            actor.facing = actor.facing ? 0 : 1;
            break;
        // An unknown mode leaves the facing as it was.
        default:
            break;
    }
}

int IsCutScene() {
    return TheSceneSession().cutScene ? 1 : 0;
}
