/*
 * Checks what a click on the scene does: it moves the player's own actor, clears a hovered actor's
 * bubble, or does nothing. Each test sets up the scene block, calls SceneWalkClick with a point
 * and the client size, then compares the returned result, the actors and the packets captured by
 * the fixture.
 */
#include "play/scene/scene_click.h"

#include <gtest/gtest.h>

#include "play/scene/scene_actors.h"
#include "play/scene/scene_camera.h"
#include "scene_fixture.h"
#include "session/peer_packet.h"

namespace scene_test {
namespace {

using WalkClicks = SceneTest;

TEST_F(WalkClicks, GuestSendsItsTargetHostSendsTheState) {
    TheCameraState() = CameraState{};
    TheCameraState().leftEdge = 90;
    Actor& me = Scene().actors[AddActor(int(kMe))];
    Scene().hostSerial = kOther;
    EXPECT_EQ(SceneWalkClick(320, 240, 640, 480), WalkClick::kWalked);
    // Half of the client width is half of the 360 visible units, 180, added to the left edge of
    // 90. Half of the height gives 128 of 256.
    EXPECT_EQ(me.destX, 90 + 180);
    EXPECT_EQ(me.destY, 128);
    ASSERT_EQ(SentTypes(), "X");
    // The guest's packet carries the host's serial as eight hex digits.
    EXPECT_NE(sent[0].find("00B0B0B0"), std::string::npos) << sent[0];
    sent.clear();
    Scene().role = kSceneHostRole;
    EXPECT_EQ(SceneWalkClick(0, 0, 640, 480), WalkClick::kWalked);
    EXPECT_EQ(me.destX, 90);
    EXPECT_EQ(SentTypes(), "m");
}

TEST_F(WalkClicks, AClickOnAHoveredActorClearsItsBubbleOnly) {
    int mine = AddActor(int(kMe));
    int other = AddActor(kMonsterSerial);
    Scene().actors[other].bubbleText[0] = 'h';
    Scene().hoveredActor = other;
    int before = Scene().actors[mine].destX;
    EXPECT_EQ(SceneWalkClick(10, 10, 640, 480), WalkClick::kBubbleCleared);
    EXPECT_EQ(Scene().actors[other].bubbleText[0], 0);
    EXPECT_EQ(Scene().actors[mine].destX, before);
    EXPECT_EQ(SentTypes(), "");
}

TEST_F(WalkClicks, NoOwnActorOrNoClientSizeDoesNothing) {
    EXPECT_EQ(SceneWalkClick(10, 10, 640, 480), WalkClick::kNoActor);
    AddActor(int(kMe));
    // The actor exists now, so the zero width alone causes the refusal.
    EXPECT_EQ(SceneWalkClick(10, 10, 0, 480), WalkClick::kNoActor);
    EXPECT_EQ(SentTypes(), "");
}

}  // namespace
}  // namespace scene_test
