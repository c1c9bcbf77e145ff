/*
 * Asks the player which shortcuts to make for a program, then has them written. The exported
 * function turns the caller's pointers into a request and runs the dialog modally. OnInitDialog
 * builds the visible texts from that request, and OnOK stores the two check boxes in it before
 * WriteSetupEntries receives it. Cancelling is left to the base class, so no shortcut is written
 * from here in that case.
 */
#include "dialogs/setup_dialog.h"

#include "platform/common_dialogs.h"
#include "platform/controls_common.h"
#include "platform/files.h"
#include "qfnet_exports.h"

namespace qfnet {

namespace {

using platform::ControlKind;
constexpr std::uint32_t kCheck = platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_AUTOCHECKBOX;

const platform::DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, kSetupTitleId, "", 40, 7, 200, 10, platform::WS_VISIBLE | platform::SS_LEFT},
    {ControlKind::kStatic, kSetupNoticeId, "", 40, 20, 200, 20, platform::WS_VISIBLE | platform::SS_LEFT},
    {ControlKind::kButton, kSetupStartMenuId, "", 40, 46, 200, 10, kCheck},
    {ControlKind::kButton, kSetupDesktopId, "", 40, 60, 200, 10, kCheck},
    {ControlKind::kButton, platform::IDOK, "OK", 136, 80, 50, 14,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 190, 80, 50, 14,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_PUSHBUTTON},
};

// The size leaves 7 units to the right of and below Cancel: it ends at 190 + 50 = 240 of 247
// across and at 80 + 14 = 94 of 101 down.
const platform::DialogTemplate kTemplate{kSetupDialogId,
                                         "Setup",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                             platform::DS_MODALFRAME | platform::DS_CENTER,
                                         0,
                                         0,
                                         247,
                                         101,
                                         kItems};

}  // namespace

CSetupDlg::CSetupDlg(platform::Window* parent, SetupRequest request, std::string notice)
    : platform::Dialog(kTemplate, parent), request_(std::move(request)), notice_(std::move(notice)) {}

bool CSetupDlg::OnInitDialog() {
    SetWindowText(request_.title + " Setup");
    SetDlgItemText(kSetupTitleId, request_.title);
    SetDlgItemText(kSetupNoticeId, notice_);
    SetDlgItemText(kSetupStartMenuId, "Create a start menu entry for " + request_.title + " ?");
    SetDlgItemText(kSetupDesktopId, "Create a desktop shortcut to " + request_.title + " ?");
    // Both boxes start ticked, so pressing OK at once asks for both shortcuts.
    CheckDlgButton(kSetupStartMenuId, 1);
    CheckDlgButton(kSetupDesktopId, 1);
    return platform::Dialog::OnInitDialog();
}

void CSetupDlg::OnOK() {
    // The folder is taken when OK is pressed, not when the dialog opens, so it is whatever folder
    // the process is in at that moment.
    request_.programFolder = platform::fs::CurrentFolder();
    request_.startMenu = IsDlgButtonChecked(kSetupStartMenuId) != 0;
    request_.desktop = IsDlgButtonChecked(kSetupDesktopId) != 0;
    std::vector<std::string> failed = WriteSetupEntries(request_);
    // A failed shortcut does not keep the dialog open: the returned paths are listed in one
    // message and the dialog still ends as OK, so the caller cannot learn of the failure from the
    // result.
    if (!failed.empty()) {
        std::string text = "These shortcuts could not be written:\r\n";
        for (const std::string& path : failed) text += "\r\n    " + path;
        platform::MessageBox(this, text, request_.title + " Setup",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    platform::Dialog::OnOK();
}

}  // namespace qfnet

extern "C" std::int32_t QFNSetupHelper(platform::WindowHandle window, const char* programFile,
                                       const char* helpFile, const char* productTitle, const char* notice,
                                       std::uint32_t) {
    qfnet::SetupRequest request;
    // Null pointers become empty strings, since building a std::string from null is undefined.
    request.programFile = programFile != nullptr ? programFile : "";
    request.helpFile = helpFile != nullptr ? helpFile : "";
    request.title = productTitle != nullptr ? productTitle : "";
    qfnet::CSetupDlg dialog(platform::Window::FromHandle(window), request, notice != nullptr ? notice : "");
    return dialog.DoModal();
}
