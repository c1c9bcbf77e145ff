/*
 * Runs a modeless dialog whose track bars are tied to sound volume classes through one table,
 * kSliders. Open shows the window and sets the bars from the live sound window; moving a bar sends
 * WM_HSCROLL, and OnHScroll writes the new value back at once. The dialog keeps no volumes of its
 * own, so there is nothing to accept or undo. OK, Cancel and the close box therefore just hide the
 * window, and its position is saved when it is destroyed.
 */
#include "sound/volume_dialog.h"

#include "core/window_positions.h"
#include "platform/controls_bars.h"
#include "platform/message_ids.h"
#include "sound/sound_tables.h"
#include "sound/sound_window.h"

namespace {

constexpr const char* kPositionKey = "Volume";
constexpr int kRowHeight = 20;
constexpr int kFirstRow = 20;

// The ids must match the track bars in kItems. Lookups skip a missing control silently, so a wrong
// id leaves a slider that does nothing.
constexpr VolumeSlider kSliders[kVolumeSliderCount] = {{1184, 0, "Misc:"},
                                                       {1174, 1, "Environ:"},
                                                       {1172, 2, "Screams:"},
                                                       {1170, 3, "Attacks:"},
                                                       {1193, 4, "Events:"}};

using platform::ControlKind;
using platform::DialogItemTemplate;
constexpr std::uint32_t kBarStyle = platform::WS_VISIBLE | platform::WS_TABSTOP | platform::TBS_HORZ;
constexpr std::uint32_t kLabelStyle = platform::WS_VISIBLE | platform::SS_LEFT;

// Each label sits 4 units below the top of its bar: for "Attacks:" the bar is at 20 + 3 * 20 = 80
// and the label at 84.
const DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, platform::IDC_STATIC, "<< Softer <<", 50, 6, 60, 10, kLabelStyle},
    {ControlKind::kStatic, platform::IDC_STATIC, ">> Louder >>", 160, 6, 60, 10,
     platform::WS_VISIBLE | platform::SS_RIGHT},
    {ControlKind::kStatic, platform::IDC_STATIC, "Misc:", 7, kFirstRow + 4, 40, 10, kLabelStyle},
    {ControlKind::kTrackBar, 1184, "", 50, kFirstRow, 170, 16, kBarStyle},
    {ControlKind::kStatic, platform::IDC_STATIC, "Environ:", 7, kFirstRow + kRowHeight + 4, 40, 10,
     kLabelStyle},
    {ControlKind::kTrackBar, 1174, "", 50, kFirstRow + kRowHeight, 170, 16, kBarStyle},
    {ControlKind::kStatic, platform::IDC_STATIC, "Screams:", 7, kFirstRow + 2 * kRowHeight + 4, 40, 10,
     kLabelStyle},
    {ControlKind::kTrackBar, 1172, "", 50, kFirstRow + 2 * kRowHeight, 170, 16, kBarStyle},
    {ControlKind::kStatic, platform::IDC_STATIC, "Attacks:", 7, kFirstRow + 3 * kRowHeight + 4, 40, 10,
     kLabelStyle},
    {ControlKind::kTrackBar, 1170, "", 50, kFirstRow + 3 * kRowHeight, 170, 16, kBarStyle},
    {ControlKind::kStatic, platform::IDC_STATIC, "Events:", 7, kFirstRow + 4 * kRowHeight + 4, 40, 10,
     kLabelStyle},
    {ControlKind::kTrackBar, 1193, "", 50, kFirstRow + 4 * kRowHeight, 170, 16, kBarStyle},
};

// The height follows the rows: 20 + 5 * 20 + 4 = 124. A sixth slider needs a larger factor here as
// well as entries in kItems and kSliders.
const platform::DialogTemplate kTemplate{kVolumeDialogId,
                                         "Sound Volume Controls",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU,
                                         0,
                                         0,
                                         228,
                                         kFirstRow + 5 * kRowHeight + 4,
                                         kItems};

}  // namespace

const VolumeSlider* VolumeSliders() {
    return kSliders;
}

const platform::DialogTemplate& VolumeDialogTemplate() {
    return kTemplate;
}

CVolumeDlg::CVolumeDlg() : platform::Dialog(kTemplate) {}

bool CVolumeDlg::Create(platform::Window* frame) {
    return CreateModeless(frame);
}

bool CVolumeDlg::OnInitDialog() {
    // The range has to be in place before LoadSliders sets positions, since a track bar keeps its
    // position within its range. The left end is -3333, the softest, and the right end is 0.
    for (const VolumeSlider& s : kSliders)
        if (auto* bar = Item<platform::TrackBar>(s.controlId)) bar->SetRange(kMinSliderVolume, 0);
    return platform::Dialog::OnInitDialog();
}

void CVolumeDlg::Open() {
    PlaySoundByName("OpenDialog.wav", kSoundOnce, 0);
    // The place is restored before the window is shown, so it does not appear in one spot and jump
    // to another.
    RestoreWindowPosition(*this, kPositionKey);
    ShowWindow(platform::SW_SHOW);
    LoadSliders();
}

void CVolumeDlg::LoadSliders() {
    // Without a live sound window SoundVolume gives 0, which puts the bars at the loud end.
    for (const VolumeSlider& s : kSliders)
        if (auto* bar = Item<platform::TrackBar>(s.controlId)) bar->SetPos(SoundVolume(s.volumeClass));
}

void CVolumeDlg::OnHScroll(platform::Window* slider) {
    // The cast gives null both for a null window and for a control that is not a track bar, so
    // either is ignored.
    auto* bar = dynamic_cast<platform::TrackBar*>(slider);
    if (!bar) return;
    // The control id picks the class: a move of bar 1170 sets class 3.
    for (const VolumeSlider& s : kSliders)
        if (bar->GetDlgCtrlID() == s.controlId) SetSoundVolume(s.volumeClass, bar->GetPos());
}

void CVolumeDlg::OnOK() {
    OnCancel();
}

void CVolumeDlg::OnCancel() {
    // Hiding keeps the window and its controls alive, so Open can show the same dialog again.
    ShowWindow(platform::SW_HIDE);
    PlaySoundByName("CloseDialog.wav", kSoundOnce, 0);
}

std::intptr_t CVolumeDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case platform::WM_HSCROLL:
            // For a scroll message from a control, lParam holds that control's handle.
            OnHScroll(platform::Window::FromHandle(platform::WindowHandle(lParam)));
            return 0;
        case platform::WM_CLOSE:
            OnCancel();
            return 0;
        case platform::WM_DESTROY:
            // The position must be read while the window still exists. The message then goes on to
            // the base class for its own clean-up.
            SaveWindowPosition(*this, kPositionKey);
            break;
        default:
            break;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}
