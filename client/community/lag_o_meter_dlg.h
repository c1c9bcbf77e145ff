#pragma once
// The lag-o-meter window: the traffic graphs of the last 256 seconds and the skin transfers in
// progress, refreshed by a one-second timer while it shows.

#include <cstdint>

#include "platform/dialog.h"

inline constexpr std::uintptr_t kLagTimerId = 2;
inline constexpr std::uint32_t kLagTimerMs = 1000;
inline constexpr int kLagOutgoingRowBase = 100;

class CLagOMeterDlg : public platform::Dialog {
public:
    CLagOMeterDlg();
    ~CLagOMeterDlg() override;
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    void StartTimer();
    // One timer step: the transfer rows and the incoming count.
    void OnTimerStep();
    const platform::Rect& GraphRect() const { return graph_; }

private:
    void StopTimer();
    void OnPaint();
    std::uintptr_t timer_ = 0;
    platform::Rect graph_{};
    int shownIncoming_ = -1;
};

// The frame's lag-o-meter, else null; "/lag" shows it.
CLagOMeterDlg* LagOMeterDialog();
void ShowLagOMeter();
