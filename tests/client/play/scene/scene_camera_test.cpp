/*
 * Checks which part of a panorama is shown and how the camera picks its target. The view
 * arithmetic is tested as a pure function, while the camera tests place the player's own actor in
 * the scene block, call CameraStep and read back target and position. Camera state is global, so
 * each of those tests resets it first, and the hold on a hand-set target is timed by moving the
 * virtual clock.
 */
#include "play/scene/scene_camera.h"

#include <gtest/gtest.h>

#include "platform/null_backend.h"
#include "play/play_rules.h"
#include "play/scene/scene_actors.h"
#include "scene_fixture.h"

namespace scene_test {
namespace {

TEST(PanoramaViews, OffsetClampedAndZoomShowsAPart) {
    // The view is 360 units wide and centred on the position. For {1000, 720, 540} the left edge
    // is 540 - 180 = 360, the offset 360 * 1000 / 720 = 500 and the width 360 * 1000 / 720 = 500.
    // The left edge stays within 0 and span - 360.
    struct Case {
        int pictureWidth, span, position, offset, width, leftEdge;
    } cases[] = {
        {720, 360, 180, 0, 720, 0},      // the whole picture at zoom 100
        {720, 720, 360, 180, 360, 180},  // zoom 200 shows half
        {720, 720, 0, 0, 360, 0},        {720, 720, 720, 360, 360, 360},
        {1000, 720, 540, 500, 500, 360}, {0, 360, 100, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PanoramaView v = ComputePanoramaView(c.pictureWidth, c.span, c.position);
        EXPECT_EQ(v.offset, c.offset) << c.pictureWidth << " " << c.span << " " << c.position;
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.leftEdge, c.leftEdge);
    }
}

using Camera = SceneTest;

TEST_F(Camera, HandSetTargetHoldsSevenSecondsThenFollowsTheOwnActor) {
    TheCameraState() = CameraState{};
    Scene().zoom = 300;
    int mine = AddActor(int(kMe));
    Actor& me = Scene().actors[mine];
    me.x = me.destX = 100;
    me.y = me.destY;
    SetCameraTarget(900);
    std::uint32_t set = TheCameraState().manualTick;
    platform::null_backend::AdvanceTime(kManualPanHoldMs - 1);
    CameraStep();
    EXPECT_EQ(Scene().cameraTarget, 900);
    EXPECT_EQ(Scene().cameraPosition, 90);  // a tenth of the way
    EXPECT_EQ(TheCameraState().manualTick, set);
    // One more millisecond reaches the hold time exactly, which already ends it: the target
    // returns to the actor and the tick to 0.
    platform::null_backend::AdvanceTime(1);
    CameraStep();
    EXPECT_EQ(Scene().cameraTarget, 100);
    EXPECT_EQ(TheCameraState().manualTick, 0u);
}

TEST_F(Camera, ShortWalksLookAheadLongOnesStayOnTheActor) {
    TheCameraState() = CameraState{};
    Scene().zoom = 400;
    Actor& me = Scene().actors[AddActor(int(kMe))];
    struct Case {
        // A walk of 60 aims 180 ahead of the actor's x, giving 680 or 320. A walk of 200 aims at
        // its destination, and one of 500 stays on the actor at 100.
        int x, destX, target;
    } cases[] = {{500, 560, 680}, {500, 440, 320}, {500, 700, 700}, {100, 600, 100}, {300, 300, 300}};
    for (const Case& c : cases) {
        me.x = c.x;
        me.destX = c.destX;
        me.y = me.destY;
        CameraStep();
        EXPECT_EQ(Scene().cameraTarget, c.target) << c.x << " to " << c.destX;
    }
    me.x = me.destX = 5000;
    CameraStep();
    EXPECT_EQ(Scene().cameraTarget, GetPanoramaSpan());
}

}  // namespace
}  // namespace scene_test
