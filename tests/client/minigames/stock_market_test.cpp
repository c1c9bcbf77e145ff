// The stock market: prices from the ticker, the clock and the vessa's age, the companies of
// stocks.ini and the holdings they wipe, and the window's orders and what they cost.
#include "minigames/stock_market.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game_message_box.h"
#include "hero/hero.h"
#include "minigames/portfolio.h"
#include "minigames/stock_market_dlg.h"
#include "minigames_fixture.h"
#include "platform/controls_bars.h"
#include "platform/controls_list_view.h"
#include "platform/dialog_template.h"
#include "platform/files.h"
#include "play/items/possessions.h"
#include "resources/client_resources.h"

namespace {

// From a reference of the price formula outside the client.
constexpr double kPriceOfAAtZero = 10.6875;
constexpr double kPriceOfAAfterAnHour = 5.87070319296085;
constexpr double kPriceOfMireAt1766000000 = 150.7717125674405;
// Exactly 20 above the price at age zero, with the clock still at 0, so the difference comes from
// age alone.
constexpr double kPriceOfAAtOneYearOld = 30.6875;

TEST(StockPrices, FollowTheTickerTheClockAndTheAge) {
    EXPECT_DOUBLE_EQ(SymbolPrice(PackSymbol("A"), 0, 0), kPriceOfAAtZero);
    EXPECT_DOUBLE_EQ(SymbolPrice(PackSymbol("A"), 3600, 0), kPriceOfAAfterAnHour);
    EXPECT_NEAR(SymbolPrice(PackSymbol("MIRE"), 1766000000, 0), kPriceOfMireAt1766000000, 1e-9);
    // The age is in seconds: 3600 x 8760 hours is 365 days.
    EXPECT_DOUBLE_EQ(SymbolPrice(PackSymbol("A"), 0, 3600LL * 8760), kPriceOfAAtOneYearOld);
    // The curve moves once a minute: a Day chart (5 s a pixel) is flat for 12 pixels.
    EXPECT_EQ(SymbolPrice(PackSymbol("MIRE"), 6000, 0), SymbolPrice(PackSymbol("MIRE"), 6059, 0));
    // 6000 and 6059 both fall in minute 100, while 6060 begins minute 101.
    EXPECT_NE(SymbolPrice(PackSymbol("MIRE"), 6000, 0), SymbolPrice(PackSymbol("MIRE"), 6060, 0));
    // Zero is what an empty ticker packs to, and it has a price of 0 instead of a point on the
    // curve.
    EXPECT_EQ(SymbolPrice(0, 12345, 0), 0.0);
}

TEST(StockPrices, SymbolsPackTheirLastFourCharacters) {
    EXPECT_EQ(PackSymbol("A"), 65u);
    EXPECT_EQ(PackSymbol(""), 0u);
    // Four characters of eight bits fill the 32-bit value, so in a longer ticker the first ones
    // drop out and ABCDE trades as BCDE.
    EXPECT_EQ(PackSymbol("ABCDE"), PackSymbol("BCDE"));
    EXPECT_EQ(UnpackSymbol(PackSymbol("GOOF")), "GOOF");
    EXPECT_EQ(UnpackSymbol(PackSymbol("OWL")), "OWL");
    // Zero bytes are skipped wherever they stand; they do not end the text, or this would give
    // only "A".
    EXPECT_EQ(UnpackSymbol(0x41004200u), "AB");
}

TEST(StockPrices, OrdersRoundForTheHouseAndYieldAndCommas) {
    // Three shares come to 32.0625, so buying rounds up to 33 and selling down to 32. The whole
    // order is rounded, not each share, which would cost 11 apiece here.
    EXPECT_EQ(BuyCost(3, kPriceOfAAtZero), 33);
    EXPECT_EQ(SaleProceeds(3, kPriceOfAAtZero), 32);
    EXPECT_EQ(BuyCost(10000, 1e9), 0x7FFFFFFF) << "clamped, never wrapped";

    struct Yield {
        std::int64_t value, invested;
        int percent;
    };
    // The percent is the gain over the sum invested: 33 on 100 is -67. Nothing invested, or a
    // negative sum, gives 0 and avoids the division. A value of 0 also gives 0, not -100.
    for (const Yield& y : std::vector<Yield>{{0, 0, 0},
                                             {500, 0, 0},
                                             {150, 100, 50},
                                             {100, 100, 0},
                                             {0, 100, 0},
                                             {50, 100, -50},
                                             {33, 100, -67},
                                             {10, -5, 0}})
        EXPECT_EQ(PortfolioYield(y.value, y.invested), y.percent) << y.value << " on " << y.invested;

    struct Commas {
        std::int64_t n;
        const char* text;
    };
    // 999 and 1000 sit on either side of the first comma. INT64_MIN has no positive counterpart in
    // 64 bits, so simply negating it before formatting would overflow.
    for (const Commas& c : std::vector<Commas>{{0, "0"},
                                               {999, "999"},
                                               {1000, "1,000"},
                                               {1234567, "1,234,567"},
                                               {-45000, "-45,000"},
                                               {INT64_MIN, "-9,223,372,036,854,775,808"}})
        EXPECT_EQ(FormatWithCommas(c.n), c.text);
}

TEST(StockPrices, ChartGridSteps) {
    struct Case {
        double smallest, largest;
        int low, step, top;
    };
    // The top is always five steps above the low line, as in 10 + 5 x 20 = 110, and must reach the
    // largest price. Equal prices still get a grid, and an all-zero range keeps a step of 1 so
    // that the lines do not coincide.
    for (const Case& c : std::vector<Case>{{4.2, 11.0, 0, 5, 25},
                                           {12, 95, 10, 20, 110},
                                           {100, 250, 100, 30, 250},
                                           {100, 650, 100, 150, 850},
                                           {0, 5000, 0, 1000, 5000},
                                           {7, 7, 0, 5, 25},
                                           {0, 0, 0, 1, 5}}) {
        ChartGrid g = ChartGridFor(c.smallest, c.largest);
        EXPECT_EQ(g.low, c.low) << c.smallest << ".." << c.largest;
        EXPECT_EQ(g.step, c.step) << c.smallest << ".." << c.largest;
        EXPECT_EQ(g.top, c.top) << c.smallest << ".." << c.largest;
    }
}

// Entries 0 and 2 share a ticker on purpose, and entry 1 has neither ticker nor profile, so the
// defaults have to fill in.
constexpr const char* kStocks =
    "[GENERAL]\nnum_stocks=3\n"
    "[stock0]\nsymbol=A\nname=Amberline\nprofile=Carts.\n"
    "[stock1]\nname=Nameless\n"
    "[stock2]\nsymbol=A\nname=Other A\n";

class StockMarket : public MiniGameTest {
protected:
    void SetUp() override {
        // The lambda reads the member at every call, so a test moves the market's clock just by
        // assigning to now.
        SetMarketTimeSource([this] { return now; });
        WriteWorldFile("stocks.ini", kStocks);
    }
    // The source holds a pointer to this fixture and must be dropped before the fixture is
    // destroyed.
    void TearDown() override { SetMarketTimeSource({}); }
    Portfolio& Holdings() { return *ThePortfolio(); }
    // Types the shares and presses Buy or Sell; the script answers every box that comes up.
    void Order(int button, const std::string& shares) {
        // Queue the answers with AnswerNextBox before calling this, since the boxes come up while
        // the press and the pump run.
        dlg.SetDlgItemText(kIdcStockShares, shares);
        Press(dlg, button);
        Pump();
    }
    // The box's caption and text go to `seen`, when given.
    void AnswerNextBox(int button, bool* hadYes = nullptr, std::string* seen = nullptr) {
        // Runs later, when the box opens, so whatever hadYes and seen point to must still be alive
        // then.
        script.Then([button, hadYes, seen](platform::Window& box) {
            if (hadYes) *hadYes = Shown(box, kIdcYes);
            if (auto* message = dynamic_cast<CGameMessageBoxDlg*>(&box); message && seen)
                *seen = message->Caption() + ": " + message->Text();
            // A box without the wanted button is closed with OK, so an unexpected refusal does not
            // leave the script stuck.
            Press(box, Shown(box, button) ? button : platform::IDOK);
        });
    }
    std::int64_t now = 0;
    CStockMarketDlg dlg;
};

TEST_F(StockMarket, CompaniesComeFromTheWorldAndAMissingTickerTradesAsGoof) {
    dlg.LoadStocks();
    Pump();
    ASSERT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(UnpackSymbol(TheStocks()[1].symbol), "GOOF");
    EXPECT_STREQ(TheStocks()[1].profile, kDefaultProfile);
    // The price depends on the ticker, not on the entry, so two companies with the same one always
    // cost the same.
    EXPECT_EQ(GetStockPrice(0, now), GetStockPrice(2, now));
    EXPECT_DOUBLE_EQ(dlg.CurrentPrice(), kPriceOfAAtZero) << "the first entry's chart is drawn";
    auto* combo = dlg.Item<platform::ComboBox>(kIdcStockCombo);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetLBText(0), "A");
    // The list order differs from the file order: GOOF is entry 1 in the records but row 2 here,
    // so a row number cannot serve as a stock index.
    EXPECT_EQ(combo->GetLBText(2), "GOOF") << "sorted";
}

TEST_F(StockMarket, AChangedTickerWipesTheHoldingWithTheBankruptcyLine) {
    // Holdings are matched to the companies by index. Slot 0 holds ZZZ where the file now has A,
    // so it is wiped; slot 2 still agrees with its entry and keeps its 7 shares.
    Holdings().holdings[0] = {PackSymbol("ZZZ"), 40};
    Holdings().holdings[2] = {PackSymbol("A"), 7};
    std::vector<std::string> lines = LoadStockRecords(programDir / "worlds/evergreen/stocks.ini");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "One of your holdings - ZZZ - has gone bankrupt and you've lost your entire investment.");
    EXPECT_EQ(Holdings().holdings[0].shares, 0);
    EXPECT_EQ(Holdings().holdings[2].shares, 7);
}

TEST_F(StockMarket, OrdersOutsideOneToTenThousandAreRefused) {
    dlg.LoadStocks();
    Pump();
    // Just outside both limits, plus a negative number and a text that is no number.
    for (const char* shares : {"0", "-3", "10001", "abc"}) {
        // Starts as true so that the check below also fails when no box comes up at all.
        bool hadYes = true;
        AnswerNextBox(kIdcYes, &hadYes);
        Order(kIdcStockBuy, shares);
        EXPECT_FALSE(hadYes) << shares << ": only the refusal's OK";
    }
    EXPECT_TRUE(RecordedGiftCodes().empty());
    EXPECT_EQ(Holdings().holdings[0].shares, 0);
}

TEST_F(StockMarket, BuyingAndSellingThreeSharesMovesGoldAndTheHoldingAndSurvivesASave) {
    dlg.LoadStocks();
    Pump();
    AnswerNextBox(kIdcYes);
    Order(kIdcStockBuy, "3");
    EXPECT_EQ(RecordedGiftCodes(), std::vector<std::string>{"-G33"});
    EXPECT_EQ(Holdings().holdings[0].shares, 3);
    EXPECT_EQ(Holdings().holdings[0].symbol, PackSymbol("A"));
    EXPECT_EQ(Holdings().invested, 33);

    // A later load of the same vessa's save keeps the holdings.
    Vessa().saveCounter = 4;
    // World, name and counter agree with what the load below is given, the counter being the 4
    // just set on the vessa.
    std::optional<std::string> file = MakePortfolioFile("evergreen", "Tester", 4);
    ASSERT_TRUE(file);
    std::string her = programDir / "Tester.her";
    ASSERT_TRUE(platform::fs::WriteAllAtomic(PortfolioPathFor(her), *file));
    // Emptied first, so the shares found after the load can only have come from the file.
    ClearPortfolio();
    ASSERT_TRUE(LoadPortfolio(her, "evergreen", Vessa()));
    EXPECT_EQ(Holdings().holdings[0].shares, 3);
    EXPECT_EQ(Holdings().invested, 33);

    dlg.ShowTab(kPortfolioTab);
    auto* list = dlg.Item<platform::ListView>(kIdcPortfolioList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 2), "3");
    EXPECT_EQ(list->GetItemText(0, 3), "10.69");
    EXPECT_EQ(dlg.PortfolioValue(), 32);
    // The holding is valued at the sale price, so rounding alone shows a loss straight after
    // buying: (32 - 33) / 33 is about -3%.
    EXPECT_EQ(dlg.YieldText(), "Total Yield: -3%.\r\non 33 GP invested");
    EXPECT_EQ(dlg.SummaryText(),
              "Stock Value: 32 GP\r\nLiquid Assets: 1,000 GP\r\n----\r\nNet Worth: 1,032 GP");

    AnswerNextBox(kIdcYes);
    Order(kIdcStockSell, "50");  // limited to the shares held
    // A sale is a payment of a negative amount, hence the second minus sign. The 32 is for three
    // shares, not the 50 typed.
    EXPECT_EQ(RecordedGiftCodes(), (std::vector<std::string>{"-G33", "-G-32"}));
    EXPECT_EQ(Holdings().holdings[0].shares, 0);
    // Selling takes the proceeds off the sum invested, 33 - 32 = 1, and does not reset it even
    // when no shares are left.
    EXPECT_EQ(Holdings().invested, 1);
    EXPECT_EQ(list->GetItemCount(), 0) << "the sold-out row goes";
}

TEST_F(StockMarket, AnHourAfterTheChartBuyChargesThePriceOfNow) {
    dlg.LoadStocks();
    Pump();
    ASSERT_DOUBLE_EQ(dlg.CurrentPrice(), kPriceOfAAtZero);
    // The chart still shows the old price. At the new one three shares come to about 17.61,
    // charged as 18; the price on the chart would have cost 33.
    now = 3600;
    AnswerNextBox(kIdcYes);
    Order(kIdcStockBuy, "3");
    EXPECT_EQ(RecordedGiftCodes(), std::vector<std::string>{"-G18"});
}

TEST_F(StockMarket, NoConfirmationNoOrderAndNothingBeyondTheGoldHeld) {
    dlg.LoadStocks();
    Pump();
    AnswerNextBox(kIdcNo);
    Order(kIdcStockBuy, "3");
    // Lowered only after the first order, so that one was stopped by the No and not by a lack of
    // gold.
    Vessa().gold = 20;
    AnswerNextBox(kIdcYes);
    std::string refusal;
    // Answers are used in the order queued: Yes to the confirmation, then OK to the refusal. The
    // funds are checked after the player confirms, and 33 is more than 20.
    AnswerNextBox(platform::IDOK, nullptr, &refusal);
    Order(kIdcStockBuy, "3");
    EXPECT_EQ(refusal, "Not Enough Funds!: You only have 20 GP and cannot afford this many shares.");
    EXPECT_TRUE(RecordedGiftCodes().empty());
    EXPECT_EQ(Holdings().holdings[0].shares, 0);
    EXPECT_EQ(Holdings().invested, 0);
}

TEST_F(StockMarket, SellWithoutARowAsksWhichStockAndYieldIsZeroWithNothing) {
    dlg.LoadStocks();
    dlg.ShowTab(kPortfolioTab);
    Pump();
    EXPECT_TRUE(Shown(dlg, kIdcStockSell));
    EXPECT_FALSE(Shown(dlg, kIdcStockBuy));
    // With nothing held there is no row to select, so the box that comes up has no Yes; true at
    // the start again catches a missing box.
    bool hadYes = true;
    AnswerNextBox(kIdcYes, &hadYes);
    Order(kIdcStockSell, "5");
    EXPECT_FALSE(hadYes);
    EXPECT_EQ(dlg.YieldText(), "Total Yield: 0%.\r\non 0 GP invested");
}

TEST_F(StockMarket, PayingGoldTakesNoMoreThanIsHeld) {
    Vessa().gold = 10;
    PayHeroGold(Vessa(), 25);
    // The limit applies only to payments: 25 is cut to the 10 held, while a negative amount, which
    // gives gold, goes through whole.
    PayHeroGold(Vessa(), -40);
    EXPECT_EQ(RecordedGiftCodes(), (std::vector<std::string>{"-G10", "-G-40"}));
}

// Checks the layout data alone, without the market clock or the world files that the fixture sets
// up.
TEST(StockMarketTemplate, Builds) {
    EXPECT_TRUE(platform::CheckDialogTemplate(StockMarketDialogTemplate()).empty());
}

}  // namespace
