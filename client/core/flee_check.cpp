/*
 * Decides whether the local player's try to leave a scene fails. It asks the tactics question
 * first, then looks at the player's state, and last at elapsed time and chance. A try that passes
 * the turn test uses up the turn, whether or not it succeeds.
 */
#include "core/frame_actions.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "minigames/minigame_services.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"

namespace {
constexpr int kFightModeTactics = 3;
}  // namespace

int IsFleeBlocked(int force) {
    if (force != 1) {
        // -1 keeps the player here and 1 lets them go at once; other answers go on to the fight
        // rules.
        int answer = ConfirmLeaveTacticsScene();
        if (answer == -1) return 1;
        if (answer == 1) return 0;
    }
    const Hero* me = LocalHero();
    if (!me || me->hitPoints <= 0) return 0;
    Actor* actor = SceneActor(FindSceneActor(me->serial));
    if (!actor) return 0;
    SceneFightState& scene = TheSceneFightState();
    // Trying to flee uses the turn: a second try in the same turn of a fight fails.
    if (actor->actionStatus == kActorTurnTaken && scene.fightMode != 0) return 1;
    actor->actionStatus = kActorTurnTaken;
    if (CountConditionKinds(*actor).cannotAct > 0) return 1;
    // Unsigned subtraction stays right when the tick counter wraps.
    std::uint32_t sinceStart = std::uint32_t(platform::clock::TickCount() - scene.fightStartTick);
    bool fails = false;
    if ((scene.fightMode == 1 || scene.fightMode == 2) && sinceStart < kFleeHoldMs) fails = true;
    if (scene.fightMode == kFightModeTactics && sinceStart < kFleeHoldTacticsMs && CountFightSides() == 0)
        fails = true;
    // The signed difference is positive while the attack's end lies ahead. Then rolls 0 to 29 of 0
    // to 99 fail, 30 in 100.
    if (!fails && FindSceneActor(me->serial) == scene.targetActor &&
        std::int32_t(scene.attackEndTick - platform::clock::TickCount()) > 0)
        fails = platform::GameRand().Next() % kFleePercent < kFleeFailChance;
    return fails ? 1 : 0;
}
