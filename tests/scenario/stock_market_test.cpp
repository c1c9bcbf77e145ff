// The Acorn Exchange of "evergreen", traded as a player trades there: a new vessa walks to the
// Lantern Fair, whose menu opens the exchange and whose Game button shows it. On the first evening
// it looks back over a year of Mirebank's price, tries orders the exchange refuses, buys two shares
// and leaves the world; on the next it incarnates the saved vessa, finds the shares on the
// Portfolio tab, sells one and leaves. The purse and the holdings are judged as the game saved them
// after each evening. A share's price follows the wall clock, so what an order cost is read from
// the saved portfolio, and every other sum must agree with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "fight_steps.h"
#include "minigames/stock_market.h"
#include "scenario_clients.h"
#include "solo_games_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kVessa[] = "Tamsin";
constexpr int kExchangeEntry = 6;  // the Fair's menu row that offers the exchange
constexpr char kExchange[] = "Stock Market";
// Mirebank, the exchange's second stock: its symbol has many bits set, so its price, the sum of
// as many waves, never comes near nothing.
constexpr int kMirebank = 1;
constexpr char kMirebankSymbol[] = "MIRE";
constexpr char kMirebankName[] = "Mirebank Peat and Fuel";
// Two shares cost less than a new vessa's 500 Acorns even at the dearest a price can come to.
constexpr int kBought = 2, kSold = 1;
// An order no new vessa can pay for, and one larger than the exchange fills at once.
constexpr int kUnaffordable = 9999, kTooLarge = 20000;

// The window shows at the top left of the desktop: the symbol list, its third row (sorted: A,
// ANTL, MIRE), the shares box under the chart and the Portfolio tab beside Charts; on the
// Portfolio tab the list's first row.
constexpr char kStockList[] = "62 70", kMirebankRow[] = "62 118", kSharesBox[] = "103 357";
constexpr char kPortfolioTab[] = "90 38", kFirstHoldingRow[] = "40 80";
constexpr platform::Rect kChart{60, 155, 432, 305};

// The shares box emptied and the count typed in.
std::string EnterShares(int at, int shares) {
    std::string s = At(at, std::string("click ") + kSharesBox) + At(at + 200, "key end");
    for (int i = 0; i < 6; ++i) s += At(at + 300 + 100 * i, "key backspace");
    return s + At(at + 1000, "text \"" + std::to_string(shares) + "\"");
}

// Buy pressed and, once the exchange asks, answered.
std::string BuyAndConfirm(int at) {
    return At(at, "click \"Buy\"") + WaitForWindow("Confirm BUY") + At(kPaintMs, "click \"Yes\"");
}

// The Fair's scene from the map: its menu's exchange row, the Game button, the window shown.
std::string OpenExchange() {
    return WaitInTrace(kFairStarts) + PickMenuEntry(kMenuSettleMs, kExchangeEntry) +
           PressGameButton(kMenuSettleMs + 3000) + WaitForWindow(kExchange);
}

// The exchange closed, the scene left and the world too: the vessa stands on the Fair's link, where
// it shows again when it next incarnates.
std::string LeaveFromTheFair(int at) {
    return At(at, "key escape") + At(at + 1000, std::string("click ") + kExitSceneButton) +
           LeaveWorldScript(at + 2500);
}

// The first evening: the orders refused (too large, then more than the purse holds), the buy.
std::string BuyingEvening() {
    return PlayNowScript() + PickWorldScript() + IncarnateScript(kVessa) +
           WalkFromStartTo(kMenuSettleMs, kFair) + OpenExchange() +
           At(kMenuSettleMs, std::string("click ") + kStockList) +
           At(kMenuSettleMs + 700, std::string("click ") + kMirebankRow) +
           Shot(kMenuSettleMs + 1200, "day.png") + At(kMenuSettleMs + 1300, "click \"Year\"") +
           Shot(kPaintMs, "year.png") + EnterShares(kPaintMs + 200, kTooLarge) +
           At(kPaintMs + 1700, "click \"Buy\"") + WaitForWindow("Enter Number Of Shares") +
           At(kPaintMs, "click \"OK\"") + EnterShares(kMenuSettleMs, kUnaffordable) +
           BuyAndConfirm(kMenuSettleMs + 1500) + WaitForWindow("Not Enough Funds!") +
           At(kPaintMs, "click \"OK\"") + EnterShares(kMenuSettleMs, kBought) +
           BuyAndConfirm(kMenuSettleMs + 1500) + LeaveFromTheFair(kMenuSettleMs);
}

// The next evening: the saved vessa back at the Fair, its holding on the Portfolio tab, a sale.
std::string SellingEvening() {
    return PlayNowScript() + PickWorldScript() + IncarnateSavedScript() + DeclineGlobeQuestion() +
           WaitInTrace(Screen(kWorldMapScreen)) + WalkBy(kMenuSettleMs, 0, -kOffTheFair) +
           WalkBy(kMenuSettleMs + 4000, 0, kOffTheFair) + OpenExchange() +
           At(kMenuSettleMs, std::string("click ") + kPortfolioTab) + WaitForRow(kMirebankName) +
           At(kPaintMs, std::string("click ") + kFirstHoldingRow) + EnterShares(kPaintMs + 500, kSold) +
           At(kPaintMs + 2000, "click \"Sell\"") + WaitForWindow("Confirm SELL") +
           At(kPaintMs, "click \"Yes\"") + LeaveFromTheFair(kMenuSettleMs);
}

// Once the client is back on the main menu for the second time (the start shows it first).
bool LeftTheWorld(const Client& c) {
    return Eventually([&] { return Count(TraceOf(c), Screen(kMainMenuScreen)) >= 2; });
}

TEST(StockMarket, SharesBoughtAtTheFairAreKeptWithTheVessaAndSoldOnItsNextEvening) {
    ASSERT_TRUE(FindValeLink(kFair).found && FindValeLink(kStartLink).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a;
    Launch(a, kSerialA, BuyingEvening(), kep.Port());
    ASSERT_TRUE(a.child.Valid());
    std::optional<Hero> born;
    const bool there = Eventually([&] { return Holds(TraceOf(a), kFairStarts); });
    if (there) born = SavedHero(a, kVessa);
    const bool left = there && LeftTheWorld(a);
    EXPECT_EQ(Finish(a), 0);
    ASSERT_TRUE(left) << "\n--- trace\n" << TraceOf(a);
    // The Year button spreads the chart over days: another curve.
    const std::string folder = a.programFolder.Path() + "/";
    EXPECT_GT(PixelsChanged(folder + "day.png", folder + "year.png", kChart), 50);
    const std::optional<Hero> bought = SavedHero(a, kVessa);
    const std::optional<Portfolio> held = SavedPortfolio(a, kVessa);
    ASSERT_TRUE(born && bought && held);
    const std::uint32_t mire = PackSymbol(kMirebankSymbol);
    // The refused orders took nothing: the purse lost exactly what the one buy put in.
    EXPECT_EQ(held->holdings[kMirebank].symbol, mire);
    EXPECT_GE(held->invested, kBought);
    EXPECT_EQ(bought->gold, born->gold - held->invested);
    EXPECT_EQ(std::string(held->vessaName), kVessa);
    EXPECT_EQ(std::string(held->worldName), "evergreen");
    EXPECT_EQ(held->saveCounter, bought->saveCounter);
    for (int i = 0; i < kPortfolioHoldings; ++i)
        EXPECT_EQ(held->holdings[i].shares, i == kMirebank ? kBought : 0) << i;

    StartAgain(a, SellingEvening(), kep.Port());
    ASSERT_TRUE(a.child.Valid());
    const bool leftAgain = LeftTheWorld(a);
    EXPECT_EQ(Finish(a), 0);
    ASSERT_TRUE(leftAgain) << "\n--- trace\n" << TraceOf(a);
    const std::optional<Hero> sold = SavedHero(a, kVessa);
    const std::optional<Portfolio> kept = SavedPortfolio(a, kVessa);
    ASSERT_TRUE(sold && kept);
    // The sale reached the loaded holding: what is left is the rest, and its proceeds went into the
    // purse and came off what had been put in.
    EXPECT_EQ(kept->holdings[kMirebank].shares, kBought - kSold);
    EXPECT_EQ(kept->holdings[kMirebank].symbol, mire);
    const int proceeds = sold->gold - bought->gold;
    EXPECT_GT(proceeds, 0);
    EXPECT_EQ(kept->invested, std::max(0, held->invested - proceeds));
    EXPECT_EQ(kept->saveCounter, sold->saveCounter);
    EXPECT_GT(sold->saveCounter, bought->saveCounter);
}

}  // namespace
