#pragma once
// Halo points, a collectable bought with unspent power points, and the window that shows a vessa's
// halos as rows of icons with the progress towards the next one.

#include <cstdint>

#include "platform/dialog.h"

struct Hero;

inline constexpr std::int32_t kHaloPointsMax = 999999;
inline constexpr std::int32_t kHaloPointsPerHalo = 1000;
inline constexpr std::int64_t kPpPerHaloPoint = 1000;
inline constexpr int kHaloIconsDrawn = 216;
inline constexpr int kHaloIconsPerRow = 18;

// Points + delta within 0..999,999.
void AddHaloPoints(Hero& hero, std::int64_t delta);

class CHaloPointsDlg : public platform::Dialog {
public:
    CHaloPointsDlg();
    ~CHaloPointsDlg() override;

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    void SetHaloTarget(int slot);
    void Refresh();
    void OnPurchase();
    int Halos() const { return halos_; }
    int Progress() const { return progress_; }

private:
    void OnPaint();
    platform::Rect ControlRect(int id) const;
    int slot_ = 0;
    int halos_ = 0;
    int progress_ = 0;
};

// The open halo window, else null.
CHaloPointsDlg* HaloPointsDialog();
// Shows the local vessa's halos (the slash command's way in).
void ShowHaloPoints();
void CloseHaloPointsDlg();
