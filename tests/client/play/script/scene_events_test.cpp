// A scene hosted the way play runs it: the scene window's tick drives the fight server, which runs
// the script, expires its timers, resolves the players' clicks and sends events back into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/controls_common.h"
#include "platform/null_backend.h"
#include "play/combat/combat.h"
#include "play/map/map_paint.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_tick.h"
#include "play/script/scene_script.h"
#include "play/script/scene_stepper.h"
#include "play/script/scene_stepper_window.h"
#include "play/script/script_state.h"
#include "script_fixture.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace script_test {
namespace {

constexpr std::uint32_t kStepMs = 50;

class SceneEvents : public ScriptTest {
protected:
    SceneEvents() {
        // The fixture sets the virtual clock back to 500000 for each test, so the scene tick's own
        // clock is reset along with it.
        ResetSceneTickClock();
        mine = AddHeroActor(Me());
    }
    // The stepper is shared by the whole process; left open, it could hold the script of the next
    // test.
    ~SceneEvents() override { CloseSceneStepper(); }

    // Starts the scene as its host does: the fight server's script state runs it.
    void Host(int scene) {
        ASSERT_GE(StartScene(scene, 0), 0);
        // Set only once the scene has started, since this state is what makes the fight server run
        // script lines on the next tick.
        fightState = kFightStateScript;
    }
    void Tick(std::uint32_t ms) {
        // Time moves before each tick, so no two ticks see the same clock. A span that is not a
        // multiple of 50 is rounded up: 120 ms gives three ticks.
        for (std::uint32_t t = 0; t < ms; t += kStepMs) {
            platform::null_backend::AdvanceTime(kStepMs);
            SceneTick(platform::clock::TickCount());
        }
    }
    // Waits (in scene ticks) until the variable reads the value, at most a minute of game time.
    bool TickUntil(const std::string& name, const std::string& value) {
        // The variable is read before each tick, so a value already there costs no time. It is
        // read once more after the loop, which makes a timeout return false.
        for (int i = 0; i < 1200 && Var(name) != value; ++i) Tick(kStepMs);
        return Var(name) == value;
    }

    int mine = -1;
};

TEST_F(SceneEvents, AScriptTimerRunsItsEventAfterEnd) {
    LoadScenes({"SCENE 1", "TIMER 3, 1.5", "END", "@eventTimer3", "SET rang, yes", "END"});
    Host(1);
    // Four ticks are enough to reach END but well short of the timer's 1500 ms, so it must still
    // be running in the checks below.
    Tick(200);
    // Once the script ends, the fight server leaves the script state by itself; which of the later
    // states it has reached does not matter here.
    EXPECT_EQ(fightState == kFightStateRound || fightState >= kFightStateBattle, true) << fightState;
    EXPECT_EQ(Var("num.timerLength3"), "1500") << "the script reads the timer it set";
    EXPECT_NE(Var("num.timerLeft3"), "0");
    EXPECT_EQ(Var("rang"), "");
    EXPECT_TRUE(TickUntil("rang", "yes"));
    EXPECT_EQ(Var("num.timerLength3"), "0") << "a fired timer is off";
}

TEST_F(SceneEvents, GoldGivenToAPropAfterEndRunsItsGiveEvent) {
    LoadScenes({"SCENE 1", "ACTOR 1, Keeper, keeper", "SET item.id, 5", "END", "@eventActorGive1",
                "SET thanked, yes", "END"});
    Host(1);
    Tick(500);
    ASSERT_EQ(Scene().scriptLine, -1) << "the script has ended";
    // scriptActors turns the script's actor number, here 1, into an index into the scene's actors.
    const int keeper = Scene().scriptActors[1];
    ASSERT_GE(keeper, 0);
    // The keeper gets a known box on the pane, so that the click at 220, 130 falls inside it (200
    // to 240 across, 100 to 160 down).
    const std::int32_t box[4] = {200, 100, 240, 160};
    std::copy(box, box + 4, Scene().actors[keeper].spriteRect);
    Me().gold = 50;
    // In give mode a click on an actor offers the set amount, here 10 gold, instead of its usual
    // action.
    sceneWnd.SetGiveMode(10);
    sceneWnd.OnLButtonDown(0, platform::Point{220, 130});
    // The click only commits the player's turn. The gift itself is resolved by later ticks, which
    // then run the event: 50 - 10 leaves 40 gold.
    ASSERT_EQ(Scene().actors[mine].actionStatus, kActorTurnTaken);
    EXPECT_TRUE(TickUntil("thanked", "yes"));
    EXPECT_EQ(Var("item.goldGiven"), "10");
    // The script left 5 in item.id, so a 0 proves that the gift overwrote it.
    EXPECT_EQ(Var("item.id"), "0") << "the gift selects its item record: none for gold";
    EXPECT_EQ(Me().gold, 40);
}

TEST_F(SceneEvents, TheStepperReleasesOneLinePerStepFromTheSceneTick) {
    LoadScenes({"SCENE 1", "SET a, 1", "SET b, 1", "SET c, 1", "END"});
    Host(1);
    // Opened after the scene has started but before its first tick, so not a single line has run
    // when the hold begins.
    OpenSceneStepper();  // what the "stepper" chat command opens
    CSceneStepperWnd& w = TheSceneStepperWindow();
    ASSERT_TRUE(w.IsWindow());
    Tick(500);
    EXPECT_EQ(Var("a"), "") << "held";
    w.GetDlgItem(kStepperStepId)->SendMessage(platform::BM_CLICK);
    // Ten ticks pass although one line may run, which shows that the script is held again right
    // after the released line.
    Tick(500);
    EXPECT_EQ(Var("a"), "1") << "one line per Step";
    EXPECT_EQ(Var("b"), "");
    w.GetDlgItem(kStepperStepId)->SendMessage(platform::BM_CLICK);
    Tick(500);
    EXPECT_EQ(Var("b"), "1");
    EXPECT_EQ(Var("c"), "");
    // Hiding the window does not close the stepper, yet it must lift the hold, or the scene would
    // stall with no visible way to go on.
    w.ShowWindow(platform::SW_HIDE);
    Tick(500);
    EXPECT_EQ(Var("c"), "1") << "a hidden stepper holds nothing";
}

}  // namespace
}  // namespace script_test

namespace script_test {
namespace {

// Pixels of the pane's top strip that the overlay drew over a cleared picture.
int DrawnInTopStrip(CDIB& image) {
    // The count means something only on a picture filled with 0 beforehand, as any other pixel
    // value is taken as drawn.
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < image.GetWidth(); ++x) drawn += image.Pixel(x, y) != 0;
    return drawn;
}

TEST_F(SceneEvents, ThePaneShowsTheCountdownUntilItRunsOutAndMeasuresItsFrames) {
    LoadScenes({"SCENE 1", "COUNTDOWN 65", "END"});
    Host(1);
    // After 200 ms of the 65 seconds, 64.8 are left, shown as the whole seconds 1:04.
    Tick(200);
    CDIB image;
    ASSERT_EQ(image.Create(320, 240, 0, GamePalettePointer()), 1);
    image.Fill(0);
    DrawPaneOverlay(image, {0, 0, 320, 240}, false, fightState);
    EXPECT_GT(DrawnInTopStrip(image), 20) << "1:04 is drawn";
    // 66 seconds exceed what is left. No scene tick runs in between, so it is the overlay drawing
    // that finds the countdown over and clears it.
    platform::null_backend::AdvanceTime(66000);
    image.Fill(0);
    DrawPaneOverlay(image, {0, 0, 320, 240}, false, fightState);
    EXPECT_EQ(DrawnInTopStrip(image), 0);
    EXPECT_EQ(SceneCountdown().start, 0u) << "a countdown that ran out is cleared";

    // The 41 frames span 2050 ms, more than two full seconds, so the rate settles at 1000 / 50 =
    // 20 in spite of the long jump before.
    for (int i = 0; i < 41; ++i) {
        platform::null_backend::AdvanceTime(50);
        DrawPaneOverlay(image, {0, 0, 320, 240}, false, fightState);
    }
    EXPECT_EQ(SceneFrameMeter().rate, 20) << "a frame every 50 ms";
}

// Pixels drawn in the box where the answer icon goes, 36 pixels above the pane's bottom left.
int DrawnAtTheAnswerIcon(CDIB& image) {
    int drawn = 0;
    // The box covers rows 204 to 235 and columns 4 to 35 of the 240 pixel high pane.
    for (int y = 240 - 36; y < 240 - 36 + 32; ++y)
        for (int x = 4; x < 4 + 32; ++x) drawn += image.Pixel(x, y) != 0;
    return drawn;
}

TEST_F(SceneEvents, ThePaneShowsTheAnswerIconWhileAnAskWaitsAndTheOptionIsOn) {
    LoadScenes({"SCENE 1", "ASK 2", "END"});
    Host(1);
    Tick(200);
    ASSERT_EQ(fightState, kFightStateAsk);
    CDIB image;
    ASSERT_EQ(image.Create(320, 240, 0, GamePalettePointer()), 1);
    // Options outlive the test, so the old value is kept and put back at the end.
    const std::int32_t was = GetOption(21);
    struct Case {
        int option;
        bool shown;
    } cases[] = {{1, true}, {0, false}};
    for (const Case& c : cases) {
        SetOption(21, c.option);  // "Show an icon when NPCs are waiting for an answer."
        image.Fill(0);
        DrawPaneOverlay(image, {0, 0, 320, 240}, false, fightState);
        EXPECT_EQ(DrawnAtTheAnswerIcon(image) > 0, c.shown) << "option " << c.option;
    }
    // With the option on again and the ask still waiting, the map pane flag alone must hide the
    // icon.
    SetOption(21, 1);
    image.Fill(0);
    DrawPaneOverlay(image, {0, 0, 320, 240}, true, fightState);
    EXPECT_EQ(DrawnAtTheAnswerIcon(image), 0) << "the map pane never shows it";
    // Up to 1200 ticks of 50 ms give the ask a minute to run out; the loop stops as soon as the
    // state changes.
    for (int i = 0; i < 1200 && fightState == kFightStateAsk; ++i) Tick(kStepMs);
    ASSERT_NE(fightState, kFightStateAsk) << "the unanswered ask runs out";
    image.Fill(0);
    DrawPaneOverlay(image, {0, 0, 320, 240}, false, fightState);
    EXPECT_EQ(DrawnAtTheAnswerIcon(image), 0) << "nothing waits for an answer any more";
    SetOption(21, was);
}

}  // namespace
}  // namespace script_test
