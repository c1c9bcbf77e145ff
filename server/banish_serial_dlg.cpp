// Banish This Serial Number (134): the duration and reason of a serial ban from the client list.
#include "admin_dialogs.h"
#include "kep_resources.h"
#include "key_value.h"
#include "platform/profile.h"

namespace kep {

using namespace platform;

namespace {
// Paired by index with kDurationSeconds. The array takes its size from kDurationCount, so a
// missing text would leave a null pointer for AddString.
constexpr const char* kDurationTexts[CBanishSerialDlg::kDurationCount] = {
    "Ban for 1 Hour", "Ban for 1 Day", "Ban for 1 Week", "Ban for 1 Month", "Ban Forever"};
}

CBanishSerialDlg::CBanishSerialDlg(KepServer& server, int slot, std::string serialText, Window* parent)
    : Dialog(kBanishSerialDialogId, parent, &RegisterKepResources()),
      server_(server),
      slot_(slot),
      serialText_(std::move(serialText)) {}

bool CBanishSerialDlg::OnInitDialog() {
    SetDlgItemText(kIdcBanishPrompt, Format("Banish this player: serial number %s", serialText_.c_str()));
    SetDlgItemText(kIdcSerialEdit, serialText_);
    // Offers the reason stored under this serial in the ban data, or an empty box when there is
    // none. IniSafe makes the serial usable as a section name.
    SetDlgItemText(kIdcReason, profile::GetString(IniSafe(serialText_), "banReason", "",
                                                  server_.Folder() + "/" + kBanDataFile));
    if (auto* reason = Item<Edit>(kIdcReason)) reason->LimitText(kReasonEditMax);
    if (auto* list = Item<ListBox>(kIdcDurations)) {
        for (const char* text : kDurationTexts) list->AddString(text);
        // Row 0 is one hour, the same as the default OnOK falls back on.
        list->SetCurSel(0);
    }
    return true;
}

void CBanishSerialDlg::OnOK() {
    auto* list = Item<ListBox>(kIdcDurations);
    // -1 stands for a missing list or no selection, and leads to kDefaultDuration. Row 2 gives
    // 604800 seconds, one week.
    int choice = list ? list->GetCurSel() : -1;
    std::int64_t seconds =
        choice >= 0 && choice < kDurationCount ? kDurationSeconds[choice] : kDefaultDuration;
    std::string reason = GetDlgItemText(kIdcReason);
    std::string serial = GetDlgItemText(kIdcSerialEdit);
    // The slot belongs to the serial the dialog was opened with, so it is passed on just when the
    // text is unchanged. An edited serial must have 8 characters or start with "VESSA "; otherwise
    // no ban is made and the dialog still closes.
    if (serial != serialText_) {
        // Another serial typed in: banned as it stands, nobody is disconnected.
        if (serial.size() == kEditedSerialLength || StartsWithNoCase(serial, "VESSA "))
            server_.BanishSerialText(-1, serial, seconds, reason);
    } else {
        server_.BanishSerialText(slot_, serialText_, seconds, reason);
    }
    Dialog::OnOK();
}

}  // namespace kep
