#pragma once
// The debug log window: a list of time-stamped diagnostic lines, the newest selected, at most
// 2,000 kept. The battle log is a second one.

#include <string_view>

#include "platform/dialog.h"

inline constexpr int kFunPakMaxLines = 2000;
inline constexpr int kFunPakExtentPixels = 2000;

class CFunPakDlg : public platform::Dialog {
public:
    // placementKey names the remembered position ("FunPak" for the debug log).
    explicit CFunPakDlg(const char* placementKey = "FunPak");
    ~CFunPakDlg() override;
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    void AddLogLine(std::string_view text);

private:
    void Layout();
    const char* placementKey_;
    int margin_ = -1;
};

// Shows the frame's debug log ("/funpak").
void ShowFunPak();
