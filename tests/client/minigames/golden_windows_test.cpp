// Golden pictures of the games' windows in fixed states.
#include <gtest/gtest.h>

#include <cstdio>

#include "golden_image.h"
#include "minigames/blackjack_dlg.h"
#include "minigames/make_pi_dlg.h"
#include "minigames/monster_racer_dlg.h"
#include "minigames/quadris_wnd.h"
#include "minigames/slots_dlg.h"
#include "minigames/space_rocks_dlg.h"
#include "minigames/stock_market.h"
#include "minigames/stock_market_dlg.h"
#include "minigames_fixture.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "world/game_tables.h"

namespace {

// Adds nothing to the fixture; it gives these cases a suite name of their own.
class GoldenWindows : public MiniGameTest {};

TEST_F(GoldenWindows, SlotMachineAfterAReset) {
    CSlotsDlg machine;
    ASSERT_TRUE(machine.CreateModeless(nullptr));
    machine.ShowWindow(platform::SW_SHOW);
    // Seeded after the window is created and right before the reset, so random draws made during
    // creation cannot shift the picture.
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
    // At most 40 steps of 50 ms, two seconds of virtual time, and the loop ends as soon as the
    // deal is done.
    for (int i = 0; i < 40 && table.Dealing(); ++i) {
        platform::null_backend::AdvanceTime(50);
        Pump();
    }
    // Delivers and paints whatever the last step left waiting, so the picture shows the finished
    // deal.
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/minigames/blackjack.png", table.GetWindowRect()), 0);
}

TEST_F(GoldenWindows, QuadrisTitle) {
    CQuadrisWnd game;
    // No key is pressed after the art is loaded, so the window stays on its title picture.
    game.LoadArt();
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/minigames/quadris.png", game.GetWindowRect()), 0);
}

TEST_F(GoldenWindows, MakePiAfterTenBatches) {
    CMakePiDlg pi;
    pi.Start();
    Pump();
    // Start and the first Pump come before the seed, so the ten batches begin at the start of the
    // seeded sequence. Each advance by one timer period brings one batch.
    platform::GameRand().Seed(12345);
    for (int tick = 0; tick < 10; ++tick) {
        platform::null_backend::AdvanceTime(kPiTimerMs);
        Pump();
    }
    EXPECT_EQ(test_support::CompareWithGolden("data/minigames/make_pi.png", pi.GetWindowRect()), 0);
}

TEST_F(GoldenWindows, SpaceRocksOpeningWave) {
    CSpaceRocksDlg game;
    game.NewGame();
    // Half a second of game time in 25 steps of 20 ms. The step size and the order of advance,
    // pump and tick are part of the fixed state; changing them can change the picture.
    for (int i = 0; i < 25; ++i) {
        platform::null_backend::AdvanceTime(20);
        Pump();
        game.Tick();
    }
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/minigames/space_rocks.png", game.GetWindowRect()), 0);
}

TEST_F(GoldenWindows, MonsterRacerMidRace) {
    // Every racer the pool can draw wears one of evergreen's monster pictures.
    platform::fs::CreateFolder(programDir / "worlds/evergreen/monsters");
    platform::fs::Copy(test_support::GameDir() + "/worlds/evergreen/monsters/mosstoad.bmp",
                       programDir / "worlds/evergreen/monsters/mosstoad.bmp", false);
    for (int id = 0; id < kMonsterCount; ++id)
        std::snprintf(MonsterTable()[id].skin, sizeof MonsterTable()[id].skin, "mosstoad");
    CMonsterRacerDlg race;
    platform::GameRand().Seed(12345);
    race.StartRace();
    platform::Rect c = race.GetClientRect();
    // Five pixels inside the lower right corner, which bets on that quarter's racer and starts the
    // race.
    race.OnClick(platform::Point{c.right - 5, c.bottom - 5});
    // Up to 1200 ms of racing, short enough that the picture is taken with the racers under way.
    for (int i = 0; i < 60 && race.State() == kRaceRunning; ++i) {
        platform::null_backend::AdvanceTime(20);
        race.RedrawIfRacing();
        Pump();
    }
    EXPECT_EQ(test_support::CompareWithGolden("data/minigames/monster_racer.png", race.GetWindowRect()), 0);
}

TEST_F(GoldenWindows, StockMarketChart) {
    // A fixed time keeps the chart from depending on the real clock. It is set before the stocks
    // are loaded, as is the file they are read from.
    SetMarketTimeSource([] { return std::int64_t(1766000000); });
    WriteWorldFile("stocks.ini",
                   "[GENERAL]\nnum_stocks=2\n[stock0]\nsymbol=A\nname=Amberline\nprofile=Carts.\n"
                   "[stock1]\nsymbol=MIRE\nname=Mirewood\nprofile=Peat.\n");
    CStockMarketDlg market;
    market.LoadStocks();
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/minigames/stock_market.png", market.GetWindowRect()), 0);
    // The time source is not part of the window and would carry over to later cases, so it is
    // emptied here.
    SetMarketTimeSource({});
}

}  // namespace
