// The trophy bag window: dragging stacks, its menu and its picture.
#include "play/items/trophy_bag_window.h"

#include <gtest/gtest.h>

#include "frontend/view_panels.h"
#include "golden_image.h"
#include "items_fixture.h"
#include "platform/message_ids.h"
#include "play/items/art_strips.h"
#include "play/items/trophy_bag.h"
#include "play/play_rules.h"
#include "play/scene/scene_actions.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"

namespace items_test {
namespace {

// The fixture opens a 5 x 2 bag with two trophies of stack size 5: Fang, worth 100 gold a stack,
// and Pelt, which costs 100 gold to be rid of.
class TrophyBagWindow : public ItemsTest {
protected:
    TrophyBagWindow() {
        // The art has to be in place before LoadArtStrip asks for it below.
        CopyArt();
        for (int id : {7, 8}) {
            TrophyRecord& t = TrophyTable()[id];
            t.inUse = 1;
            CopyFixedText(t.name, id == 7 ? "Fang" : "Pelt");
            t.stackSize = 5;
            t.stackGold = id == 7 ? 100 : -100;
            t.imageIndex = id;
            t.artSlot = LoadArtStrip("misc32", 0);
        }
        // The bag gets its size before the window is created, and the five columns here are the
        // ones Drag counts with.
        SetTrophyBagSize(5, 2);
        window.CreateModeless(nullptr);
        window.ShowWindow(platform::SW_SHOW);
    }
    ~TrophyBagWindow() override {
        window.DestroyWindow();
        SetShopItems("");
    }
    int Count(int cell) {
        int t = 0, n = 0;
        GetTrophySlot(cell, t, n);
        return n;
    }
    // The player drags a stack from one cell to another, with SHIFT to move one trophy.
    void Drag(int from, int to, bool shift) {
        auto centre = [](int cell) {
            return platform::MakeLParam((cell % 5) * kTrophyCellSide + kTrophyCellSide / 2,
                                        (cell / 5) * kTrophyCellSide + kTrophyCellSide / 2);
        };
        // SHIFT is reported with the press and the move but not with the release, so the window
        // must know by then how much is being moved.
        window.SendMessage(platform::WM_LBUTTONDOWN, shift ? platform::MK_SHIFT : 0, centre(from));
        window.SendMessage(platform::WM_MOUSEMOVE, shift ? platform::MK_SHIFT : 0, centre(to));
        window.SendMessage(platform::WM_LBUTTONUP, 0, centre(to));
    }
    // The cell's menu, as the right button opens it, and the player's choice in it.
    void Choose(int cell, int command) {
        // The command message carries no cell. The window remembers the one its menu was last
        // built for, so the menu has to be built first.
        window.BuildCellMenu(cell);
        window.SendMessage(platform::WM_COMMAND, std::uintptr_t(command));
    }
    CTrophyBagWnd window;
};

TEST_F(TrophyBagWindow, DragsMoveSplitSwapAndMerge) {
    // Nine Fangs fill cell 0 with 5 and cell 1 with 4, so the Pelt added next lands in cell 2.
    AddTrophies(7, 9);  // a full stack of 5 and one of 4
    AddTrophies(8, 1);
    ASSERT_EQ(Count(0), 5);
    ASSERT_EQ(Count(1), 4);
    Drag(1, 0, true);  // one onto a full stack: nothing moves
    EXPECT_EQ(Count(1), 4);
    Drag(1, 3, true);  // one into an empty cell
    EXPECT_EQ(Count(1), 3);
    EXPECT_EQ(Count(3), 1);
    // Without SHIFT the whole stack moves: 3 onto 1 makes 4, which fits under the stack size of 5.
    Drag(1, 3, false);  // the rest merges up to the stack size
    EXPECT_EQ(Count(1), 0);
    EXPECT_EQ(Count(3), 4);
    Drag(2, 3, false);  // another trophy: swap
    int t = 0, n = 0;
    GetTrophySlot(3, t, n);
    EXPECT_EQ(t, 8);
    GetTrophySlot(2, t, n);
    EXPECT_EQ(t, 7);
    EXPECT_EQ(n, 4);
    Drag(1, 4, false);  // nothing to move
    EXPECT_EQ(Count(4), 0);
    // Cells are 40 pixels wide and high: column 45 / 40 = 1 and row 41 / 40 = 1 give cell 1 x 5 +
    // 1 = 6. Two rows end at 80.
    EXPECT_EQ(window.CellAt({45, 41}), 6);
    EXPECT_EQ(window.CellAt({45, 81}), -1);  // the status line
}

TEST_F(TrophyBagWindow, MenuSellsOrChargesAndFlagsRefuse) {
    AddTrophies(7, 3);
    AddTrophies(8, 3);
    platform::Menu menu = window.BuildCellMenu(0);
    // Outside a shop the first entry is only a hint.
    EXPECT_EQ(menu.GetMenuString(0, platform::MF_BYPOSITION), "Visit shop to sell trophies.");
    Item(20) = Item(kPotion);
    SetShopItems("0014");
    menu = window.BuildCellMenu(0);
    // 100 gold for a stack of 5 makes 60 for 3.
    EXPECT_EQ(menu.GetMenuString(0, platform::MF_BYPOSITION), "Sell for 60 GP?");
    EXPECT_EQ(menu.GetMenuString(1, platform::MF_BYPOSITION), "Throw away?");
    menu = window.BuildCellMenu(1);
    // A trophy that costs gold has the payment as its only entry; throwing it away for free is not
    // offered.
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_EQ(menu.GetMenuString(0, platform::MF_BYPOSITION), "Pay 60 GP to be rid of this?");
    // One gold short of the 60 asked, so neither the stack nor the purse may change.
    Me().gold = 59;
    Choose(1, kCmdSellTrophy);
    EXPECT_EQ(Count(1), 3) << "too poor to pay";
    EXPECT_EQ(Me().gold, 59);
    Choose(0, kCmdSellTrophy);
    EXPECT_EQ(Count(0), 0);
    // 59 + 60, since the refused payment took nothing.
    EXPECT_EQ(Me().gold, 119);
    TrophyTable()[8].flags = kTrophyNoSell;
    menu = window.BuildCellMenu(1);
    EXPECT_EQ(menu.GetMenuString(0, platform::MF_BYPOSITION), "Cannot be sold");
}

TEST_F(TrophyBagWindow, GoldenBag) {
    SetTrophySlot(0, 7, 3);
    SetTrophySlot(6, 8, 1);
    // The slots were written directly in the record, so the window is told to adjust itself to the
    // bag.
    window.FitToBag();
    window.SetHovered(0);
    Pump();
    EXPECT_EQ(window.GetClientRect().Width(), 200);
    // Two rows of 40 plus a status line of 16.
    EXPECT_EQ(window.GetClientRect().Height(), 96);
    EXPECT_EQ(test_support::CompareWithGolden("data/items/trophy_bag.png", window.GetWindowRect()), 0);
}

}  // namespace
}  // namespace items_test

namespace items_test {
namespace {

// A gift takes two steps: the menu command puts the scene window into gift mode with a count of 1,
// and the next click in the scene hands the trophy to the selected target. Nothing leaves the bag
// before that click.
TEST_F(TrophyBagWindow, GiveFromTheMenuArmsTheNextClickInTheScene) {
    CSceneWnd scene;
    TheSceneFightState().sceneWindow = &scene;
    SceneBlock& block = *PacketScene();
    block.role = kSceneHostRole;
    const int mine = AddHeroActor(Me());
    const int keeper = AddActor(kScriptActorSerial);
    ASSERT_GE(mine, 0);
    ASSERT_GE(keeper, 0);
    // The hero is given hit points and a turn awaiting its choice, so that the click can be
    // carried out as an action.
    block.actors[mine].hitPoints = 10;
    block.actors[mine].actionStatus = kActorAwaitingChoice;
    AddTrophies(7, 3);
    ASSERT_GT(window.BuildCellMenu(0).GetMenuItemCount(), 0);
    window.SendMessage(platform::WM_COMMAND, kCmdGiveTrophy);  // "Give to someone in scene?"
    EXPECT_EQ(scene.clickMode, SceneClickMode::kGiveTrophies);
    EXPECT_EQ(scene.trophyCount, 1);
    // The target is set directly, so the coordinates of the click below do not have to hit the
    // keeper.
    block.selectedTarget = keeper;
    EXPECT_EQ(SceneClick(100, 100), ClickResult::kActed);
    // The action code marks the gift, and the detail carries the id of the trophy.
    EXPECT_EQ(block.actors[mine].action, -5);
    EXPECT_EQ(block.actors[mine].actionDetail, 7);
    EXPECT_EQ(CountTrophies(7), 2) << "one is given";

    window.BuildCellMenu(0);
    window.SendMessage(platform::WM_COMMAND, kCmdGiveTrophy);
    window.SendMessage(platform::WM_CLOSE);
    EXPECT_EQ(scene.clickMode, SceneClickMode::kWalk) << "hiding the bag calls the gift off";
    EXPECT_EQ(scene.trophyCount, 0);
    // The scene window is a local object, so the shared pointer to it must be cleared before the
    // test returns.
    TheSceneFightState().sceneWindow = nullptr;
}

TEST_F(TrophyBagWindow, AGiftLeavesTheCellItWasChosenFrom) {
    CSceneWnd scene;
    TheSceneFightState().sceneWindow = &scene;
    SceneBlock& block = *PacketScene();
    block.role = kSceneHostRole;
    const int mine = AddHeroActor(Me());
    const int keeper = AddActor(kScriptActorSerial);
    ASSERT_GE(keeper, 0);
    block.actors[mine].hitPoints = 10;
    block.actors[mine].actionStatus = kActorAwaitingChoice;
    AddTrophies(7, 7);  // a full stack of five, then two
    ASSERT_EQ(Count(1), 2);
    // The gift is chosen from the second stack. Taking it from the first cell that holds the
    // trophy would leave 4 in cell 0 and 2 in cell 1.
    Choose(1, kCmdGiveTrophy);
    block.selectedTarget = keeper;
    EXPECT_EQ(SceneClick(100, 100), ClickResult::kActed);
    EXPECT_EQ(Count(0), 5) << "the full stack is untouched";
    EXPECT_EQ(Count(1), 1);
    TheSceneFightState().sceneWindow = nullptr;
}

}  // namespace
}  // namespace items_test
