#pragma once
// "Sound Volume Controls": five sliders that set the effect volume classes at once.

#include "platform/dialog.h"

inline constexpr int kVolumeDialogId = 215;
inline constexpr int kVolumeSliderCount = 5;

struct VolumeSlider {
    int controlId;
    int volumeClass;
    const char* label;
};
// Top to bottom.
const VolumeSlider* VolumeSliders();

class CVolumeDlg : public platform::Dialog {
public:
    CVolumeDlg();
    // Hidden, owned by the frame.
    bool Create(platform::Window* frame);
    // The "/volume" command: the opening sound, the remembered place, the sliders at the volumes.
    void Open();
    void LoadSliders();
    void OnHScroll(platform::Window* slider);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
};

const platform::DialogTemplate& VolumeDialogTemplate();
