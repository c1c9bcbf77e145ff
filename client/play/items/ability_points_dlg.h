#pragma once
// The modal ability-points dialog: the player clicks the five abilities to spend level-up points;
// after 30 seconds without a click it asks to hurry, after 60 it spreads the rest at random.

#include <array>
#include <cstdint>

#include "play/items/ability_points.h"
#include "play/items/training_dialog.h"

inline constexpr int kAbilityPointsTemplate = 149;
inline constexpr int kAbilityPointsOk = 1094;
inline constexpr std::uintptr_t kAbilityTimerId = 4;
inline constexpr std::uint32_t kAbilityTimerMs = 1000;

const platform::DialogTemplate& AbilityPointsDialogTemplate();

class CAbilityPointsDlg : public TrainingDialog {
public:
    CAbilityPointsDlg();
    void SetPointsToSpend(int points) { pointsToSpend_ = points; }
    int PointsToSpend() const { return pointsToSpend_; }
    // Spreads what is left, applies the points to the vessa and closes with OK.
    void ApplyAbilityPoints();
    // A click on a row: add (left) or take back (right).
    void ClickRow(int row, bool remove);
    void OnTimerTick();
    bool Hurried() const { return hurry_; }
    const AbilitySpending& Spending() const { return spending_; }
    const platform::Rect& RowRect(int row) const { return rows_[std::size_t(row)]; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void Paint() override;
    int SpotAt(platform::Point p) const override;
    void OnOkButton();

    bool hurry_ = false;
    int pointsToSpend_ = 0;
    AbilitySpending spending_;
    std::array<platform::Rect, kAbilities> rows_{};
    platform::Rect text_{}, hint_{}, description_{};
    std::uint32_t lastClick_ = 0;
    bool timerOn_ = false;
};
