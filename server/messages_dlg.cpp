// System Messages (133): the greeting, the banished text, the rules and the server password.
#include "admin_dialogs.h"
#include "kep_resources.h"

namespace kep {

using namespace platform;

CMessagesDlg::CMessagesDlg(KepServer& server, Window* parent)
    : Dialog(kMessagesDialogId, parent, &RegisterKepResources()), server_(server) {}

const MessageMap& CMessagesDlg::GetMessageMap() const {
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {OnCommand(kIdcPasswordRequired, &CMessagesDlg::OnPasswordRequired)}};
    return map;
}

bool CMessagesDlg::OnInitDialog() {
    ServerOptions& o = server_.Options();
    // Pairs each edit control with the option it shows; OnOK copies the same three back.
    const std::pair<int, const std::string*> texts[] = {
        {kIdcMotd, &o.motd}, {kIdcBanished, &o.banished}, {kIdcRules, &o.rules}};
    for (const auto& [id, text] : texts) {
        if (auto* edit = Item<Edit>(id)) edit->LimitText(kMessageEditMax);
        SetDlgItemText(id, *text);
    }
    CheckDlgButton(kIdcPasswordRequired, o.requirePassword ? BST_CHECKED : BST_UNCHECKED);
    // Only a hash is kept: the box starts empty and an empty box on OK keeps the password.
    if (auto* edit = Item<Edit>(kIdcPassword)) edit->LimitText(kPasswordMax);
    return true;
}

// Takes effect and is written to the settings at the click, without waiting for OK, so closing the
// dialog by Cancel does not undo it.
void CMessagesDlg::OnPasswordRequired() {
    bool on = IsDlgButtonChecked(kIdcPasswordRequired) == BST_CHECKED;
    server_.Options().requirePassword = on;
    ServerOptions::WriteFlag(server_.Folder(), "requirePassword", on);
}

void CMessagesDlg::OnOK() {
    ServerOptions& o = server_.Options();
    // Cuts each text to kMessageTextMax bytes, whatever the edit control let through.
    auto text = [this](int id) { return GetDlgItemText(id).substr(0, std::size_t(kMessageTextMax)); };
    o.motd = text(kIdcMotd);
    o.banished = text(kIdcBanished);
    o.rules = text(kIdcRules);
    // Comes after the three assignments, because it is the updated options that are to be written.
    o.WriteMessages(server_.Folder());
    std::string password = GetDlgItemText(kIdcPassword);
    // An empty box means no change, so this dialog cannot be used to clear the password.
    if (!password.empty()) {
        o.SetPassword(server_.Folder(), password);
        server_.CheckVerboseCode();
    }
    // Runs last, once the controls have been read.
    Dialog::OnOK();
}

}  // namespace kep
