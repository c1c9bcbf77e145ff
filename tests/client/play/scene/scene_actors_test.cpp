/*
 * Covers how actors enter a scene, where they stand, how they move and in what order they are
 * drawn. Adding an actor picks a free slot and, for players and monsters, a side and the next
 * formation place on it; movement then steps the actor from its entry point toward its
 * destination. Script actors are also reached by number through a map of 64 entries, which has to
 * stay in step with the slots. Most tests work on the shared scene, while some movement tests step
 * a bare actor and take only the horizon from it.
 */
#include "play/scene/scene_actors.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "play/scene/scene_session.h"
#include "play/script/actor_poses.h"
#include "scene_fixture.h"
#include "session/server_rules.h"
#include "world/fixed_text.h"

namespace scene_test {
namespace {

// The x values are the middles of columns 36 wide: column 6 gives 6 * 36 + 18 = 234 and column 3
// gives 126. Slot 9 falls on the place of slot 0 on either side.
TEST(Formation, PlacesFromTheTablesAndWrapsEveryNine) {
    struct Case {
        int slot, side, x, y;
    } cases[] = {
        {0, kSideRight, 234, 224},  // column 6 is even: 16 lower
        {1, kSideRight, 270, 208}, {8, kSideRight, 270, 272}, {0, kSideLeft, 126, 208},
        {8, kSideLeft, 18, 192},   {9, kSideRight, 234, 224}, {9, kSideLeft, 126, 208},
    };
    for (const Case& c : cases) {
        // Neither start value is a valid place, so a call that left its outputs alone would fail.
        int x = -1, y = -1;
        GetFormationSlotPos(c.slot, x, y, c.side);
        EXPECT_EQ(x, c.x) << c.slot << " side " << c.side;
        EXPECT_EQ(y, c.y) << c.slot << " side " << c.side;
    }
}

using ActorPlacement = SceneTest;

TEST_F(ActorPlacement, SidesEntriesAndDefaults) {
    int player = AddActor(int(kOther));
    int monster = AddActor(kMonsterSerial);
    int prop = AddActor(kScriptActorSerial);
    ASSERT_GE(player, 0);
    const Actor& p = Scene().actors[player];
    EXPECT_EQ(FixedText(p.skinName), "hero3");
    EXPECT_EQ(p.hitPoints, 100);
    EXPECT_EQ(p.actionStatus, kActorNoAction);
    EXPECT_GE(p.x, GetPanoramaSpan());  // walks in from the right edge
    EXPECT_EQ(p.destX, 234);
    EXPECT_EQ(p.y, 224);
    EXPECT_EQ(p.facing, 0);
    const Actor& m = Scene().actors[monster];
    EXPECT_LE(m.x, 0);
    EXPECT_EQ(m.destX, 126);
    EXPECT_EQ(m.facing, 1);
    EXPECT_EQ(m.palette, kPaletteFoe);
    const Actor& pr = Scene().actors[prop];
    EXPECT_EQ(pr.x, 0);
    EXPECT_EQ(pr.y, 0);
    EXPECT_EQ(pr.pose, kPropPose);
    // Each side keeps its own counter. One player and one monster raise them to 1 each, and the
    // prop takes a place on neither side.
    EXPECT_EQ(Scene().nextAllySlot, 1);
    EXPECT_EQ(Scene().nextFoeSlot, 1);
}

TEST_F(ActorPlacement, TenthOnASideStandsWhereTheFirstStands) {
    int first = AddActor(kMonsterSerial);
    int last = first;
    // Nine more after the first make ten, and the tenth has formation number 9, which wraps to 0.
    for (int i = 0; i < 9; ++i) last = AddActor(kMonsterSerial);
    EXPECT_EQ(Scene().actors[last].destX, Scene().actors[first].destX);
    EXPECT_EQ(Scene().actors[last].destY, Scene().actors[first].destY);
}

TEST_F(ActorPlacement, RejoiningSerialKeepsItsSlotAndAFullSceneRefuses) {
    int first = AddActor(int(kOther));
    AddActor(kMonsterSerial);
    EXPECT_EQ(AddActor(int(kOther)), first);
    // The loop asks for more actors than there is room for, as two slots are already taken; the
    // surplus calls are refused and the scene ends up full.
    for (int i = 0; i < kSceneActors; ++i) AddActor(kMonsterSerial);
    EXPECT_EQ(AddActor(kMonsterSerial), -1);
    EXPECT_EQ(AddActor(int(kOther)), first);  // reuse needs no free slot
}

TEST_F(ActorPlacement, OwnActorOnTheLeftInAPkAttackOfKindOne) {
    // The kind is set before any actor is added, because side and palette are chosen at that
    // moment.
    TheSceneSession().pkKind = kPkAttacker;
    const Actor& mine = Scene().actors[AddActor(int(kMe))];
    const Actor& theirs = Scene().actors[AddActor(int(kOther))];
    EXPECT_EQ(mine.palette, kPaletteFoe);
    EXPECT_EQ(mine.destX, 126);
    EXPECT_EQ(theirs.palette, kPaletteAlly);
}

TEST_F(ActorPlacement, HeroActorTakesTheHerosValuesCapped) {
    Hero& me = Me();
    me.attackTotal = 40;
    me.hitPoints = 77;
    me.abilities[0] = 300;
    me.magicRatio = 30;
    me.handRatio = 0;
    int slot = AddHeroActor(me);
    ASSERT_GE(slot, 0);
    const Actor& a = Scene().actors[slot];
    EXPECT_EQ(FixedText(a.name), "Ysolde");
    EXPECT_EQ(FixedText(a.skinName), "ranger");
    EXPECT_EQ(FixedText(a.painSound), "pain1.wav");
    EXPECT_EQ(a.attack, 40);
    EXPECT_EQ(a.hitPoints, 77);
    // Abilities stop at 255, so the hero's 300 is cut.
    EXPECT_EQ(a.abilities[0], 255);
    // The hero's own handRatio is 0, yet the actor gets 70, which is what a magicRatio of 30
    // leaves of 100.
    EXPECT_EQ(a.handRatio, 70);
    EXPECT_EQ(a.level, 12);
}

// A prop's script pose stays with the prop: the vessa that takes its slot next stands, and does not
// turn through the prop's poses (pose 0 draws a skin's map grid).
TEST_F(ActorPlacement, AScriptPoseLeavesTheSlotWithItsActor) {
    const int prop = AddScriptMonster(0, 0, "Stall", "stall", 0, 10, 10, 0, "");
    ASSERT_GE(prop, 0);
    SetActorPose(Scene().actors[prop], 0, 5, 6, "");
    ASSERT_EQ(RemoveScriptActor(0), prop);
    const int slot = AddHeroActor(Me());
    // Both asserts matter: the test proves something only if the hero really takes the slot the
    // prop has just left.
    ASSERT_EQ(slot, prop);
    // A minute ahead, so that pose timing left over from the prop would be due and would show.
    const std::uint32_t later = platform::clock::TickCount() + 60000;
    EXPECT_EQ(StepActorIdlePose(Scene().actors[slot], later), kStandingPose);
}

TEST_F(ActorPlacement, ASanctionedLocalPlayerKillerFightsAsNone) {
    Me().playerKiller = 1;
    Hero& other = AddPlayer(kOther, "Brann");
    other.playerKiller = 1;
    TheStoredSanctions().pkOff = 1;
    EXPECT_EQ(Scene().actors[AddHeroActor(Me())].playerKiller, 0);
    EXPECT_EQ(Scene().actors[AddHeroActor(other)].playerKiller, 1)
        << "the sanction is the local player's only";
    TheStoredSanctions().pkOff = 0;
    // The sanction only masks the hero's flag and does not clear it, so the flag counts again once
    // the sanction is lifted.
    EXPECT_EQ(ActorPlayerKiller(Me()), 1);
}

TEST_F(ActorPlacement, PanoramaSpanFollowsTheZoom) {
    // The span is 360 * zoom / 100 but never below 360: zoom 200 gives 720, while 50 and even 0
    // still give 360.
    for (auto [zoom, span] : {std::pair{100, 360}, {200, 720}, {400, 1440}, {50, 360}, {0, 360}}) {
        Scene().zoom = zoom;
        EXPECT_EQ(GetPanoramaSpan(), span) << zoom;
    }
}

TEST_F(ActorPlacement, ResetLeavesNoActorAndUnmappedScriptActors) {
    AddActor(kMonsterSerial);
    Scene().zoom = 250;
    TheSceneSession().killCounts[12] = 3;
    ResetSceneState();
    EXPECT_EQ(Scene().actors[0].state, 0);
    EXPECT_EQ(Scene().zoom, 100);
    EXPECT_EQ(Scene().hoveredActor, -1);
    EXPECT_EQ(Scene().actionCode, -1);
    // Entries without an actor hold -1, because 0 is a valid slot. The first and last of the 64
    // entries stand for the whole map.
    EXPECT_EQ(Scene().scriptActors[0], -1);
    EXPECT_EQ(Scene().scriptActors[63], -1);
    EXPECT_EQ(TheSceneSession().killCounts[12], 0);
}

using ScriptActors = SceneTest;

TEST_F(ScriptActors, NumbersFoldIntoTheMapAndNegativesStayUnmapped) {
    // Several arguments are out of range or need splitting: number 65 folds to 65 - 64 = 1, pose
    // 300 is held at 255, and colour 2345 divides into variant 2 and colour 345. The empty sound
    // becomes "silence.wav".
    int a = AddScriptMonster(65, 2, "Gate", "gate", 300, 50, 50, 2345, "");
    ASSERT_GE(a, 0);
    EXPECT_EQ(Scene().scriptActors[1], a);
    EXPECT_EQ(FindScriptActorNumber(a), 1);
    const Actor& gate = Scene().actors[a];
    EXPECT_EQ(FixedText(gate.painSound), "silence.wav");
    EXPECT_EQ(gate.pose, 255);
    EXPECT_EQ(gate.colour, 345);
    EXPECT_EQ(gate.colourVariant, 2);
    EXPECT_EQ(gate.layer, 2);
    EXPECT_EQ(gate.x, 180);  // jumped there at once
    EXPECT_EQ(gate.y, 128);
    int b = AddScriptMonster(-65, 0, "Ghost", "ghost", 1, 10, 10, 0, "boo.wav");
    ASSERT_GE(b, 0);
    EXPECT_EQ(FindScriptActorNumber(b), -1);
    int mapped = 0;
    // Counting the whole map shows that -65 was not folded into some other entry; only the gate is
    // mapped.
    for (int n = 0; n < kSceneScriptActors; ++n) mapped += Scene().scriptActors[n] >= 0 ? 1 : 0;
    EXPECT_EQ(mapped, 1);
}

TEST_F(ScriptActors, SameNumberReplacesAndRemovalNotifies) {
    int a = AddScriptMonster(3, 0, "Old", "old", 4, 0, 0, 0, "");
    int b = AddScriptMonster(3, 0, "New", "new", 4, 0, 0, 0, "");
    EXPECT_EQ(b, a);  // the old one's slot was freed first
    EXPECT_EQ(FixedText(Scene().actors[b].name), "New");
    // With both percentages 0 the actor takes the left formation place that goes with its number,
    // here 3.
    int x = 0, y = 0;
    GetFormationSlotPos(3, x, y, kSideLeft);
    // A place converted to percent and back loses the remainders only.
    EXPECT_NEAR(Scene().actors[b].x, x, 4);
    // One percent is 3.6 units across and 2.56 down, so the lost remainders stay within 4 and 3.
    EXPECT_NEAR(Scene().actors[b].y, y, 3);
    sent.clear();
    EXPECT_EQ(RemoveScriptActorAndNotify(3), b);
    EXPECT_EQ(Scene().actors[b].state, 0);
    EXPECT_EQ(SentTypes(), "A");
    // The second removal finds no actor under the number and so sends no packet; the list still
    // holds the single "A".
    EXPECT_EQ(RemoveScriptActorAndNotify(3), -1);
    EXPECT_EQ(SentTypes(), "A");
}

TEST_F(ScriptActors, MovesOnlyMappedNumbers) {
    int a = AddScriptMonster(5, 0, "Cart", "cart", 4, 0, 0, 0, "");
    EXPECT_EQ(MoveScriptActor(5, 50, 25, 3), a);
    // Moving sets a new destination from the percentages, 50 of 360 and 25 of 256, and stores the
    // mode that later decides the prop's speed.
    EXPECT_EQ(Scene().actors[a].destX, 180);
    EXPECT_EQ(Scene().actors[a].destY, 64);
    EXPECT_EQ(Scene().actors[a].mode, 3);
    EXPECT_EQ(MoveScriptActor(64, 10, 10, 1), -1);
    EXPECT_EQ(MoveScriptActor(-2, 10, 10, 1), -1);
    EXPECT_EQ(MoveScriptActor(-1, 10, 10, 1), -1);  // not in a host's scene
}

using Movement = SceneTest;

TEST_F(Movement, StepsTowardTheTarget) {
    // A step covers twice the speed: speed 5 moves 10 units, speed 2 moves 4 and speed 1 moves 2.
    // A gap under two units is left alone, so an actor going from 10 to 13 halts at 12 instead of
    // swinging about its target.
    struct Case {
        const char* what;
        int serial, mode, x, y, destX, destY, horizon, steps, wantX, wantY;
    } cases[] = {
        {"one-unit gap stays", kMonsterSerial, 0, 10, 50, 11, 50, 0, 20, 10, 50},
        {"minus one stays", kMonsterSerial, 0, 10, 50, 9, 50, 0, 20, 10, 50},
        {"two units close", kMonsterSerial, 0, 10, 50, 12, 50, 0, 1, 12, 50},
        {"stops at the target", kMonsterSerial, 0, 10, 50, 13, 50, 0, 5, 12, 50},
        {"player stops at the horizon", 5, 0, 100, 100, 100, 10, 60, 100, 100, 60},
        {"prop ignores the horizon", kScriptActorSerial, 0, 100, 100, 100, 10, 60, 100, 100, 10},
        {"prop mode 5 is speed 5", kScriptActorSerial, 5, 0, 0, 100, 0, 0, 1, 10, 0},
        {"prop mode 2 is speed 2", kScriptActorSerial, 2, 0, 0, 100, 0, 0, 1, 4, 0},
        {"prop mode 6 is speed 1", kScriptActorSerial, 6, 0, 0, 100, 0, 0, 1, 2, 0},
        {"diagonal reaches both", kMonsterSerial, 0, 0, 0, 40, 20, 0, 200, 40, 20},
    };
    for (const Case& c : cases) {
        Actor a{};
        a.state = 1;
        a.serial = c.serial;
        a.mode = c.mode;
        a.x = c.x;
        a.y = c.y;
        a.destX = c.destX;
        a.destY = c.destY;
        Scene().horizon = c.horizon;
        for (int i = 0; i < c.steps; ++i) StepActorMovement(a);
        EXPECT_EQ(a.x, c.wantX) << c.what;
        EXPECT_EQ(a.y, c.wantY) << c.what;
    }
}

TEST_F(Movement, EmptySlotNeverMovesAndFacingFollowsTheWay) {
    // A zeroed actor has state 0, which marks an empty slot, so even a distant destination does
    // not move it.
    Actor a{};
    a.destX = 50;
    StepActorMovement(a);
    EXPECT_EQ(a.x, 0);
    a.state = 1;
    StepActorMovement(a);
    EXPECT_EQ(a.facing, 1);
    // The step before took the actor to the right of 0, so the way back leads left and the facing
    // turns to 0.
    a.destX = 0;
    StepActorMovement(a);
    EXPECT_EQ(a.facing, 0);
}

TEST_F(Movement, DrawingOrderByLayerThenYAndHoveredOnTop) {
    Actor actors[4]{};
    actors[0].y = 200;
    actors[1].y = 100;
    actors[2].y = 50;
    actors[2].layer = 1;
    actors[3].y = 150;
    Scene().hoveredActor = -1;
    int order[4];
    SortActorsForDrawing(order, actors, 4);
    // Later entries are drawn over earlier ones. Within layer 0 the order follows y (100, 150,
    // 200), and actor 2 comes last for its higher layer although its y is the smallest.
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{1, 3, 0, 2}));
    Scene().hoveredActor = 1;
    SortActorsForDrawing(order, actors, 4);
    // Hovering moves actor 1 to the end, past even the higher layer; the others keep their order.
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{3, 0, 1, 2}));
}

TEST_F(Movement, ActionStatesResetOnlyForUsedSlots) {
    int a = AddActor(kMonsterSerial);
    Scene().actors[a].actionStatus = kActorTurnTaken;
    // Only one actor was added, so the next slot is empty. Its status is marked by hand to show
    // that the reset passes it over.
    Scene().actors[a + 1].actionStatus = kActorTurnTaken;
    ResetActorActionStates();
    EXPECT_EQ(Scene().actors[a].actionStatus, kActorNoAction);
    EXPECT_EQ(Scene().actors[a + 1].actionStatus, kActorTurnTaken);
}

TEST(ActorKinds, BySerialAndNeverForNull) {
    Actor a{};
    a.serial = kScriptActorSerial;
    EXPECT_TRUE(IsProp(&a));
    a.serial = kMonsterSerial;
    EXPECT_TRUE(IsMonster(&a));
    EXPECT_FALSE(IsPlayerActor(&a));
    // Props and monsters have reserved serials; an ordinary serial such as 1 belongs to a player.
    a.serial = 1;
    EXPECT_TRUE(IsPlayerActor(&a));
    EXPECT_FALSE(IsProp(nullptr) || IsMonster(nullptr) || IsPlayerActor(nullptr));
}

}  // namespace
}  // namespace scene_test
