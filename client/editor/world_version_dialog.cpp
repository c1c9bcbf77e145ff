/*
 * Shows the version info of the current world and lets the player set a new version or publish it.
 * A static template lays out the window and the message map sends the two action buttons to their
 * handlers, while the real work is left to OpenWorldVersionInfo, SetWorldVersion and PublishWorld.
 * OnInitDialog comes first and prepares texts_ and tries_, the latter being handed to
 * SetWorldVersion on each attempt. The outcome reaches the caller as the dialog's result: IDOK
 * after a version was set or the world published.
 */
#include "editor/world_version_dialog.h"

#include "platform/clock.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/message_map.h"

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
// Without SS_NOPREFIX an ampersand in a world name would vanish and underline the next character.
constexpr std::uint32_t kText = platform::WS_VISIBLE | platform::SS_NOPREFIX;
// These numbers tie the template, the message map and the text calls together; a control whose
// number differs in one of them is no longer found.
constexpr int kIdcWorldLine = 1401, kIdcVersion = 1402, kIdcLastMod = 1403, kIdcOfficial = 1404,
              kIdcCredits = 1405, kIdcPassword = 1406, kIdcSetVersion = 1407, kIdcPublish = 1408;

// Controls with -1 are labels and frames that the code does not address. A doubled ampersand in a
// caption shows as a single one. The credits box is read-only and takes no tab stop.
constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, kIdcWorldLine, "", 7, 7, 300, 28, kText},
    {ControlKind::kButton, -1, "Current Version Info:", 7, 38, 300, 62,
     platform::WS_VISIBLE | platform::BS_GROUPBOX},
    {ControlKind::kStatic, -1, "Version Number:", 14, 52, 60, 10, kText},
    {ControlKind::kEdit, kIdcVersion, "", 78, 50, 60, 12, kTab | platform::ES_AUTOHSCROLL,
     platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, kIdcLastMod, "", 14, 68, 286, 10, kText},
    {ControlKind::kStatic, kIdcOfficial, "", 14, 82, 286, 10, kText},
    {ControlKind::kButton, -1, "Credits && Notes:", 7, 104, 300, 70,
     platform::WS_VISIBLE | platform::BS_GROUPBOX},
    {ControlKind::kEdit, kIdcCredits, "", 14, 116, 286, 52,
     platform::WS_VISIBLE | platform::ES_MULTILINE | platform::ES_READONLY | platform::WS_VSCROLL,
     platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "World Password:", 7, 182, 60, 10, kText},
    {ControlKind::kEdit, kIdcPassword, "", 70, 180, 100, 12,
     kTab | platform::ES_PASSWORD | platform::ES_AUTOHSCROLL, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcSetVersion, "Set Version", 7, 200, 60, 14, kTab},
    {ControlKind::kButton, kIdcPublish, "Publish", 73, 200, 60, 14, kTab},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 247, 200, 60, 14, kTab},
};
constexpr platform::DialogTemplate kTemplate{204,
                                             "World Version Info",
                                             platform::WS_POPUP | platform::WS_CAPTION |
                                                 platform::WS_SYSMENU | platform::DS_MODALFRAME |
                                                 platform::DS_CENTER,
                                             0,
                                             0,
                                             314,
                                             220,
                                             kItems};

}  // namespace

CWorldVersionDlg::CWorldVersionDlg() : platform::Dialog(kTemplate) {}

const platform::MessageMap& CWorldVersionDlg::GetMessageMap() const {
    using namespace platform;
    // Linked to the base dialog's map, which gets the messages not listed here. Cancel has no
    // entry of its own for that reason.
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnCommand(kIdcSetVersion, &CWorldVersionDlg::OnSetVersion),
                                    OnCommand(kIdcPublish, &CWorldVersionDlg::OnPublish),
                                }};
    return map;
}

bool CWorldVersionDlg::OnInitDialog() {
    platform::Dialog::OnInitDialog();
    // Disabled until the info is open, so Publish cannot be pressed when opening fails or the
    // world turns out not to be publishable.
    if (platform::Window* publish = GetDlgItem(kIdcPublish)) publish->EnableWindow(false);
    tries_ = kPasswordTries;
    // On failure the dialog closes at once with IDCANCEL, before any text is put into the
    // controls.
    if (!OpenWorldVersionInfo(platform::clock::SecondsSince1970(), texts_)) {
        EndDialog(platform::IDCANCEL);
        return false;
    }
    SetDlgItemText(kIdcWorldLine, texts_.world);
    SetDlgItemText(kIdcVersion, texts_.version);
    SetDlgItemText(kIdcLastMod, texts_.lastMod);
    SetDlgItemText(kIdcOfficial, texts_.official);
    SetDlgItemText(kIdcCredits, texts_.credits);
    if (platform::Window* publish = GetDlgItem(kIdcPublish)) publish->EnableWindow(texts_.publishable);
    return true;
}

// The password is read afresh on each press. kSet and kClose end the dialog; with any other result
// it stays open and the fields keep what was typed, so the player can try again.
void CWorldVersionDlg::OnSetVersion() {
    const std::string password = GetDlgItemText(kIdcPassword);
    const std::string version = GetDlgItemText(kIdcVersion);
    switch (SetWorldVersion(password, version, tries_, platform::clock::SecondsSince1970())) {
        case SetVersionResult::kSet:
            EndDialog(platform::IDOK);
            break;
        case SetVersionResult::kClose:
            EndDialog(platform::IDCANCEL);
            break;
        default:
            break;
    }
}

void CWorldVersionDlg::OnPublish() {
    // A result other than 1 leaves the dialog open.
    if (PublishWorld() == 1) EndDialog(platform::IDOK);
}

// Returns after the dialog has closed, with the code that was given to EndDialog.
int RunWorldVersionDialog(platform::Window* parent) {
    (void)parent;
    CWorldVersionDlg dialog;
    return dialog.DoModal();
}
