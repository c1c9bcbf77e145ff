// The scene stepper, the world's data tables and the story scroll.
#include <gtest/gtest.h>

#include <string>

#include "golden_image.h"
#include "image/cdib.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/device_context.h"
#include "platform/surface.h"
#include "play/script/dev_tables.h"
#include "play/script/scene_script.h"
#include "play/script/scene_stepper.h"
#include "play/script/scene_stepper_window.h"
#include "play/script/script_state.h"
#include "play/script/script_variables.h"
#include "play/script/story_scroll.h"
#include "script_fixture.h"
#include "world/quest_reader.h"

namespace script_test {
namespace {

using Stepper = ScriptTest;

TEST_F(Stepper, HoldsStepsOneLineAndStopsAtBreakpoints) {
    LoadScenes({"SCENE 1", "@start SAY 1", "SET a, 1", "SET b, 1", "SET c, 1", "SET d, 1", "END"});
    CSceneStepperDlg& s = TheSceneStepper();
    ASSERT_GE(StartScene(1, 0), 0);
    fightState = kFightStateScript;
    OpenSceneStepper();
    std::string rows;
    for (const auto& r : s.Lines()) rows += "[" + r.label + "|" + r.command + "]";
    // Seven rows: the SCENE line, the labelled SAY, four SETs and END. The SCENE line is row 0, so
    // the labelled line is row 1.
    ASSERT_EQ(s.Lines().size(), 7u) << rows;
    EXPECT_EQ(s.Lines()[1].label, "@start");
    EXPECT_EQ(s.Lines()[1].command, "SAY 1");
    EXPECT_EQ(s.Lines()[2].command, "SET a, 1");
    EXPECT_EQ(s.Title(), "QUEST Scene Stepper - Scene 1");
    EXPECT_EQ(s.HelpText(),
              "Press The STEP button to execute the line with the green arrow, or un-pause to "
              "resume scene execution.");
    // The tick returns the number of lines it ran, so 0 means held.
    EXPECT_EQ(RunSceneScriptTick(fightState), 0) << "opening holds the script";
    s.OnStep();
    EXPECT_EQ(RunSceneScriptTick(fightState), 1) << "one line per Step";
    s.OnStep();
    // The first Step ran SAY 1; this second one runs SET a, which is why a is set and b is not.
    EXPECT_EQ(RunSceneScriptTick(fightState), 1);
    EXPECT_EQ(Var("a"), "1");
    EXPECT_EQ(Var("b"), "");
    // Rows 2 to 5 are the SETs of a to d, so index 5 is the last of them.
    s.ToggleBreakpoint(5);  // "SET d, 1"
    s.OnPauseClicked(false);
    EXPECT_EQ(s.HelpText(), "Check the PAUSE checkbox to... um... PAUSE the scene script.");
    // Lines b and c run in a single tick. The breakpoint stops before its own line, leaving d
    // unset, and puts the stepper back on pause.
    EXPECT_EQ(RunSceneScriptTick(fightState), 2) << "runs freely up to the breakpoint";
    EXPECT_TRUE(s.Paused());
    EXPECT_EQ(Var("c"), "1");
    EXPECT_EQ(Var("d"), "");
    bool listed = false;
    for (const auto& row : s.Variables()) {
        if (row.name == "a") {
            EXPECT_EQ(row.value, "1");
        }
        // The order of the variable list is not relied on, so it is searched to the end for c.
        listed = listed || row.name == "c";
    }
    EXPECT_TRUE(listed);
    CloseSceneStepper();
    EXPECT_FALSE(s.IsOpen());
    // SET d is still pending from the breakpoint, so there is a line left to run once the hold is
    // gone.
    EXPECT_GT(RunSceneScriptTick(fightState), 0) << "a closed stepper holds nothing";
}

TEST_F(Stepper, WindowMirrorsTheStepperAndItsControlsDriveIt) {
    LoadScenes({"SCENE 1", "@start SAY 1", "SET a, 1", "SET b, 1", "END"});
    ASSERT_GE(StartScene(1, 0), 0);
    fightState = kFightStateScript;
    OpenSceneStepper();
    CSceneStepperWnd& w = TheSceneStepperWindow();
    ASSERT_TRUE(w.IsWindow());
    auto* lines = w.Item<platform::ListView>(kStepperLinesId);
    ASSERT_NE(lines, nullptr);
    // The SCENE line, SAY, two SETs and END make five rows. Column 0 holds the label and column 1
    // the command.
    ASSERT_EQ(lines->GetItemCount(), 5);
    EXPECT_EQ(lines->GetItemText(1, 0), "@start");
    EXPECT_EQ(lines->GetItemText(2, 1), "SET a, 1");
    EXPECT_EQ(w.GetWindowText(), "QUEST Scene Stepper - Scene 1");
    EXPECT_EQ(w.Item<platform::Button>(kStepperPauseId)->GetCheck(), 1);
    EXPECT_EQ(RunSceneScriptTick(fightState), 0) << "held";
    int arrows = 0;
    // Image 0 is the green arrow; counting it over the rows catches both a missing arrow and a
    // stale one.
    for (int i = 0; i < lines->GetItemCount(); ++i) arrows += lines->GetItemImage(i) == 0;
    EXPECT_EQ(arrows, 1) << "one green arrow on the line about to run";
    // The click goes through the window, not straight to the stepper, so the wiring of the button
    // is tested as well.
    w.GetDlgItem(kStepperStepId)->SendMessage(platform::BM_CLICK);
    EXPECT_EQ(RunSceneScriptTick(fightState), 1) << "one line per Step";
    // The box was checked when the stepper opened, so one click clears it and lets the rest of the
    // script run in the next tick.
    w.GetDlgItem(kStepperPauseId)->SendMessage(platform::BM_CLICK);  // unpaused
    EXPECT_FALSE(TheSceneStepper().Paused());
    RunSceneScriptTick(fightState);
    EXPECT_EQ(Var("b"), "1");
    auto* vars = w.Item<platform::ListView>(kStepperVariablesId);
    EXPECT_GE(vars->GetItemCount(), 2);
    // Cancel has to close the stepper behind the window too, or it would go on holding the script.
    w.SendMessage(platform::WM_COMMAND, platform::IDCANCEL);
    EXPECT_FALSE(TheSceneStepper().IsOpen());
    EXPECT_EQ(lines->GetItemCount(), 0);
}

using DevTables = ScriptTest;

TEST_F(DevTables, RowsKeysColumnsAndSelection) {
    std::string key, value;
    // The key ends at the first comma and the rest is the value, with outer blanks and the comment
    // after the semicolon dropped.
    EXPECT_TRUE(ParseDevTableLine("sword, 10, 20 ; cheap", key, value));
    EXPECT_EQ(key, "sword");
    EXPECT_EQ(value, "10, 20");
    // Quotes protect a comma inside the key and are not part of it.
    EXPECT_TRUE(ParseDevTableLine("\"a,b\", 3", key, value));
    EXPECT_EQ(key, "a,b");
    EXPECT_EQ(value, "3");
    // The comma here lies within the comment, so it does not make a row.
    EXPECT_FALSE(ParseDevTableLine("; only a comment, here", key, value));
    EXPECT_FALSE(ParseDevTableLine("no comma", key, value));
    // The sign is dropped and the last two digits kept: -2147483648 gives 48, and 105 gives 5.
    // That is why loading table 105 below reads devTable05.txt.
    EXPECT_EQ(DevTableNumber(-2147483648LL), 48);
    WriteWorldFile("devTable05.txt", "; prices\r\nsword, 10, 20 ; cheap\r\nShield,  7\r\n");
    // The comment line is not a row, which leaves two.
    EXPECT_EQ(LoadDevTable(105), 2);
    // Keys match regardless of case, both here and in the lookup of Shield below.
    EXPECT_EQ(FindDevTableRow(5, "SWORD"), 0);
    EXPECT_EQ(LookupDevTable(5, "shield"), "7");
    SetVariable("num.devTableId", "105");
    EXPECT_EQ(Var("num.devTableId"), "5");
    SetVariable("str.devTableRowId", "sword");
    EXPECT_EQ(Var("str.devTableRowId"), "sword");
    // Columns are counted from 1 after the key, so in "10, 20" the second is 20. A column past the
    // end reads as empty.
    EXPECT_EQ(Var("str.devTableCol2"), "20");
    EXPECT_EQ(Var("str.devTableCol32"), "");
    // An unknown key clears the selection instead of keeping the sword row.
    SetVariable("str.devTableRowId", "axe");
    EXPECT_EQ(Var("str.devTableRowId"), "");
    EXPECT_EQ(LoadDevTable(7), 0) << "a missing table stays empty";
}

using Story = ScriptTest;

TEST_F(Story, RisesAndStopsWhenTheLastLineLeaves) {
    LoadScenes({"SCENE 1", "END"}, {":S 50", "|Long ago", ":C 255,0", ":S 0", "the land slept."});
    CDIB work;
    ASSERT_NE(work.Create(320, 240, 0, nullptr), 0);
    const platform::Rect rect{0, 0, 320, 240};
    EXPECT_EQ(DrawStoryText(*work.Dc(), platform::Rect{0, 0, 0, 240}, 100), 0) << "no room, nothing drawn";
    // The result is 1 while some text is still to be shown and 0 once the last line has left at
    // the top, which tells the caller that the scroll is over.
    EXPECT_EQ(DrawStoryText(*work.Dc(), rect, 35 * 100), 1);
    EXPECT_EQ(DrawStoryText(*work.Dc(), rect, 35 * 5000), 0) << "every line has risen out";
}

TEST_F(Story, GoldenScrollWithColourFaceSizeAndCentring) {
    LoadScenes({"SCENE 1", "END"}, {":C 255,200,40", "|Long ago", ":F Verdana", ":S 30",
                                    "a single seed fell into the vale and it did not die.", ":S 0", ":F x",
                                    ":C 90,160,255", "|The forest grew a memory."});
    platform::Surface surface(320, 240, platform::Surface::Format::kRgb32);
    platform::DeviceContext dc(surface);
    platform::Rect all{0, 0, 320, 240};
    // The text is drawn over whatever is there, so the background is filled first to make the
    // whole picture comparable.
    dc.FillSolidRect(all, platform::Rgb(20, 30, 20));
    // A fixed time puts the lines at the same height on each run, as the golden image needs.
    ASSERT_EQ(DrawStoryText(dc, all, 35 * 200), 1);
    EXPECT_EQ(test_support::CompareSurfaceWithGolden("client/play/script/golden/story_scroll.png", surface),
              0);
}

// The bundled world's story rises over the green vale in a colour that stands out from it.
TEST_F(Story, TheBundledWorldsStoryIsNotGreenOnGreen) {
    ASSERT_TRUE(LoadQuestFile(test_support::GameDir() + "/worlds/evergreen/quest.txt"));
    platform::Surface surface(640, 480, platform::Surface::Format::kRgb32);
    platform::DeviceContext dc(surface);
    const platform::Rect all{0, 0, 640, 480};
    // The vale's green of 110 stays below both thresholds of 200 used in the count, so the
    // background adds to neither number.
    const platform::Colour vale = platform::Rgb(40, 110, 40);
    dc.FillSolidRect(all, vale);
    ASSERT_EQ(DrawStoryText(dc, all, 35 * 300), 1);
    int greenish = 0, text = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            // The mask drops the top byte, leaving red, green and blue from high to low.
            const std::uint32_t p = surface.Row32(y)[x] & 0xFFFFFF;
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            if (g > 200 && r < 100 && b < 100) ++greenish;
            // Letters strong in red and green count as light, which covers white and yellow.
            if (r > 200 && g > 200) ++text;
        }
    EXPECT_EQ(greenish, 0) << "no bright green letters";
    // Without this, a scroll that drew nothing would pass the check for green letters.
    EXPECT_GT(text, 100) << "light letters show";
}

}  // namespace
}  // namespace script_test
