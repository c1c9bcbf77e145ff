/*
 * Lets the player edit four personal texts and stores them together. OnInitDialog reads them with
 * ReadBio, sets the length limits and fills the fields; OnOK checks each field for 7-bit text
 * before it calls WriteBio once. A refused letter keeps the dialog open with nothing stored, and
 * cancelling never reaches WriteBio.
 */
#include "dialogs/bio_dialog.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/common_dialogs.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "services/player_bio.h"

namespace qfnet {

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kEdit = kTab | platform::WS_BORDER | platform::ES_AUTOHSCROLL;

const platform::DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, platform::IDC_STATIC,
     "NOTE: This optional information may be made available to other players.  Provide whatever you feel "
     "comfortable with.",
     7, 7, 246, 18},
    {ControlKind::kStatic, platform::IDC_STATIC, "Your alias:", 7, 32, 80, 8},
    {ControlKind::kEdit, kBioAliasId, "", 90, 30, 163, 12, kEdit},
    {ControlKind::kStatic, platform::IDC_STATIC, "Your real name:", 7, 48, 80, 8},
    {ControlKind::kEdit, kBioRealNameId, "", 90, 46, 163, 12, kEdit},
    {ControlKind::kStatic, platform::IDC_STATIC, "Your e-mail address:", 7, 64, 80, 8},
    {ControlKind::kEdit, kBioEmailId, "", 90, 62, 163, 12, kEdit},
    {ControlKind::kStatic, platform::IDC_STATIC, "Your location:", 7, 80, 80, 8},
    {ControlKind::kEdit, kBioLocationId, "", 90, 78, 163, 12, kEdit},
    {ControlKind::kButton, platform::IDOK, "OK", 146, 98, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 203, 98, 50, 14, kTab | platform::BS_PUSHBUTTON},
};

const platform::DialogTemplate kTemplate{kBioDialogId,
                                         "Biographical Data",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                             platform::DS_MODALFRAME | platform::DS_CENTER,
                                         0,
                                         0,
                                         260,
                                         119,
                                         kItems};

}  // namespace

CBioDlg::CBioDlg(platform::Window* parent) : platform::Dialog(kTemplate, parent) {}

bool CBioDlg::OnInitDialog() {
    BioTexts bio = ReadBio();
    const std::pair<int, std::size_t> limits[] = {{kBioAliasId, kBioAliasMax},
                                                  {kBioRealNameId, kBioTextMax},
                                                  {kBioEmailId, kBioTextMax},
                                                  {kBioLocationId, kBioTextMax}};
    // The alias has its own limit and the other three share one. The limits are set before the
    // stored texts go in, so they hold from the first keystroke.
    for (auto [id, max] : limits)
        if (auto* edit = Item<platform::Edit>(id)) edit->LimitText(int(max));
    SetDlgItemText(kBioAliasId, bio.alias);
    SetDlgItemText(kBioRealNameId, bio.realName);
    SetDlgItemText(kBioEmailId, bio.email);
    SetDlgItemText(kBioLocationId, bio.location);
    return platform::Dialog::OnInitDialog();
}

// Checking and storing are separate passes: the fourth field can still be refused after three have
// passed, and the stored bio must not be left half updated. Empty fields pass, since the
// information is optional.
void CBioDlg::OnOK() {
    // Values are kept 7-bit: a letter beyond is refused here, not changed once stored.
    const std::pair<int, const char*> fields[] = {{kBioAliasId, "Your alias"},
                                                  {kBioRealNameId, "Your real name"},
                                                  {kBioEmailId, "Your e-mail address"},
                                                  {kBioLocationId, "Your location"}};
    for (auto [id, label] : fields) {
        const std::string text = GetDlgItemText(id);
        for (char c : text) {
            // char may be signed, so the cast is needed: a byte of 0xE9 would otherwise compare as
            // -23 and pass as 7-bit.
            if (std::uint8_t(c) <= 0x7F) continue;
            const std::string line =
                std::string(label) + " can't hold the letter '" + c + "'.  Please type it without it.";
            platform::MessageBox(this, line, "Biographical Data", platform::MB_OK);
            // Puts the player in the field that was refused; the search stops at the first bad
            // letter, so one message appears for each press of OK.
            if (platform::Window* edit = GetDlgItem(id)) edit->SetFocus();
            return;
        }
    }
    // The values are given by position, in the order alias, real name, e-mail, location. Swapping
    // two would still compile, as they are all strings.
    WriteBio({GetDlgItemText(kBioAliasId), GetDlgItemText(kBioRealNameId), GetDlgItemText(kBioEmailId),
              GetDlgItemText(kBioLocationId)});
    // The base class closes the dialog, so it comes last, after the fields have been read.
    platform::Dialog::OnOK();
}

// Passes the dialog's own result on unchanged; the promised 1 and 2 are the values of IDOK and
// IDCANCEL.
int RunBioDialog(platform::Window* parent) {
    CBioDlg dialog(parent);
    return dialog.DoModal();
}

}  // namespace qfnet
