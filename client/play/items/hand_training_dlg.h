#pragma once
// "Weapons Hand Training": one row per hand with its level and bar; a left click trains the hand
// for unspent PP, a right click untrains it for half the price back.

#include <array>
#include <cstdint>

#include "image/cdib.h"
#include "platform/dialog.h"

inline constexpr int kHandTrainingRows = 8;

const platform::DialogTemplate& HandTrainingDialogTemplate();

class CHandTrainingDlg : public platform::Dialog {
public:
    CHandTrainingDlg();
    ~CHandTrainingDlg() override;
    void Layout();
    void Paint();
    int RowAt(platform::Point p) const;
    const platform::Rect& RowRect(int hand) const { return rows_[std::size_t(hand)]; }
    void SetHovered(int hand) { hover_ = hand; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    std::array<platform::Rect, kHandTrainingRows> rows_{};
    platform::Rect title_{}, hint_{};
    CDIB background_;
    CDIB canvas_;
    int hover_ = -1;
};
