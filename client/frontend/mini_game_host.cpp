#include "frontend/mini_game_host.h"

#include "play/play_rules.h"

CMiniGameHost::CMiniGameHost() = default;
CMiniGameHost::~CMiniGameHost() {
    Close();
}

void CMiniGameHost::Open(int n) {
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

void CMiniGameHost::Close() {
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

// In the order the pop-ups have always been stepped.
void CMiniGameHost::Tick() {
    if (petPen_) petPen_->AnimateStep();
    if (quadris_) quadris_->OnTimerStep();
    if (spaceRocks_) spaceRocks_->Tick();
    if (racer_) racer_->RedrawIfRacing();
    if (slots_) slots_->StepReels();
    if (blackjack_) blackjack_->CheckResultTimeout();
}
