/*
 * Splits a packed 32-bit attack value into fields and uses them to place the current hand attacker
 * and to draw its missile at t ms into the attack. GetActorAttackPath picks the packed value from
 * the weapon or the monster row and UnpackAttackPath splits it; AttackMotion and DrawAttackMissile
 * both start from that path. Both do nothing unless k is the attacker of a hand action in the
 * packet scene. Field a decides which of them acts: 1 to 7 move the attacker, 30 to 33 fly a
 * missile, so one attack does one or the other. The missile's frame also depends on
 * AnimationCounter, which is read here but advanced elsewhere.
 */
#include "play/scene/attack_path.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "image/cdib.h"
#include "image/game_palette.h"
#include "play/combat/combat_drawing.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/actor_sprites.h"
#include "play/scene/scene_actors.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

constexpr double kPi = 3.14159;
constexpr int kDurations[4] = {1000, 1500, 2000, 3000};
// Field c holds a speed in its low two bits and flags above them: c = 6 gives 6 & 3 = 2, so 2000
// ms, with the frames-follow flag (4) set.
constexpr int kSpeedMask = 3;
constexpr int kFlagFramesFollow = 4;
constexpr int kFlagNeverMirror = 8;
constexpr int kMotionLift2 = 50;
constexpr int kMotionLift3 = 200;
constexpr int kMissileRows = 10;
constexpr int kMinMissileMs = 100;
constexpr int kActionHand = 0;

const Actor* Slot(const SceneBlock& scene, int k) {
    return k >= 0 && k < kSceneActors ? &scene.actors[k] : nullptr;
}

// The target slot is range-checked here because both callers index actors[actionTarget] right
// afterwards.
bool IsCurrentHandAttacker(const SceneBlock& scene, int k) {
    return scene.actionCode == kActionHand && scene.actionAttacker == k && Slot(scene, scene.actionTarget);
}

}  // namespace

// Handed out by reference so the painter can advance it. Wrapping at 32 bits causes no jump, since
// 2^32 is a multiple of the 8 missile frames.
std::uint32_t& AnimationCounter() {
    static std::uint32_t counter = 0;
    return counter;
}

// The fields take 6, 8, 6, 6 and 6 bits from the top down, 32 in all. 0x08001000 gives a = 2 and c
// = 1 with the rest 0, so a duration of 1500 ms.
AttackPath UnpackAttackPath(std::uint32_t packed) {
    AttackPath p;
    p.a = int(packed >> 26) & 63;
    p.b = int(packed >> 18) & 255;
    p.c = int(packed >> 12) & 63;
    p.d = int(packed >> 6) & 63;
    p.e = int(packed) & 63;
    p.duration = kDurations[p.c & kSpeedMask];
    // The bouncing motions 6 and 7 last half as long again, so 2000 ms becomes 3000.
    if (p.a == 6 || p.a == 7) p.duration = p.duration * 3 / 2;
    return p;
}

// An actor that is neither player nor monster, or whose weapon or row is out of range, keeps
// packed 0. That unpacks to a = 0, which has no motion and no missile.
AttackPath GetActorAttackPath(const Actor& actor) {
    std::uint32_t packed = 0;
    if (actor.serial >= 1) {
        const ItemRecord* items = ItemTable();
        if (items && actor.weapon > 0 && actor.weapon < kItemCount && items[actor.weapon].inUse)
            packed = items[actor.weapon].attackPath;
    } else if (actor.serial == kMonsterSerial) {
        const MonsterRecord* monsters = MonsterTable();
        if (monsters && actor.monsterId > 0 && actor.monsterId < kMonsterCount)
            packed = monsters[actor.monsterId].attackPath;
    }
    if (const CSceneWnd* wnd = TheSceneFightState().sceneWindow; wnd && wnd->testPathColour != 0)
        packed = wnd->testPathColour;
    return UnpackAttackPath(packed);
}

// x, y, mirror and pose are overwritten, but lift is added to, so the caller's own lift is kept.
void AttackMotion(int k, std::uint32_t t, AttackPose& p) {
    const SceneBlock* scene = PacketScene();
    if (!scene || !IsCurrentHandAttacker(*scene, k)) return;
    const Actor& me = scene->actors[k];
    const Actor& target = scene->actors[scene->actionTarget];
    const AttackPath path = GetActorAttackPath(me);
    const int T = std::max(1, path.duration);
    // The facing is settled before the time test, so an attack that has run out still faces its
    // target. Each later xor turns the sprite around once more: for a negative serial, and for the
    // actor's own mirror.
    p.mirror = me.screenX <= target.screenX ? 1 : 0;
    if (me.serial < 0) p.mirror ^= 1;
    p.mirror ^= me.mirror;
    if (t >= std::uint32_t(T) || path.a < 1 || path.a > 7) return;
    // The sine runs 0, 1, 0 over the attack, so the attacker reaches the target at T/2 and is home
    // again at T. With T = 1000, own x 100 and target x 300, t = 250 gives 100 + int(200 * 0.707)
    // = 241.
    const double progress = std::sin(kPi * double(t) / T);
    p.x = me.screenX + int((target.screenX - me.screenX) * progress);
    p.y = me.screenY + int((target.screenY - me.screenY) * progress);
    const bool firstHalf = int(t) < T / 2;
    const double tt = double(t) / T;
    switch (path.a) {
        case 2:
        case 3:
            // One arc on the way out, highest at T/4 and back to the ground at the target. The way
            // home has no arc but flips the mirror, so the actor faces where it is going.
            if (firstHalf)
                p.lift += int(std::sin(2 * kPi * tt) * (path.a == 2 ? kMotionLift2 : kMotionLift3));
            else
                p.mirror ^= 1;
            break;
        case 4:
            // One strike just before the attacker reaches the target: with T = 1000 the attack
            // pose shows from 334 to 499 ms.
            p.pose = int(t) > T / 3 && int(t) < T / 2 ? kAttackPose : kStandingPose;
            break;
        case 5: {
            const int a = T / 3, b = T / 2;
            // The same window with its middle cut out, which makes two strikes. T = 1000 gives a =
            // 333 and b = 500, so the attack pose shows at 334 to 374 and 458 to 499 ms.
            const bool strike = int(t) > a && int(t) < b && std::abs(int(t) - (a + b) / 2) > (b - a) / 4;
            p.pose = strike ? kAttackPose : kStandingPose;
            break;
        }
        case 6:
            // The absolute value turns one full sine wave into two bounces on the way out, under a
            // height limit that grows from 50 to 175.
            if (firstHalf)
                p.lift += std::abs(int(std::sin(4 * kPi * tt) * (250 * tt + 50)));
            else
                p.mirror ^= 1;
            break;
        case 7:
            // Three bounces here, under a limit that grows from 50 to 125.
            if (firstHalf)
                p.lift += std::abs(int(std::sin(6 * kPi * tt) * (150 * tt + 50)));
            else
                p.mirror ^= 1;
            break;
        default:
            break;
    }
}

void DrawAttackMissile(CDIB& image, int k, std::uint32_t t, int lift, int clientWidth, int clientHeight) {
    const SceneBlock* scene = PacketScene();
    if (!scene || !IsCurrentHandAttacker(*scene, k)) return;
    const Actor& me = scene->actors[k];
    const Actor& target = scene->actors[scene->actionTarget];
    const AttackPath path = GetActorAttackPath(me);
    // The missile flies for three quarters of the attack, 750 ms of 1000, so it lands before the
    // attack is over.
    const int T = path.duration * 3 / 4;
    if (T < kMinMissileMs || int(t) > T || path.b >= kNoMissileFrom) return;
    CDIB* sheet = MissileSheet(path.b / 10);
    if (!sheet || sheet->GetHeight() < kMissileCell) return;
    const double P = double(t) / T;
    const int rows = std::max(1, sheet->GetHeight() / kMissileCell);
    // The tens of b choose the sheet and the units the row: b = 37 is sheet 3, row 7. On a sheet
    // with 5 rows that wraps to row 2 and stays inside the image.
    const int row = (path.b % kMissileRows) % rows;
    int column = kMissileFrames - 1 - int(AnimationCounter() % kMissileFrames);
    // The column follows the flight instead of the counter: 7 at the start, 4 halfway, 0 on
    // arrival.
    if (path.c & kFlagFramesFollow) column = std::max(0, kMissileFrames - 1 - int(P * (kMissileFrames - 1)));
    int x = me.screenX + int((target.screenX - me.screenX) * P) - kMissileCell / 2;
    int y = me.screenY + int((target.screenY - me.screenY) * P) - lift - kMissileCell / 2;
    // Aims a third of the sheet's height above the target's own point, for the whole flight.
    if (target.sprite) y -= target.sprite->GetHeight() / 3;
    switch (path.a) {
        case 30:
            break;
        case 31:
            y -= int(std::sin(kPi * P) * kMotionLift2);
            break;
        case 32:
            y -= int(std::sin(kPi * P) * kMotionLift3);
            break;
        case 33:
            // This missile crosses the full client width toward the target's side instead of
            // starting at the attacker. Its height starts half a client height up, comes down to
            // the normal line at mid-flight and rises again.
            x = target.screenX < me.screenX ? clientWidth - int(clientWidth * P) : int(clientWidth * P);
            y += int(std::sin(kPi * P) * clientHeight / 2 - clientHeight / 2);
            break;
        default:
            return;
    }
    // Leaves out the first pixel column and row of the cell: column 2 spans x from 97 to 144.
    const platform::Rect cell{column * kMissileCell + 1, row * kMissileCell + 1,
                              column * kMissileCell + kMissileCell, row * kMissileCell + kMissileCell};
    // A sheet with fewer columns than the chosen frame needs draws nothing for that frame.
    if (cell.right > sheet->GetWidth()) return;
    const int mirror = !(path.c & kFlagNeverMirror) && target.screenX > me.screenX ? 1 : 0;
    image.DrawSprite(*sheet, x, y, &cell, sheet->Pixel(0, 0), 0, mirror);
}

CDIB* MissileSheet(int i) {
    return i >= 0 && i < kMissileSheets ? AttackSheet(i) : nullptr;
}

void FreeMissileSheets() {
    FreeAttackSheets();
}
