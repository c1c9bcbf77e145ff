#pragma once
// The blackjack table (dialog 192): the vessa bets gold against a dealer who draws to 17. Each
// card dealt pauses the table a moment without stopping the game around it.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "image/cdib.h"
#include "platform/dialog.h"

inline constexpr int kBlackjackDialogId = 192;
inline constexpr int kIdcHitMe = 1137;
inline constexpr int kIdcStay = 1138;
inline constexpr int kIdcPlaceBet = 1139;
inline constexpr int kIdcBet = 1140;
inline constexpr int kDeckSize = 52;
inline constexpr int kMostHandCards = 100;
inline constexpr int kTableLimit = 100000;
inline constexpr std::uint32_t kCardPauseMs = 250;
inline constexpr std::uint32_t kResultShowMs = 3000;

enum BlackjackState { kBetting = 0, kPlayerTurn = 1, kDealerTurn = 2, kResult = 3 };

// The program-wide deck and the index of the next card.
struct BlackjackDeck {
    std::array<int, kDeckSize> cards{};
    int next = 0;
};
BlackjackDeck& TheDeck();
void ShuffleDeck();
// The hand's total with aces as 11 where that does not bust.
int HandValue(int count, const int* cards);

const platform::DialogTemplate& BlackjackDialogTemplate();

class CBlackjackDlg : public platform::Dialog {
public:
    CBlackjackDlg();
    // Opens the window the first time; a new shuffle and the betting state.
    void Reset();
    // The result shows for three seconds; also runs the pauses between cards.
    void CheckResultTimeout();

    void OnPlaceBet();
    void OnHitMe();
    void OnStay();

    int State() const { return state_; }
    int Bet() const { return bet_; }
    int TableNet() const { return tableNet_; }
    int Payout() const { return payout_; }
    const std::string& Message() const { return message_; }
    int PlayerCount() const { return playerCount_; }
    int DealerCount() const { return dealerCount_; }
    const int* PlayerCards() const { return playerCards_.data(); }
    const int* DealerCards() const { return dealerCards_.data(); }
    bool Dealing() const { return !pending_.empty(); }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void EnterState(int state);
    void EnableControls(bool hit, bool stay, bool bet);
    // Steps run in order; a step that deals a card makes the next wait for the pause.
    void Queue(std::function<void()> step);
    void RunPending();
    void DealTo(bool player);
    void AfterDeal();
    void OnStayNow();
    void DealerDraws();
    void Settle();
    void Paint();
    void DrawHalf(platform::DeviceContext& dc, const platform::Rect& half, bool dealer);
    void DrawCard(platform::DeviceContext& dc, const platform::Rect& card, int number, bool faceUp);

    int bet_ = 100;
    int state_ = kBetting;
    std::array<int, kMostHandCards> playerCards_{};
    int playerCount_ = 0;
    std::array<int, kMostHandCards> dealerCards_{};
    int dealerCount_ = 0;
    std::string message_;
    int payout_ = 0;
    std::uintptr_t timerId_ = 0;
    std::uint32_t resultStart_ = 0;
    int tableNet_ = 0;
    std::deque<std::function<void()>> pending_;
    std::uint32_t wakeAt_ = 0;
    bool waiting_ = false;
    CDIB back_;
};
