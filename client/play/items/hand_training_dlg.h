#pragma once
// "Weapons Hand Training": one row per hand with its level and bar; a left click trains the hand
// for unspent PP, a right click untrains it for half the price back.

#include <array>
#include <cstdint>

#include "play/items/training_dialog.h"

inline constexpr int kHandTrainingRows = 8;

const platform::DialogTemplate& HandTrainingDialogTemplate();

class CHandTrainingDlg : public SkillTrainingDialog {
public:
    CHandTrainingDlg();
    ~CHandTrainingDlg() override;
    void Layout() override;
    void Paint() override;
    int RowAt(platform::Point p) const { return SpotAt(p); }
    const platform::Rect& RowRect(int hand) const { return rows_[std::size_t(hand)]; }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    int SpotAt(platform::Point p) const override;

    std::array<platform::Rect, kHandTrainingRows> rows_{};
};
