// Script poses with their idle steps, and a guest's party conditions.
#include <gtest/gtest.h>

#include <vector>

#include "core/game_messages.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/null_backend.h"
#include "play/map/map_links.h"
#include "play/map/quest_tokens.h"
#include "play/script/actor_poses.h"
#include "play/script/scene_script.h"
#include "script_fixture.h"

namespace script_test {
namespace {

using Poses = ScriptTest;

// p is read again after each step, so it has to refer to the actor's live idle record, not to a
// snapshot of it.
TEST_F(Poses, RestAlternatesAndIdleSteps) {
    Actor& a = Scene().actors[3];
    a.state = 1;
    // The 300 ends up as 255. The 0 passed for b counts as no alternate and is stored as 255 too,
    // while c keeps its 7.
    SetActorPose(a, 300, 0, 7, "");
    EXPECT_EQ(a.pose, 255) << "poses are clamped";
    const ActorIdlePose& p = IdlePoseOf(a);
    EXPECT_EQ(p.b, 255) << "an absent alternate is the rest pose";
    EXPECT_EQ(p.c, 7);
    EXPECT_EQ(p.state, 1);
    const std::uint32_t start = platform::clock::TickCount();
    EXPECT_EQ(StepActorIdlePose(a, start + 4 * kIdlePoseUnitMs), 255) << "rests for more than four units";
    bool sawC = false;
    std::uint32_t now = start;
    // The rest before pose c has no fixed length here, so time jumps 20 units per step, 200 times
    // at most, until state 3 shows it. now then holds the step at which c appeared, and the
    // two-unit check below counts from there.
    for (int i = 0; i < 200 && !sawC; ++i) {
        now += 20 * kIdlePoseUnitMs;
        StepActorIdlePose(a, now);
        sawC = p.state == 3 && a.pose == 7;
    }
    ASSERT_TRUE(sawC);
    EXPECT_EQ(StepActorIdlePose(a, now + 2 * kIdlePoseUnitMs), 255) << "pose c shows for two units";
    EXPECT_EQ(p.state, 1);
}

using PartyConditions = ScriptTest;

TEST_F(PartyConditions, AGuestLeavesTheSceneUnlessTheConditionHolds) {
    std::vector<std::uint32_t> posted;
    MapFrameMessageTap() = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
        posted.push_back(message);
    };
    // A scene host other than kMe makes the local player a guest. Token 8 is set and token 9 is
    // not, so T8 holds and T9 fails.
    Me().sceneHostSerial = kOther;
    SetToken(8, 1);
    EnforcePartyConditions("T8", 1);
    EXPECT_EQ(Me().sceneHostSerial, kOther);
    EnforcePartyConditions("T9", 0);
    EXPECT_EQ(Me().sceneHostSerial, kOther) << "code 0 leaves the party only";
    EXPECT_TRUE(posted.empty());
    EnforcePartyConditions("T9", 1);
    EXPECT_EQ(Me().sceneHostSerial, 0u) << "code 1 also leaves the scene";
    EXPECT_EQ(posted, std::vector<std::uint32_t>{kMsgLeaveScene});
    // The tap writes to the local vector by reference, so it must be gone before posted is.
    MapFrameMessageTap() = nullptr;
}

}  // namespace
}  // namespace script_test
