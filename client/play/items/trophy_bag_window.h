#pragma once
// The "Trophy Bag" window: the bag's cells 40 pixels square, dragged, split and merged with the
// mouse, a menu to sell, give or throw a stack away, and a status line naming the hovered stack.

#include <cstdint>

#include "image/cdib.h"
#include "platform/dialog.h"
#include "platform/menu.h"

inline constexpr int kTrophyCellSide = 40;
inline constexpr int kTrophyStatusHeight = 16;
inline constexpr int kCmdSellTrophy = 1250;
inline constexpr int kCmdThrowTrophy = 1251;
inline constexpr int kCmdGiveTrophy = 1255;

const platform::DialogTemplate& TrophyBagDialogTemplate();

class CTrophyBagWnd : public platform::Dialog {
public:
    CTrophyBagWnd();
    ~CTrophyBagWnd() override;

    // Sizes the window around the bag's grid and makes the canvas.
    void FitToBag();
    // Its close box, or a bag shrunk to no cells: hidden, and no longer open for the scripts.
    void Close();
    void Refresh() { InvalidateRect(nullptr, false); }
    void InvalidateBagCell(int cell);
    // The cell under a client point, -1 outside the grid.
    int CellAt(platform::Point p) const;
    // The menu of a cell, as the right button opens it (empty for an empty cell).
    platform::Menu BuildCellMenu(int cell);
    void OnSell();
    void OnThrowAway();
    void OnGive();
    void Paint();
    int Hovered() const { return hover_; }
    void SetHovered(int cell) { hover_ = cell; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    int cells_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    int pressCell_ = -1;
    int releaseCell_ = -1;
    bool dragging_ = false;
    bool shift_ = false;
    int menuCell_ = -1;
    int hover_ = -1;
    platform::Rect status_{};
    CDIB canvas_;
};
