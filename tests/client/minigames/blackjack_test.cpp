// Blackjack: the seeded shuffle against the reference, bets and the table limit, the deal's pauses
// that let the game run on, pushes, triple pays and the reshuffle at the deck's end.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hero/hero.h"
#include "minigames/blackjack_dlg.h"
#include "minigames_fixture.h"
#include "platform/dialog_template.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "play/items/possessions.h"

namespace {

// lcg_reference.py: the first and second shuffles from seed 12345.
constexpr std::array<int, 12> kFirstShuffle = {46, 7, 22, 25, 27, 40, 45, 6, 10, 17, 32, 3};
// The reshuffle case uses the first two: they are the cards dealt straight after the deck has run
// out once.
constexpr std::array<int, 4> kSecondShuffle = {12, 15, 38, 27};

// Card numbers: face = number % 13, 0..8 the numbers 2..10, 9 J, 10 Q, 11 K, 12 A.
constexpr int kAce = 12, kKing = 11, kQueen = 10, kTen = 8;
// Takes worths 2 to 10: Card(2) is 0, the lowest face, and Card(10) is 8, the same as kTen. Court
// cards and aces need the constants above.
constexpr int Card(int worth) {
    return worth - 2;
}

class Blackjack : public MiniGameTest {
protected:
    // Seeding comes before Reset because the shuffle case expects the first shuffle of this seed
    // in the deck. The codes are cleared last, so each case sees just what its own bets and
    // payouts record.
    void SetUp() override {
        platform::GameRand().Seed(12345);
        table.Reset();
        RecordedGiftCodes().clear();
    }
    // The next cards off the deck, in the order dealer, player, dealer, player, then hits.
    void StackDeck(std::vector<int> cards) {
        // Overwrites just the leading cards; the rest of the shuffle stays behind them. Resetting
        // next makes the first stacked card the next one dealt, so this has to run before Bet.
        for (std::size_t i = 0; i < cards.size(); ++i) TheDeck().cards[i] = cards[i];
        TheDeck().next = 0;
    }
    // Goes through the edit field and the button's handler, so the text parsing, the limit and the
    // wallet check run as they do for a player. The deal is still under way when this returns.
    void Bet(const std::string& text) {
        table.SetDlgItemText(kIdcBet, text);
        table.OnPlaceBet();
    }
    // Lets the table's pauses pass on the virtual clock, through its own timer.
    void LetDealFinish() {
        // Steps of a fifth of a pause, at most 40, cover eight card pauses. The bound makes a deal
        // that does not end fail in the checks that follow instead of hanging the run.
        for (int i = 0; i < 40 && table.Dealing(); ++i) {
            platform::null_backend::AdvanceTime(kCardPauseMs / 5);
            Pump();
        }
    }
    // As a member of the derived class it is built after the base constructor has started the
    // window system and destroyed before the base destructor shuts it down.
    CBlackjackDlg table;
};

TEST_F(Blackjack, TheSeededShuffleEqualsTheReference) {
    for (std::size_t i = 0; i < kFirstShuffle.size(); ++i)
        EXPECT_EQ(TheDeck().cards[i], kFirstShuffle[i]) << i;
    EXPECT_EQ(table.State(), kBetting);
    EXPECT_EQ(table.GetDlgItemText(kIdcBet), "100");
}

TEST_F(Blackjack, HandValuesCountAcesLow) {
    struct Case {
        std::vector<int> cards;
        int total;
    };
    // One ace may count 11 while the total stays within 21: three aces and an 8 give 11 + 1 + 1 +
    // 8 = 21, but ace, 9 and ten give 20 with the ace as 1. A bust keeps its real total, 25, and
    // an empty hand is 0.
    for (const Case& c : std::vector<Case>{{{kAce, kKing}, 21},
                                           {{kAce, kAce}, 12},
                                           {{kAce, kAce, kAce, Card(8)}, 21},
                                           {{kKing, kQueen, Card(5)}, 25},
                                           {{kAce, Card(9), kTen}, 20},
                                           {{}, 0}})
        EXPECT_EQ(HandValue(int(c.cards.size()), c.cards.data()), c.total);
}

TEST_F(Blackjack, BetsWithinTheTableLimitAndTheWallet) {
    // Twice the table limit, so the refusal of 100001 comes from the limit and not from the
    // wallet.
    Vessa().gold = 200000;
    struct Case {
        const char* text;
        bool accepted;
    };
    // The accepted bet has to stay last, because it leaves the betting state that the refused ones
    // are checked against.
    for (const Case& c : std::vector<Case>{{"0", false},
                                           {"100001", false},
                                           {"1234567", false},
                                           {"-5", false},
                                           {"abc", false},
                                           {"100000", true}}) {
        Bet(c.text);
        EXPECT_EQ(table.State() == kPlayerTurn, c.accepted) << c.text;
    }
    // A single code shows that the refused bets took no gold.
    EXPECT_EQ(RecordedGiftCodes(), std::vector<std::string>{"-G100000"});
    EXPECT_EQ(table.TableNet(), -100000);
}

TEST_F(Blackjack, TooLittleGoldIsRefused) {
    Vessa().gold = 99;
    Bet("100");
    EXPECT_EQ(table.State(), kBetting);
    EXPECT_TRUE(RecordedGiftCodes().empty());
}

TEST_F(Blackjack, TheDealPausesAfterEachCardWhileTimersRunOn) {
    // The dealer gets 9 and 7, the player 5 and 6. Neither has 21 after two cards, so the deal
    // ends by asking the player.
    StackDeck({Card(9), Card(5), Card(7), Card(6), Card(2)});
    Bet("100");
    EXPECT_EQ(table.DealerCount(), 1) << "one card, then the pause";
    EXPECT_EQ(table.PlayerCount(), 0);
    platform::null_backend::AdvanceTime(kCardPauseMs);
    Pump();  // the table's timer message comes in the middle of the deal
    EXPECT_EQ(table.PlayerCount(), 1);
    EXPECT_EQ(table.DealerCount(), 1);
    LetDealFinish();
    EXPECT_EQ(table.DealerCount(), 2);
    EXPECT_EQ(table.PlayerCount(), 2);
    EXPECT_EQ(table.Message(), "Hit or Stay?");
    EXPECT_TRUE(table.GetDlgItem(kIdcHitMe)->IsWindowEnabled());
}

TEST_F(Blackjack, TwoCardTwentyOneAgainstTheDealersIsAPush) {
    // Adding 13 keeps the face and changes the suit, so the player holds a different ace. Both
    // hands are an ace with a court card, and the push returns the stake of 100.
    StackDeck({kAce, kAce + 13, kKing, kQueen});
    Bet("100");
    LetDealFinish();
    EXPECT_EQ(table.State(), kResult);
    EXPECT_EQ(table.Message(), "It's a PUSH! No Winner");
    EXPECT_EQ(table.Payout(), 100);
    EXPECT_EQ(RecordedGiftCodes(), (std::vector<std::string>{"-G100", "G100"}));
    EXPECT_EQ(table.TableNet(), 0);
}

TEST_F(Blackjack, TwentyOneWithThreeCardsPaysTriple) {
    // The dealer has 10 + 7 = 17; the player has 5 + 6 = 11, and the king makes 21.
    StackDeck({kTen, Card(5), Card(7), Card(6), kKing});
    Bet("100");
    LetDealFinish();
    table.OnHitMe();
    LetDealFinish();
    EXPECT_EQ(HandValue(table.PlayerCount(), table.PlayerCards()), 21);
    EXPECT_EQ(table.State(), kResult) << "a 21 drawn asks no more Hit or Stay: the dealer played";
    // A Stay after the result must change nothing: the payout remains 300, which less the stake of
    // 100 leaves a net of 200.
    table.OnStay();
    LetDealFinish();
    EXPECT_EQ(table.State(), kResult);
    EXPECT_EQ(table.Message(), "You WON 300 GP!");
    EXPECT_EQ(table.TableNet(), 200);
}

TEST_F(Blackjack, BustingAndTheDealersBlackjackEndTheGame) {
    // The player's 10 + 6 = 16 becomes 26 with the king.
    StackDeck({kTen, kTen, Card(7), Card(6), kKing});
    Bet("100");
    LetDealFinish();
    table.OnHitMe();
    LetDealFinish();
    EXPECT_EQ(table.Message(), "You BUSTED!");
    EXPECT_EQ(table.State(), kResult);
    // The result shows three seconds, then the table takes bets again.
    platform::null_backend::AdvanceTime(kResultShowMs);
    table.CheckResultTimeout();
    // Reaching the limit exactly still shows the result; it has to be passed, hence the 2 ms more
    // below.
    EXPECT_EQ(table.State(), kResult);
    platform::null_backend::AdvanceTime(2);
    table.CheckResultTimeout();
    EXPECT_EQ(table.State(), kBetting);

    StackDeck({kAce, Card(9), kKing, Card(9)});
    Bet("100");
    LetDealFinish();
    EXPECT_EQ(table.Message(), "Dealer has BLACKJACK!");
    EXPECT_EQ(table.Payout(), 0);
}

TEST_F(Blackjack, TheFiftyThirdCardReshuffles) {
    // Cards 50 and 51 are the last of the deck and go to the dealer and the player. Their second
    // cards come from the new shuffle at positions 0 and 1, which leaves next at 2.
    TheDeck().next = 50;
    Bet("100");
    LetDealFinish();
    EXPECT_EQ(TheDeck().next, 2);
    EXPECT_EQ(table.DealerCards()[1], kSecondShuffle[0]);
    EXPECT_EQ(table.PlayerCards()[1], kSecondShuffle[1]);
}

// A plain TEST, as checking the template needs neither the window system nor the arena. An empty
// answer means nothing was objected to.
TEST(BlackjackTemplate, Builds) {
    EXPECT_TRUE(platform::CheckDialogTemplate(BlackjackDialogTemplate()).empty());
}

}  // namespace
