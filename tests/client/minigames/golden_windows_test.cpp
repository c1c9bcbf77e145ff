// Golden pictures of the games' windows in fixed states.
#include <gtest/gtest.h>

#include "golden_image.h"
#include "minigames/blackjack_dlg.h"
#include "minigames/quadris_wnd.h"
#include "minigames/slots_dlg.h"
#include "minigames_fixture.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"

namespace {

class GoldenWindows : public MiniGameTest {};

TEST_F(GoldenWindows, SlotMachineAfterAReset) {
    CSlotsDlg machine;
    ASSERT_TRUE(machine.CreateModeless(nullptr));
    machine.ShowWindow(platform::SW_SHOW);
    platform::GameRand().Seed(12345);
    machine.ResetMachine();
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/minigames/slots.png", machine.GetWindowRect()), 0);
}

TEST_F(GoldenWindows, BlackjackMidHand) {
    CBlackjackDlg table;
    platform::GameRand().Seed(12345);
    table.Reset();
    table.SetDlgItemText(kIdcBet, "100");
    table.OnPlaceBet();
    for (int i = 0; i < 40 && table.Dealing(); ++i) {
        platform::null_backend::AdvanceTime(50);
        Pump();
    }
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/minigames/blackjack.png", table.GetWindowRect()), 0);
}

TEST_F(GoldenWindows, QuadrisTitle) {
    CQuadrisWnd game;
    game.LoadArt();
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/minigames/quadris.png", game.GetWindowRect()), 0);
}

}  // namespace
