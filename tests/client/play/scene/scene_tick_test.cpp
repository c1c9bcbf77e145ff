/*
 * Drives the scene tick with invented millisecond times and checks what it does to a walking
 * actor, a shown action and the host's resend countdown. The tick remembers when it last ran, so
 * each test that ticks resets that clock first. The facing test needs no tick.
 */
#include "play/scene/scene_tick.h"

#include <gtest/gtest.h>

#include "play/scene/scene_actors.h"
#include "play/scene/scene_session.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

using SceneSteps = SceneTest;

TEST_F(SceneSteps, AtMostEveryFiftyMilliseconds) {
    ResetSceneTickClock();
    Actor& a = Scene().actors[AddActor(kMonsterSerial)];
    a.x = 0;
    a.destX = 100;
    a.y = a.destY;
    EXPECT_TRUE(SceneTick(1000));
    // 49 ms after the accepted tick is refused and moves nothing; each accepted tick moves the
    // actor 2 towards destX.
    EXPECT_FALSE(SceneTick(1049));
    EXPECT_EQ(a.x, 2);
    EXPECT_TRUE(SceneTick(1050));
    EXPECT_EQ(a.x, 4);
}

TEST_F(SceneSteps, ShownActionEndsAfterItsDuration) {
    ResetSceneTickClock();
    int slot = AddActor(kMonsterSerial);
    Scene().actors[slot].pose = 2;
    Scene().actionCode = 0;
    Scene().actionAttacker = slot;
    Scene().actionStartTick = 2000;
    Scene().actionDuration = 1000;
    // 3000 - 2000 equals the duration exactly, and the action is still shown; at 1060 ms it ends.
    SceneTick(3000);
    EXPECT_EQ(Scene().actionCode, 0);
    SceneTick(3060);
    EXPECT_EQ(Scene().actionCode, -1);
    EXPECT_EQ(Scene().actors[slot].pose, kStandingPose);
}

TEST_F(SceneSteps, HostResendsEveryActorWhenTheCountdownEnds) {
    ResetSceneTickClock();
    AddActor(kMonsterSerial);
    AddActor(kMonsterSerial);
    Scene().role = kSceneHostRole;
    Scene().resendCountdown = 2;
    SceneTick(1000);
    EXPECT_EQ(SentTypes(), "");
    SceneTick(1100);
    EXPECT_EQ(SentTypes(), "mm");
    SceneTick(1200);
    EXPECT_EQ(SentTypes(), "mm");
}

TEST_F(SceneSteps, FacingModes) {
    Actor& first = Scene().actors[AddActor(int(kMe))];
    Actor& other = Scene().actors[AddActor(kMonsterSerial)];
    // The other actor stands left of the first, so facing it means 1 and facing away 0. The
    // unknown mode 9 changes nothing.
    first.destX = 300;
    other.destX = 100;
    struct Case {
        int mode, before, after;
    } cases[] = {{kFaceLeft, 1, 0}, {kFaceRight, 0, 1}, {kFaceFirst, 0, 1}, {kFaceAwayFromFirst, 1, 0},
                 {kFaceTurn, 1, 0}, {kFaceTurn, 0, 1},  {9, 1, 1}};
    for (const Case& c : cases) {
        other.facing = c.before;
        SetActorFacing(other, c.mode);
        EXPECT_EQ(other.facing, c.after) << c.mode;
    }
}

}  // namespace
}  // namespace scene_test
