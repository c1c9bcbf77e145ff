/*
 * Runs the idle animation of scene actors from records kept beside the actor array, one for each
 * slot. SetActorPose fills a record and starts it resting; StepActorIdlePose then moves between
 * the rest pose and an alternate as time passes, and writes the choice into actor.pose. A record
 * is found by the actor's position in the current scene, so it belongs to the slot and not to
 * whoever fills it.
 */
#include "play/script/actor_poses.h"

#include <algorithm>
#include <array>

#include "platform/clock.h"
#include "platform/game_random.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "sound/ambience.h"
#include "sound/sound_tables.h"

namespace {

constexpr int kPoseMax = 255;
constexpr int kIdleDrawChoices = 5;
constexpr int kIdleDrawForC = 3;
constexpr int kIdleWaitBase = 4;
constexpr int kIdleShortUnits = 2;
constexpr int kSoundOnce = 1;
constexpr int kSoundLoop = 2;

std::array<ActorIdlePose, kSceneActors>& Poses() {
    static std::array<ActorIdlePose, kSceneActors> poses{};
    return poses;
}

void Restart(ActorIdlePose& p, int state, std::uint32_t now) {
    p.state = state;
    p.clock = now;
    p.wait = platform::GameRand().Next() % kIdleWaitSpread;
}

}  // namespace

ActorIdlePose& IdlePoseOf(const Actor& actor) {
    static ActorIdlePose spare;
    const SceneBlock* scene = PacketScene();
    // Without a scene, or for an actor outside its array, the caller gets one shared record,
    // zeroed on each call. Its state 0 makes StepActorIdlePose leave the pose alone.
    if (!scene || &actor < scene->actors || &actor >= scene->actors + kSceneActors) return spare = {};
    return Poses()[std::size_t(&actor - scene->actors)];
}

void SetActorPose(Actor& actor, int a, int b, int c, std::string_view) {
    a = std::clamp(a, 0, kPoseMax);
    b = std::clamp(b, 0, kPoseMax);
    c = std::clamp(c, 0, kPoseMax);
    actor.pose = a;
    actor.idlePose = a;
    ActorIdlePose& p = IdlePoseOf(actor);
    p.rest = a;
    p.b = b > 0 ? b : a;
    p.c = c > 0 ? c : a;
    p.state = 1;
    p.clock = platform::clock::TickCount();
    p.wait = 0;
}

int StepActorIdlePose(Actor& actor, std::uint32_t now) {
    ActorIdlePose& p = IdlePoseOf(actor);
    if (p.state == 0) return actor.pose;
    const std::uint32_t units = (now - p.clock) / kIdlePoseUnitMs;
    // The test is strict: with wait 0 the rest pose ends at unit 5, after 1000 ms, and with wait
    // 14 at unit 19, after 3800 ms.
    if (p.state == 1 && units > std::uint32_t(p.wait + kIdleWaitBase)) {
        const bool showC = platform::GameRand().Next() % kIdleDrawChoices == kIdleDrawForC;
        actor.pose = showC ? p.c : p.b;
        Restart(p, showC ? 3 : 2, now);
    } else if ((p.state == 2 && units > std::uint32_t(p.wait + kIdleWaitBase)) ||
               (p.state == 3 && units >= kIdleShortUnits)) {
        actor.pose = p.rest;
        Restart(p, 1, now);
    }
    return actor.pose;
}

void PlaySceneSound(std::string_view name, int mode) {
    if (mode == 2) {
        StopAmbientSounds();
        return;
    }
    if (name.empty()) return;
    PlaySoundByName(name, mode == 1 ? kSoundLoop : kSoundOnce);
}
