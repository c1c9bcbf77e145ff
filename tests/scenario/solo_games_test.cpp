// The single-player games of "evergreen", reached as a player reaches them: a new vessa walks to
// the Lantern Fair, whose menu offers each game and whose Game button opens it, plays it to a
// result, closes it and comes back for the next. The money games are judged by the chat and by
// the vessa's saved gold and portfolio, the arcade games by what their windows show at the end.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "fight_steps.h"
#include "scenario_clients.h"
#include "solo_games_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

// What the seeded draws give: the slots' spin pays 50, the racer bet on (the top left one) wins,
// and at blackjack the player stays on 14 and the dealer busts.
constexpr int kSlotsStake = 10, kSlotsWin = 50;
constexpr int kRaceStake = 100, kRaceWin = 500;
constexpr int kBet = 100, kBlackjackWin = 200;
constexpr char kSlotsWinLine[] = "You won 50 Acorns at the slot machine!";
constexpr char kRacerTopLeft[] = "60 60";
// The stock market's order: a few shares of Mirebank, the exchange's second stock. The first (a
// one-letter symbol) is worth nothing at some hours, and a stock worth nothing cannot be bought.
constexpr int kSharesBought = 2, kMirebank = 1;
constexpr char kStockList[] = "62 70", kMirebankRow[] = "62 118", kSharesBox[] = "103 357";

TEST(SoloGames, TheFairsMoneyGamesPayWhatTheyShowAndTheSavedVessaKeepsIt) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a;
    const std::vector<FairGame> games{
        {1, "Slots",
         At(kMenuSettleMs, "seed 11") + At(kMenuSettleMs, "click \"Play (10 Acorns)\"") +
             Shot(6000, "slots.png"),
         6500},
        // The race is run by the clock: a skip carries it past every finish line.
        {2, "Monster Racer",
         At(kMenuSettleMs, std::string("click ") + kRacerTopLeft) + At(kMenuSettleMs + 500, "skip 15000") +
             Shot(kMenuSettleMs + 1500, "racer.png"),
         kMenuSettleMs + 2000},
        {3, "Let's Make Pi!", WaitForWindow("Pi = 3.1"), kPaintMs},
        {4, "Blackjack",
         At(kMenuSettleMs, "click \"Place Bet\"") + At(kPaintMs, "click \"Stay!\"") +
             Shot(2000, "blackjack.png"),
         6000},
        // Mirebank: the list's third row, sorted by symbol; its price, the sum of many waves, stays
        // far above nothing.
        {6, "Stock Market",
         At(kMenuSettleMs, std::string("click ") + kStockList) +
             At(kMenuSettleMs + 700, std::string("click ") + kMirebankRow) +
             At(kMenuSettleMs + 1500, std::string("click ") + kSharesBox) +
             At(kMenuSettleMs + 1700, "key end") + At(kMenuSettleMs + 1800, "key backspace") +
             At(kMenuSettleMs + 1900, "key backspace") + At(kMenuSettleMs + 2000, "key backspace") +
             At(kMenuSettleMs + 2200, "text \"" + std::to_string(kSharesBought) + "\"") +
             At(kMenuSettleMs + 2600, "click \"Buy\"") + WaitForWindow("Confirm BUY") +
             At(kPaintMs, "click \"Yes\""),
         kMenuSettleMs},
    };
    Launch(a, kSerialA, FairEveningScript(a, "Alder", games), kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(a.child.Valid());
    std::optional<Hero> born;
    const bool visited = CueFairVisits(a, int(games.size()) + 1, [&] { born = SavedHero(a, "Alder"); });
    const bool left = visited && Eventually([&] { return Count(TraceOf(a), Screen(kMainMenuScreen)) >= 2; });
    EXPECT_EQ(Finish(a), 0);
    const std::string chat = Read(a, ChatLogName());
    const std::string seen = "\n--- trace\n" + TraceOf(a) + "\n--- chat\n" + chat;
    ASSERT_TRUE(visited) << seen;
    ASSERT_TRUE(left) << seen;
    EXPECT_TRUE(Holds(chat, kSlotsWinLine)) << seen;
    const std::optional<Hero> saved = SavedHero(a, "Alder");
    const std::optional<Portfolio> portfolio = SavedPortfolio(a, "Alder");
    ASSERT_TRUE(born && saved && portfolio) << seen;
    EXPECT_EQ(portfolio->holdings[kMirebank].shares, kSharesBought);
    EXPECT_GT(portfolio->invested, 0);
    // The stock's price is the day's, so its cost is read from the portfolio; the rest is seeded.
    EXPECT_EQ(saved->gold, born->gold - kSlotsStake + kSlotsWin - kRaceStake + kRaceWin - kBet +
                               kBlackjackWin - portfolio->invested)
        << seen;
}

// The status band of Space Rocks ("Ships: 3" at the start) and Quadris' well, on the desktop.
constexpr platform::Rect kRocksStatus{0, 45, 200, 62};
constexpr platform::Rect kQuadrisWell{317, 132, 400, 295};

TEST(SoloGames, SpaceRocksAndQuadrisArePlayedByHeldKeysToTheirEnd) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a;
    // Space starts each game. The ship thrusts while it turns, into the rocks, until it has none
    // left; the stones are dropped at once where they appear, until the well is full.
    std::string rocks = Shot(kPaintMs, "rocks_start.png") + Hold(kMenuSettleMs, "space", 200) +
                        Hold(kMenuSettleMs + 1000, "up", 20000);
    for (int t = 0; t < 20000; t += 400) rocks += Hold(kMenuSettleMs + 1000 + t, "left", 150);
    rocks += Shot(kMenuSettleMs + 22000, "rocks_end.png");
    std::string quadris = Shot(kPaintMs, "quadris_start.png") + Hold(kMenuSettleMs, "space", 200);
    for (int t = 0; t < 15000; t += 300) quadris += Hold(kMenuSettleMs + 1000 + t, "down", 120);
    quadris += Shot(kMenuSettleMs + 17000, "quadris_end.png");
    const std::vector<FairGame> games{{5, "Ded Ez' Azedi Dovod", rocks, kMenuSettleMs + 22500},
                                      {7, "Quadris", quadris, kMenuSettleMs + 17500}};
    Launch(a, kSerialA, FairEveningScript(a, "Alder", games), kep.Port());
    ASSERT_TRUE(a.child.Valid());
    const bool visited = CueFairVisits(a, int(games.size()) + 1, [] {});
    const bool left = visited && Eventually([&] { return Count(TraceOf(a), Screen(kMainMenuScreen)) >= 2; });
    EXPECT_EQ(Finish(a), 0);
    ASSERT_TRUE(visited && left) << TraceOf(a);
    const std::string folder = a.programFolder.Path() + "/";
    // The ships were lost (the count under the score changed) and the well filled with stones.
    EXPECT_GT(PixelsChanged(folder + "rocks_start.png", folder + "rocks_end.png", kRocksStatus), 0);
    EXPECT_GT(PixelsChanged(folder + "quadris_start.png", folder + "quadris_end.png", kQuadrisWell), 200);
}

}  // namespace
