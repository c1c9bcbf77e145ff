#pragma once
// The amount prompt (dialog 169): a number from 0 to the caller's maximum, corrected with a thud
// when it is out of range.

#include <cstdint>

#include "platform/dialog.h"

class CAmountDlg : public platform::Dialog {
public:
    explicit CAmountDlg(platform::Window* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    std::int32_t maximum = 0;
    std::int32_t amount = 0;
};
