/*
 * Owns one window per mini-game, made on first need and kept until Close. Open runs the chosen
 * game's opening step and records its number, Tick steps the visible games, and Close stops and
 * destroys them. The number returns to 0 only in Close, so a game that is merely hidden still
 * counts as open.
 */
#include "frontend/mini_game_host.h"

#include "play/play_rules.h"

CMiniGameHost::CMiniGameHost() = default;
CMiniGameHost::~CMiniGameHost() {
    Close();
}

void CMiniGameHost::Open(int n) {
    // Opening the number that is already open keeps its window and just runs the opening step
    // again. With 3 open, a call for 5 closes 3 first; a call for 9 also closes it, then returns
    // below with nothing open.
    if (open_ != 0 && open_ != n) Close();
    switch (n) {
        case 1:
            if (!slots_) slots_ = std::make_unique<CSlotsDlg>();
            slots_->ResetMachine();
            break;
        case 2:
            if (!racer_) racer_ = std::make_unique<CMonsterRacerDlg>();
            racer_->StartRace();
            break;
        case 3:
            if (!makePi_) makePi_ = std::make_unique<CMakePiDlg>();
            makePi_->Start();
            break;
        case 4:
            if (!blackjack_) blackjack_ = std::make_unique<CBlackjackDlg>();
            blackjack_->Reset();
            break;
        case 5:
            if (!petPen_) petPen_ = std::make_unique<CPetPenDlg>();
            LoadPetPenArt(*petPen_);
            break;
        case 6:
            if (!spaceRocks_) spaceRocks_ = std::make_unique<CSpaceRocksDlg>();
            spaceRocks_->NewGame();
            break;
        case 7:
            if (!stocks_) stocks_ = std::make_unique<CStockMarketDlg>();
            stocks_->LoadStocks();
            break;
        case 8:
            if (!quadris_) quadris_ = std::make_unique<CQuadrisWnd>();
            SetFallingBlockOpen(true);
            quadris_->LoadArt();
            break;
        default:
            return;
    }
    open_ = n;
}

// The pointer is borrowed: Close destroys the window behind it, after which this gives null again.
platform::Window* CMiniGameHost::GameWindow(int n) const {
    switch (n) {
        case 1:
            return slots_.get();
        case 2:
            return racer_.get();
        case 3:
            return makePi_.get();
        case 4:
            return blackjack_.get();
        case 5:
            return petPen_.get();
        case 6:
            return spaceRocks_.get();
        case 7:
            return stocks_.get();
        case 8:
            return quadris_.get();
        default:
            return nullptr;
    }
}

void CMiniGameHost::Close() {
    // The stopping steps run while all the windows still exist; the resets follow.
    if (petPen_) petPen_->StopAnimation();
    if (spaceRocks_) spaceRocks_->StopTimer();
    if (stocks_) stocks_->PrepareClose();
    if (quadris_) quadris_->StopGame();
    slots_.reset();
    racer_.reset();
    makePi_.reset();
    blackjack_.reset();
    petPen_.reset();
    spaceRocks_.reset();
    stocks_.reset();
    quadris_.reset();
    open_ = 0;
}

namespace {

// Tests the pointer first, so a game that was not opened is passed over.
template <class Game>
bool Visible(const std::unique_ptr<Game>& game) {
    return game && game->IsWindowVisible();
}

}  // namespace

// In the order the pop-ups have always been stepped; a game hidden by its close box stands still.
void CMiniGameHost::Tick() {
    if (Visible(petPen_)) petPen_->AnimateStep();
    if (Visible(quadris_)) quadris_->OnTimerStep();
    if (Visible(spaceRocks_)) spaceRocks_->Tick();
    if (Visible(racer_)) racer_->RedrawIfRacing();
    if (Visible(slots_)) slots_->StepReels();
    // The games in makePi_ and stocks_ get no step here.
    if (Visible(blackjack_)) blackjack_->CheckResultTimeout();
}
