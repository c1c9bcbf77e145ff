/*
 * Shows a fixed modal dialog holding the version text and an OK button. QFNShowVersion builds the
 * dialog on its stack from the constant template, runs it, and returns DoModal's result to the
 * caller.
 */
#include "dialogs/version_dialog.h"

#include "platform/controls_common.h"
#include "qfnet_exports.h"

namespace qfnet {

namespace {

using platform::ControlKind;

// The OK button is centred by hand: 65 + 50 / 2 = 90, half the dialog's width of 180. Changing
// either width means moving the button.
const platform::DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, kVersionTextId, kVersionText, 10, 10, 160, 20},
    {ControlKind::kButton, platform::IDOK, "OK", 65, 36, 50, 14,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_DEFPUSHBUTTON},
};

const platform::DialogTemplate kTemplate{kVersionDialogId,
                                         "QFNet Version Information",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                             platform::DS_MODALFRAME | platform::DS_CENTER,
                                         0,
                                         0,
                                         180,
                                         57,
                                         kItems};

}  // namespace

CVersionDlg::CVersionDlg(platform::Window* parent) : platform::Dialog(kTemplate, parent) {}

}  // namespace qfnet

extern "C" std::int32_t QFNShowVersion(platform::WindowHandle window) {
    qfnet::CVersionDlg dialog(platform::Window::FromHandle(window));
    return dialog.DoModal();
}
