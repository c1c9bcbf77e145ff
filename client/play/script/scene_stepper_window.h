#pragma once
// The Quest Scene Stepper's window: the pause box, the Step button, the help line, the scene's
// lines with the green arrow and breakpoints, and the variables read or written, all mirroring
// the stepper's state.

#include "platform/dialog.h"
#include "platform/image_list.h"

inline constexpr int kStepperTemplate = 226;
inline constexpr int kStepperPauseId = 1301;
inline constexpr int kStepperStepId = 1302;
inline constexpr int kStepperHelpId = 1303;
inline constexpr int kStepperLinesId = 1304;
inline constexpr int kStepperVariablesId = 1305;
inline constexpr int kCmdStepperBreakpoint = 1306;

class CSceneStepperWnd : public platform::Dialog {
public:
    CSceneStepperWnd();
    ~CSceneStepperWnd() override;
    // Shows the stepper's state in the controls.
    void Sync();

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    platform::ImageList arrows_;
    platform::ImageList marks_;
    int menuRow_ = -1;
};

// The window, made hidden on first use.
CSceneStepperWnd& TheSceneStepperWindow();
// Mirrors the stepper into its window while the window exists.
void SyncSceneStepperWindow();
