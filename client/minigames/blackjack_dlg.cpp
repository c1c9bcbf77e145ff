/*
 * Runs the blackjack table as a queue of small steps. A click queues a step, which does its work
 * and puts whatever must follow at the front of pending_, ahead of later clicks. DealTo starts a
 * pause that RunPending honours before the next step, and a window timer calls back while steps
 * wait. EnterState takes the table from betting through both turns to the result, and
 * CheckResultTimeout returns it to betting. The deck and suit pictures are shared statics; gold
 * moves through TakeStake and PayWinnings.
 */
#include "minigames/blackjack_dlg.h"

#include <algorithm>
#include <cstdlib>

#include "core/main_frame.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/back_buffer.h"
#include "image/game_palette.h"
#include "minigames/game_purse.h"
#include "minigames/game_window_messages.h"
#include "platform/clock.h"
#include "platform/controls_common.h"
#include "platform/game_random.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "play/items/possessions.h"
#include "session/session_services.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/fixed_text.h"
#include "world/world_config.h"

namespace {
using namespace platform;

constexpr int kShuffleSwaps = 52000;
constexpr int kFacesPerSuit = 13;
constexpr int kFaceAce = 12;
constexpr int kFaceTen = 8;
constexpr int kBlackjack = 21;
constexpr int kDealerStands = 17;
constexpr std::size_t kMostBetText = 900;
constexpr std::size_t kLongestBet = 6;
constexpr std::uintptr_t kTableTimer = 1;
constexpr std::uint32_t kTableTimerMs = 50;
constexpr Colour kFelt = 0x008000;
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kYellow = Rgb(255, 255, 0);
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kBackBlue = Rgb(0, 0, 192);
constexpr int kBandHeight = 22;
constexpr int kButtonRoom = 40;
constexpr int kCardInsetY = 8;
constexpr int kFirstCardX = 40;
constexpr const char* kTextFace = "Tempus Sans ITC";
constexpr const char* kFaceLabels[kFacesPerSuit] = {"2", "3",  "4", "5", "6", "7", "8",
                                                    "9", "10", "J", "Q", "K", "A"};

constexpr std::uint32_t kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
const DialogItemTemplate kItems[] = {
    {ControlKind::kButton, kIdcHitMe, "Hit Me!", 8, 170, 50, 14, kPush},
    {ControlKind::kButton, kIdcStay, "Stay!", 62, 170, 50, 14, kPush},
    {ControlKind::kEdit, kIdcBet, "", 130, 171, 50, 12, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcPlaceBet, "Place Bet", 184, 170, 50, 14, kPush},
};
const DialogTemplate kTemplate{
    kBlackjackDialogId, "Blackjack", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 242, 190, kItems};

// A card number is its suit times 13 plus its face, with face 0 for the 2 and face 12 for the ace,
// so card 51 is 3 * 13 + 12, an ace. Aces count 11 here, and HandValue lowers them where needed.
int CardWorth(int card) {
    int face = card % kFacesPerSuit;
    if (face == kFaceAce) return 11;
    return face <= kFaceTen ? face + 2 : 10;
}

CDIB& Suits() {
    static CDIB suits;
    return suits;
}

}  // namespace

BlackjackDeck& TheDeck() {
    static BlackjackDeck deck;
    return deck;
}

// Puts the cards in number order, then swaps each place in turn with a random one; 52000 swaps go
// over the 52 places 1000 times. Swapping alone keeps every card in the deck exactly once.
void ShuffleDeck() {
    PlaySoundByName("shuffle.wav");
    BlackjackDeck& d = TheDeck();
    for (int i = 0; i < kDeckSize; ++i) d.cards[std::size_t(i)] = i;
    for (int n = 0; n < kShuffleSwaps; ++n)
        std::swap(d.cards[std::size_t(n % kDeckSize)],
                  d.cards[std::size_t((GameRand().Next() >> 4) % kDeckSize)]);
    d.next = 0;
}

// Counts every ace as 11, then takes off 10 for one ace at a time while the total is over 21. Two
// aces and a 9 make 31, then 21 with one ace lowered. A hand still over 21 at the end has all its
// aces at 1; an empty hand gives 0.
int HandValue(int count, const int* cards) {
    int total = 0, aces = 0;
    for (int i = 0; i < count; ++i) {
        total += CardWorth(cards[i]);
        aces += cards[i] % kFacesPerSuit == kFaceAce;
    }
    for (int a = 0; a < aces && total >= kBlackjack + 1; ++a) total -= 10;
    return total;
}

const DialogTemplate& BlackjackDialogTemplate() {
    return kTemplate;
}

CBlackjackDlg::CBlackjackDlg() : Dialog(kTemplate) {}

bool CBlackjackDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // Set before EnterState, which writes bet_ into the edit box. Reset leaves bet_ and tableNet_
    // alone, so both carry on when a hidden table is opened again.
    bet_ = 100;
    message_.clear();
    timerId_ = 0;
    tableNet_ = 0;
    EnterState(kBetting);
    return false;
}

void CBlackjackDlg::Reset() {
    // A game closed with its close box is only hidden: opening it again shows it again.
    if (!IsWindow() && !CreateModeless(MainFrame())) return;
    ShowWindow(SW_SHOW);
    if (!Suits().IsLoaded()) Suits().Load(ArtPath("suits.bmp"), GamePalettePointer());
    // Steps left from an unfinished hand must go before the table returns to betting: AfterDeal
    // and DealerDraws do not check state_ and would act on the new table.
    pending_.clear();
    waiting_ = false;
    ShuffleDeck();
    EnterState(kBetting);
}

void CBlackjackDlg::EnableControls(bool hit, bool stay, bool bet) {
    if (Window* w = GetDlgItem(kIdcHitMe)) w->EnableWindow(hit);
    if (Window* w = GetDlgItem(kIdcStay)) w->EnableWindow(stay);
    if (Window* w = GetDlgItem(kIdcPlaceBet)) w->EnableWindow(bet);
    if (Window* w = GetDlgItem(kIdcBet)) w->EnableWindow(bet);
}

// Set payout_ and message_ before entering kResult, because payout_ picks the tune; a push returns
// the stake, so it plays the same one as a win. The hands are emptied only on entering
// kPlayerTurn, which keeps the last hand in view through the result and the next betting.
void CBlackjackDlg::EnterState(int state) {
    state_ = state;
    switch (state) {
        case kBetting:
            EnableControls(false, false, true);
            payout_ = 0;
            SetDlgItemInt(kIdcBet, bet_);
            break;
        case kPlayerTurn:
            EnableControls(false, false, false);
            playerCount_ = dealerCount_ = 0;
            message_.clear();
            break;
        case kDealerTurn:
            EnableControls(false, false, false);
            break;
        case kResult:
            EnableControls(false, false, false);
            resultStart_ = clock::TickCount();
            PlayMidi(payout_ >= 1 ? "kingly.mid" : "svinsky.mid", false);
            break;
        default:
            break;
    }
    Invalidate();
}

void CBlackjackDlg::Queue(std::function<void()> step) {
    pending_.push_back(std::move(step));
    RunPending();
}

void CBlackjackDlg::RunPending() {
    while (!pending_.empty()) {
        if (waiting_ && !clock::Elapsed(clock::TickCount(), wakeAt_, kCardPauseMs)) break;
        waiting_ = false;
        // Moved out and popped before it runs, because a step may push its follow-ups to the
        // front, and popping afterwards would remove one of those. waiting_ is cleared beforehand
        // too, as DealTo may set it again during the call.
        std::function<void()> step = std::move(pending_.front());
        pending_.pop_front();
        step();
    }
    if (!IsWindow()) return;
    if (!pending_.empty() && timerId_ == 0) timerId_ = SetTimer(kTableTimer, kTableTimerMs);
    if (pending_.empty() && timerId_ != 0) {
        KillTimer(kTableTimer);
        timerId_ = 0;
    }
}

void CBlackjackDlg::DealTo(bool player) {
    BlackjackDeck& d = TheDeck();
    // A used-up deck is shuffled on the spot, even in the middle of a hand, so a card already on
    // the table can be dealt again.
    if (d.next >= kDeckSize) ShuffleDeck();
    int card = d.cards[std::size_t(d.next++)];
    PlaySoundByName("play.wav");
    if (player && playerCount_ < kMostHandCards) playerCards_[std::size_t(playerCount_++)] = card;
    if (!player && dealerCount_ < kMostHandCards) dealerCards_[std::size_t(dealerCount_++)] = card;
    Invalidate();
    // The table rests a moment after every card; the rest of the game runs on meanwhile.
    waiting_ = true;
    wakeAt_ = clock::TickCount();
}

void CBlackjackDlg::OnPlaceBet() {
    Queue([this] {
        if (state_ != kBetting) return;
        std::string text = GetDlgItemText(kIdcBet).substr(0, kMostBetText);
        long bet = text.size() > kLongestBet ? 0 : std::strtol(text.c_str(), nullptr, 10);
        if (bet < 0) bet = 0;
        // Text without a leading number gives 0 and is refused here, like text that is too long. A
        // refusal leaves state_ and bet_ as they were, so the player can try again.
        if (bet < 1 || bet > kTableLimit) {
            RefuseAtTable("Please enter a more realistic bet.  The table limit is 100K.");
            return;
        }
        if (!TakeStake(int(bet), "You lack sufficient funds to cover your bet.")) return;
        bet_ = int(bet);
        tableNet_ -= bet_;
        EnterState(kPlayerTurn);
        // Each push goes in front of the one before, so the steps run in reverse: dealer, player,
        // dealer, player, then AfterDeal.
        pending_.push_front([this] { AfterDeal(); });
        for (bool player : {true, false, true, false})
            pending_.push_front([this, player] { DealTo(player); });
    });
}

// Runs after the fourth card's pause. A dealer's 21 ends the hand at once unless the player has 21
// too; then the dealer's turn still runs, draws nothing, and Settle finds a push. A player's 21
// alone passes to the dealer without the Hit or Stay prompt.
void CBlackjackDlg::AfterDeal() {
    int player = HandValue(playerCount_, playerCards_.data());
    if (HandValue(dealerCount_, dealerCards_.data()) == kBlackjack) {
        if (player == kBlackjack) {
            OnStayNow();
            return;
        }
        message_ = "Dealer has BLACKJACK!";
        payout_ = 0;
        EnterState(kResult);
        return;
    }
    EnableControls(true, true, false);
    if (player == kBlackjack) {
        OnStayNow();
        return;
    }
    message_ = "Hit or Stay?";
    Invalidate();
}

// The total is checked in a second step, so the new card shows for its pause first. With two quick
// clicks, that check runs before the second click's step: if the first card busts, the second
// finds kResult and deals nothing.
void CBlackjackDlg::OnHitMe() {
    Queue([this] {
        if (state_ != kPlayerTurn) return;
        DealTo(true);
        pending_.push_front([this] {
            const int total = HandValue(playerCount_, playerCards_.data());
            if (total >= kBlackjack + 1) {
                message_ = "You BUSTED!";
                payout_ = 0;
                EnterState(kResult);
            } else if (total == kBlackjack) {
                // Nothing better can be drawn: the dealer plays, as after a dealt 21.
                OnStayNow();
            }
        });
    });
}

void CBlackjackDlg::OnStay() {
    Queue([this] {
        if (state_ == kPlayerTurn) OnStayNow();
    });
}

void CBlackjackDlg::OnStayNow() {
    EnterState(kDealerTurn);
    pending_.push_front([this] { DealerDraws(); });
}

// Draws one card per step and queues itself again, so that each card gets its pause. The dealer
// stands on 17 even when an ace counts 11 in it, as with an ace and a 6.
void CBlackjackDlg::DealerDraws() {
    if (HandValue(dealerCount_, dealerCards_.data()) < kDealerStands) {
        DealTo(false);
        pending_.push_front([this] { DealerDraws(); });
        return;
    }
    Settle();
}

// The stake is already taken, so payouts include it. For a bet of 100, a winning 21 of any number
// of cards pays 300, another win 200, a push 100 and a loss 0. The dealer's bust is tested first,
// as a total of 22 would otherwise beat the player's. A busted player does not get here, because
// OnHitMe ends that hand.
void CBlackjackDlg::Settle() {
    int p = HandValue(playerCount_, playerCards_.data());
    int d = HandValue(dealerCount_, dealerCards_.data());
    const std::string& gold = TheWorldConfig().goldName;
    // Bets stay within the table limit, so three of them fit in 32 bits.
    int win = p == kBlackjack ? 3 * bet_ : 2 * bet_;
    if (d > kBlackjack) {
        payout_ = win;
        message_ = "You WIN " + std::to_string(payout_) + " " + gold + "!";
    } else if (p == d) {
        payout_ = bet_;
        message_ = "It's a PUSH! No Winner";
    } else if (p < d) {
        payout_ = 0;
        message_ = "You LOST!";
    } else {
        payout_ = win;
        message_ = "You WON " + std::to_string(payout_) + " " + gold + "!";
    }
    if (payout_ > 0) {
        tableNet_ += payout_;
        PayWinnings(payout_);
    }
    EnterState(kResult);
}

void CBlackjackDlg::CheckResultTimeout() {
    RunPending();
    if (state_ == kResult && pending_.empty() &&
        clock::Elapsed(clock::TickCount(), resultStart_, kResultShowMs + 1))
        EnterState(kBetting);
}

void CBlackjackDlg::OnCancel() {
    if (timerId_ != 0) {
        KillTimer(kTableTimer);
        timerId_ = 0;
    }
    PlayMidi("cadence.mid", false);
    ShowWindow(SW_HIDE);
}

// A black shape one pixel down and to the right makes the shadow. A face-down card returns after
// its hatched back, before its number is used. The suit picture is cut from a row of squares, each
// as wide as the bitmap is high; without the bitmap only the label is drawn.
void CBlackjackDlg::DrawCard(DeviceContext& dc, const Rect& card, int number, bool faceUp) {
    int radius = card.Width() / 6;
    dc.SelectPen(Pen{PenStyle::kNull, 1, kBlack});
    dc.SelectBrush(Brush::Solid(kBlack));
    dc.RoundRect(Rect{card.left + 1, card.top + 1, card.right + 1, card.bottom + 1}, radius, radius);
    dc.SelectBrush(Brush::Solid(kWhite));
    dc.RoundRect(card, radius, radius);
    if (!faceUp) {
        int inset = card.Height() / 12;
        dc.FillRect(Rect{card.left + inset, card.top + inset, card.right - inset, card.bottom - inset},
                    Brush::Hatched(HatchStyle::kDiagonalCross, kBackBlue));
        return;
    }
    int suit = number / kFacesPerSuit;
    Rect label{card.left + 2, card.top + 2, card.right - 2, card.top + card.Height() / 3};
    DrawShadowText(dc, label, kFaceLabels[number % kFacesPerSuit], suit % 3 == 0 ? kBlack : kRed, kTextFace,
                   -140, 0, kDtSingleLine | kDtVCenter);
    CDIB& suits = Suits();
    if (!suits.IsLoaded()) return;
    int side = suits.GetHeight();
    int size = std::min(card.Width() - 8, side);
    Rect src{suit * side, 0, (suit + 1) * side, side};
    Rect dest{card.left + (card.Width() - size) / 2, label.bottom, card.left + (card.Width() + size) / 2,
              label.bottom + size};
    suits.Draw(dc, &dest, &src);
}

void CBlackjackDlg::DrawHalf(DeviceContext& dc, const Rect& half, bool dealer) {
    Rect labelBox{half.left + 2, half.top + 2, half.left + kFirstCardX - 4, half.top + 30};
    dc.SelectPen(Pen{PenStyle::kSolid, 1, kYellow});
    dc.SelectBrush(Brush::Null());
    dc.Rectangle(labelBox);
    const Hero* vessa = LocalHero();
    std::string label =
        dealer ? "Dealer\r\n"
               : std::string(vessa ? FixedText(vessa->name) : "") + "\r\n" + std::to_string(tableNet_);
    DrawShadowText(dc, labelBox, label, kYellow, "Arial", 70, 0, 0);
    int count = dealer ? dealerCount_ : playerCount_;
    const int* cards = dealer ? dealerCards_.data() : playerCards_.data();
    int height = half.Height() - 2 * kCardInsetY;
    int width = height * 2 / 3;
    for (int i = 0; i < count; ++i) {
        // The first two cards lie apart and later ones overlap: a card width of 60 puts the left
        // edges 0, 80, 100 and 120 from the first card's.
        int x = half.left + kFirstCardX + (i == 0 ? 0 : width + width / 3 + (i - 1) * (width / 3));
        bool faceUp = !dealer || i == 0 || state_ != kPlayerTurn;
        DrawCard(dc, Rect{x, half.top + kCardInsetY, x + width, half.top + kCardInsetY + height}, cards[i],
                 faceUp);
    }
    int total = HandValue(count, cards);
    int other =
        dealer ? HandValue(playerCount_, playerCards_.data()) : HandValue(dealerCount_, dealerCards_.data());
    const char* word = nullptr;
    if (total > kBlackjack)
        word = "BUSTED!";
    else if (!dealer && state_ == kDealerTurn && total == other)
        word = "PUSH!";
    else if (total == kBlackjack)
        word = count == 2 ? "BLACKJACK!" : "Twenty One!";
    // The dealer's word would give away the face-down card, so it waits until the player's turn is
    // over.
    if (word && (!dealer || state_ != kPlayerTurn))
        DrawShadowText(dc, half, word, kRed, kTextFace, -200, 1, kDtSingleLine | kDtVCenter);
}

void CBlackjackDlg::Paint() {
    PaintDc dc(*this);
    Rect c = GetClientRect();
    DeviceContext* drawn = FitBackBuffer(back_, c);
    if (!drawn) return;
    DeviceContext& b = *drawn;
    b.FillSolidRect(c, kFelt);
    Rect band{c.left, c.top, c.right, c.top + kBandHeight};
    // message_ can still hold the Hit or Stay prompt during the dealer's turn, so the band is left
    // blank then.
    std::string top = state_ == kBetting ? "Place Your Bet!" : state_ == kDealerTurn ? "" : message_;
    DrawShadowText(b, band, top, kWhite, kTextFace, -140, 1, kDtSingleLine | kDtVCenter);
    // Splits the room between band and buttons equally: a client height of 300 gives the dealer 22
    // to 141 and the player 141 to 260.
    int middle = (band.bottom + c.bottom - kButtonRoom) / 2;
    DrawHalf(b, Rect{c.left, band.bottom, c.right, middle}, true);
    DrawHalf(b, Rect{c.left, middle, c.right, c.bottom - kButtonRoom}, false);
    back_.Draw(dc, &c, nullptr);
}

std::intptr_t CBlackjackDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (auto answer =
            AnswerGameWindow(*this, message, &CBlackjackDlg::Paint, &CBlackjackDlg::CheckResultTimeout))
        return *answer;
    switch (message) {
        case WM_CLOSE:
            OnCancel();
            return 0;
        case WM_COMMAND:
            if (HighWord(wParam) != BN_CLICKED) break;
            switch (LowWord(wParam)) {
                case kIdcHitMe:
                    OnHitMe();
                    return 0;
                case kIdcStay:
                    OnStay();
                    return 0;
                case kIdcPlaceBet:
                    OnPlaceBet();
                    return 0;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
