#pragma once
// "Let's Make Pi!" (dialog 191): random points land on a square and the share inside its circle
// estimates pi. The dots are only a picture of the idea: the counters come from other numbers.

#include <cstdint>
#include <string>

#include "platform/dialog.h"

inline constexpr int kMakePiDialogId = 191;
inline constexpr int kIdcPiText = 1136;
inline constexpr int kIdcPiFrame = 1051;
inline constexpr std::uintptr_t kPiTimer = 2;
inline constexpr std::uint32_t kPiTimerMs = 50;
inline constexpr int kPiPointsPerTick = 100;

const platform::DialogTemplate& MakePiDialogTemplate();

// A number below 2^31 from eight draws of the game's generator.
std::uint32_t WidePiRandom();

class CMakePiDlg : public platform::Dialog {
public:
    CMakePiDlg();
    // Opens the window the first time; counters back to 0 and the timer running.
    void Start();
    void ThrowBatch();

    double InSquare() const { return inSquare_; }
    double InCircle() const { return inCircle_; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    double inSquare_ = 0;
    double inCircle_ = 0;
    std::uintptr_t timerId_ = 0;
};
