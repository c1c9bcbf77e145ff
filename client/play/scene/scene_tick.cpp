/*
 * Advances the scene one step at a time, at most once per kSceneTickMs, using the time the caller
 * passes in. Movement comes first, then the camera, the tactics turn, the action's effect, the end
 * of the shown action and the full-state countdown. The time of the last step is shared by all
 * callers until ResetSceneTickClock clears it.
 */
#include "play/scene/scene_tick.h"

#include "community/community_services.h"
#include "minigames/tactics/tactics_game.h"
#include "play/combat/effect_step.h"
#include "play/combat/fight_server.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_camera.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/send_packet.h"

namespace {

constexpr int kActionUseItem = -3;
constexpr int kActionGiveTrophies = -5;

struct TickClock {
    // Tells "never stepped" from a last step at tick 0, so the first call runs whatever the time
    // is.
    bool stepped = false;
    std::uint32_t last = 0;
};
TickClock& Clock() {
    static TickClock clock;
    return clock;
}

bool ActionShown(int code) {
    // Shown are codes from 0 up and -3 to -5; -1 (no action) and -2 are not.
    return code >= 0 || (code <= kActionUseItem && code >= kActionGiveTrophies);
}

void EndShownAction(SceneBlock& scene, std::uint32_t now) {
    if (!ActionShown(scene.actionCode)) return;
    // The action ends once more than its duration has passed: with 500 ms it still shows at 500
    // and ends at 501.
    if (now - scene.actionStartTick <= std::uint32_t(scene.actionDuration)) return;
    scene.actionCode = -1;
    scene.pendingEffect = 0;
    if (scene.actionAttacker >= 0 && scene.actionAttacker < kSceneActors) {
        Actor& attacker = scene.actors[scene.actionAttacker];
        if (!IsProp(&attacker)) attacker.pose = kStandingPose;
    }
}

void CountDownFullState(SceneBlock& scene) {
    if (scene.resendCountdown <= 0) return;
    // Counted in steps, not milliseconds, and fires once, on the step from 1 to 0: a value of 3
    // fires on the third step.
    if (--scene.resendCountdown > 0) return;
    for (int i = 0; i < kSceneActors; ++i) {
        if (scene.actors[i].state < 1) continue;
        UpdateActorStatusRow(i);
        if (scene.role == kSceneHostRole) SendPacket('m', i);
    }
}

}  // namespace

void ResetSceneTickClock() {
    Clock() = TickClock{};
}

bool SceneTick(std::uint32_t now) {
    TickClock& clock = Clock();
    if (clock.stepped && now - clock.last < kSceneTickMs) return false;
    clock.stepped = true;
    // Stamped before the scene is looked up, so a call without a scene also uses up the step and
    // returns true.
    clock.last = now;
    SceneBlock* scene = PacketScene();
    if (!scene) return true;
    // The fight server moves the actors while a session runs; without one they still walk.
    CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    if (wnd && wnd->battleState > 0)
        RunFightServer(wnd);
    else
        for (Actor& a : scene->actors) StepActorMovement(a);
    CameraStep();
    if (TheSceneFightState().tacticsBattle) RunTacticsTurn();
    StepActionEffect(now);
    EndShownAction(*scene, now);
    CountDownFullState(*scene);
    return true;
}
