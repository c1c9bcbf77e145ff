// Send KEP Admin Message (130): a server message to the selected player or to everybody.
#include "admin_dialogs.h"
#include "kep_resources.h"

namespace kep {

using namespace platform;

CSendMessageDlg::CSendMessageDlg(KepServer& server, int slot, Window* parent)
    : Dialog(kSendMessageDialogId, parent, &RegisterKepResources()), server_(server), slot_(slot) {}

const MessageMap& CSendMessageDlg::GetMessageMap() const {
    static const MessageMap map{&Dialog::GetMessageMap(), {OnCommand(kIdcSendMsg, &CSendMessageDlg::OnSend)}};
    return map;
}

bool CSendMessageDlg::OnInitDialog() {
    if (auto* edit = Item<Edit>(kIdcMessageText)) edit->LimitText(kAdminMessageMax);
    return true;
}

void CSendMessageDlg::OnSend() {
    std::string text = GetDlgItemText(kIdcMessageText);
    if (!text.empty()) {
        bool all = IsDlgButtonChecked(kIdcCopyToAll) == BST_CHECKED;
        // The slot is checked at sending time, because the player can leave while the dialog is
        // open. A negative slot_ stops before Slot is called with it. When the box is checked
        // neither test runs, and -1 goes out in place of a slot.
        if (all || (slot_ >= 0 && server_.Slot(slot_).inUse))
            server_.SendServerMessage(all ? -1 : slot_, text);
    }
    // The dialog also closes when the text was empty or the slot unused.
    EndDialog(IDOK);
}

}  // namespace kep
