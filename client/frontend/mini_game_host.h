#pragma once
// The view's mini-game launcher: makes the offered game's window on opening (running its first
// step), steps it each tick while it exists, and runs its closing steps before destroying it.

#include <memory>

#include "minigames/minigame_services.h"
#include "play/play_windows.h"

class CMiniGameHost {
public:
    CMiniGameHost();
    ~CMiniGameHost();
    // Games 1..8; an open game of another number is closed first.
    void Open(int n);
    void Close();
    void Tick();
    int OpenGame() const { return open_; }
    // Game n's window, or null before it was first opened.
    platform::Window* GameWindow(int n) const;
    const CMonsterRacerDlg* Racer() const { return racer_.get(); }
    const CSpaceRocksDlg* SpaceRocks() const { return spaceRocks_.get(); }
    const CQuadrisWnd* Quadris() const { return quadris_.get(); }

private:
    int open_ = 0;
    std::unique_ptr<CSlotsDlg> slots_;
    std::unique_ptr<CMonsterRacerDlg> racer_;
    std::unique_ptr<CMakePiDlg> makePi_;
    std::unique_ptr<CBlackjackDlg> blackjack_;
    std::unique_ptr<CPetPenDlg> petPen_;
    std::unique_ptr<CSpaceRocksDlg> spaceRocks_;
    std::unique_ptr<CStockMarketDlg> stocks_;
    std::unique_ptr<CQuadrisWnd> quadris_;
};
