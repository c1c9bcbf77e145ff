/*
 * Builds and runs two modal dialogs, one asking for a publisher name and one for a new world
 * password. Each public function creates its dialog on the stack, runs it with DoModal and copies
 * the answer out only if it ended with IDOK. The dialog classes check or trim the input in OnOK,
 * and a dialog that does not call EndDialog there simply stays open for another try.
 */
#include "editor/publishing_dialogs.h"

#include "editor/editor_prompt.h"
#include "editor/version_control.h"
#include "editor/world_version.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/dialog.h"

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
// SS_NOPREFIX shows an '&' as it is instead of turning it into an underlined shortcut letter.
constexpr std::uint32_t kText = platform::WS_VISIBLE | platform::SS_NOPREFIX;
// DS_CENTER places the dialog, which is why both templates leave their position at 0, 0.
constexpr std::uint32_t kModal = platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                 platform::DS_MODALFRAME | platform::DS_CENTER;
constexpr int kIdcPublisherName = 1451;
constexpr int kIdcNewPassword = 1461, kIdcPasswordAgain = 1462;

constexpr platform::DialogItemTemplate kCenterItems[] = {
    {ControlKind::kStatic, -1,
     "You have not yet created a publishing center, or your existing center has been damaged or lost.", 7, 7,
     226, 18, kText},
    {ControlKind::kStatic, -1,
     "Please enter your name, as you would like it to appear in the version notes for any worlds you develop:",
     7, 29, 226, 18, kText},
    {ControlKind::kEdit, kIdcPublisherName, "", 7, 51, 226, 12, kTab | platform::ES_AUTOHSCROLL,
     platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, platform::IDOK, "OK", 129, 70, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 183, 70, 50, 14, kTab},
};
constexpr platform::DialogTemplate kCenterTemplate{0, "Create Publishing Center", kModal, 0, 0, 240, 91,
                                                   kCenterItems};

constexpr std::uint32_t kHiddenEdit = kTab | platform::ES_AUTOHSCROLL | platform::ES_PASSWORD;
constexpr char kPasswordExplanation[] =
    "You will need to establish a new password for this world.  You will only be able to make official "
    "versions of this world if you remember this password, and possess the proper publishing center.";
constexpr platform::DialogItemTemplate kPasswordItems[] = {
    {ControlKind::kStatic, -1, kPasswordExplanation, 7, 7, 226, 34, kText},
    {ControlKind::kStatic, -1, "Enter New Password:", 7, 47, 80, 10, kText},
    {ControlKind::kEdit, kIdcNewPassword, "", 90, 45, 143, 12, kHiddenEdit, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "Enter It Again:", 7, 63, 80, 10, kText},
    {ControlKind::kEdit, kIdcPasswordAgain, "", 90, 61, 143, 12, kHiddenEdit, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, platform::IDOK, "OK", 129, 80, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 183, 80, 50, 14, kTab},
};
constexpr platform::DialogTemplate kPasswordTemplate{0, "Create New Password", kModal, 0, 0, 240, 101,
                                                     kPasswordItems};

// The name member is both the preset and the answer: it starts as the initial text and is replaced
// only in OnOK. It is public so that the caller can read it once DoModal has returned.
class CPublishingCenterDlg : public platform::Dialog {
public:
    explicit CPublishingCenterDlg(std::string_view initial) : platform::Dialog(kCenterTemplate), name(initial) {}
    bool OnInitDialog() override {
        SetDlgItemText(kIdcPublisherName, name);
        return platform::Dialog::OnInitDialog();
    }
    void OnOK() override {
        // Keeps at most kVersionNameBytes - 1 bytes and drops the rest without a message. An empty
        // name is accepted.
        name = GetDlgItemText(kIdcPublisherName).substr(0, kVersionNameBytes - 1);
        EndDialog(platform::IDOK);
    }
    std::string name;
};

// The password member stays empty until both lines have passed the checks in OnOK, so it never
// holds a rejected entry.
class CNewPasswordDlg : public platform::Dialog {
public:
    CNewPasswordDlg() : platform::Dialog(kPasswordTemplate) {}
    bool OnInitDialog() override {
        // Limits typing to the length that OnOK keeps, so the author isn't left with a password
        // silently cut.
        for (int id : {kIdcNewPassword, kIdcPasswordAgain})
            if (auto* edit = Item<platform::Edit>(id)) edit->LimitText(int(kPasswordEditChars));
        return platform::Dialog::OnInitDialog();
    }
    void OnOK() override {
        // Both lines are cut to the same limit before the comparison, so the length rule holds
        // whatever the controls contain.
        const std::string a = GetDlgItemText(kIdcNewPassword).substr(0, kPasswordEditChars);
        const std::string b = GetDlgItemText(kIdcPasswordAgain).substr(0, kPasswordEditChars);
        // Returning without EndDialog keeps the dialog open after the message, with the lines as
        // they were typed.
        if (a != b) {
            EditorAsk("Please enter the same password on both lines, so I am sure of no typos.", "Mis-Match",
                      kBoxOk);
            return;
        }
        // Tested after the match, so checking one line covers both.
        if (a.size() < kShortestPassword) {
            EditorAsk("Please Use a Longer Password, OK?", "Password too Short", kBoxOk);
            return;
        }
        password = a;
        EndDialog(platform::IDOK);
    }
    std::string password;
};

}  // namespace

// Cancelling gives nullopt, which callers can tell from an empty name confirmed with OK.
std::optional<std::string> EnterPublisherName(std::string_view initial) {
    CPublishingCenterDlg dialog(initial);
    if (dialog.DoModal() != platform::IDOK) return std::nullopt;
    return dialog.name;
}

// The text is copied into the result before the dialog is destroyed, so it doesn't depend on the
// window.
std::optional<std::string> EnterNewWorldPassword() {
    CNewPasswordDlg dialog;
    if (dialog.DoModal() != platform::IDOK) return std::nullopt;
    return dialog.password;
}
