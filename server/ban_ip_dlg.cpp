// Banned IP Addresses (132): the muted list, the server's option boxes, adding and removing.
#include "admin_dialogs.h"
#include "kep_resources.h"
#include "platform/clock.h"
#include "platform/socket.h"

namespace kep {

using namespace platform;

namespace {

// Ties a check box to its key in the options file and to its flag in ServerOptions, so one loop
// can serve all the boxes.
struct OptionBox {
    int id;
    const char* key;
    bool ServerOptions::*flag;
};
// OnInitDialog reads this table to set the boxes and OnOption to store them. A new box also needs
// an id inside the range given in the message map, or its clicks won't arrive.
constexpr OptionBox kOptionBoxes[] = {
    {kIdcAutoBanish, "autoBanish", &ServerOptions::autoBanish},
    {kIdcDupeOk, "dupeOK", &ServerOptions::dupeOK},
    {kIdcBanishDupes, "banishDupes", &ServerOptions::banishDupes},
    {kIdcDiscIdle, "discIdle", &ServerOptions::discIdle},
    {kIdcVariables, "serverSupportsVariables", &ServerOptions::serverSupportsVariables},
};
constexpr const char kManualReason[] = "Added manually via this dialog.";
constexpr int kColumnWidths[] = {125, 1000, 200};
// The number of headings drives the column loop, so kColumnWidths needs an entry for each of them.
constexpr const char* kColumnHeadings[] = {"Banned IP", "Reason", "When"};

// A dotted IPv4 address that names one host: not 0.0.0.0 (a free record) nor the broadcast address.
bool HostAddress(const std::string& text, std::uint32_t& ip) {
    constexpr std::uint32_t kBroadcast = 0xFFFFFFFFu;
    // ParseDottedIp comes first because it fills in ip, which the other two tests read. The caller
    // may use ip when the result is true.
    return ParseDottedIp(text, ip) && ip != 0 && ip != kBroadcast;
}

}  // namespace

CBanIpDlg::CBanIpDlg(KepServer& server, Window* parent)
    : Dialog(kBanIpDialogId, parent, &RegisterKepResources()), server_(server) {}

const MessageMap& CBanIpDlg::GetMessageMap() const {
    // Built once and shared by all instances. Messages without an entry here go on to the map of
    // Dialog.
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnCommandRange(kIdcAutoBanish, kIdcVariables, &CBanIpDlg::OnOption),
                                    OnControl(EN_CHANGE, kIdcIpEdit, &CBanIpDlg::OnIpChanged),
                                    OnCommand(kIdcAddIp, &CBanIpDlg::OnAdd),
                                    OnCommand(kIdcRemoveIp, &CBanIpDlg::OnRemove),
                                }};
    return map;
}

bool CBanIpDlg::OnInitDialog() {
    // Comes before the boxes and the list are filled, so that they show the state after the
    // reload.
    server_.ReloadLists();
    if (auto* list = Item<ListView>(kIdcMutedList)) {
        // The columns must exist before FillList sets the texts of columns 1 and 2.
        for (int i = 0; i < int(std::size(kColumnHeadings)); ++i)
            list->InsertColumn(i, kColumnHeadings[i], LVCFMT_LEFT, kColumnWidths[i]);
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    }
    for (const OptionBox& box : kOptionBoxes)
        CheckDlgButton(box.id, server_.Options().*box.flag ? BST_CHECKED : BST_UNCHECKED);
    if (auto* reason = Item<Edit>(kIdcReason)) reason->LimitText(kReasonEditMax);
    FillList();
    ipChanged_ = false;
    return true;
}

// Rebuilds the whole list from the server's muted entries, so it is called after each add or
// remove; the selection is lost with the old rows.
void CBanIpDlg::FillList() {
    auto* list = Item<ListView>(kIdcMutedList);
    if (!list) return;
    list->DeleteAllItems();
    for (const auto& e : server_.Muted().Entries()) {
        int row = list->InsertItem(list->GetItemCount(), DottedIp(HostOrderIp(e.address)));
        // The row carries the address in its stored byte order, the form OnRemove hands back to
        // the server, so the shown text needn't be parsed.
        list->SetItemData(row, e.address);
        // Works on a copy: "spam\r\n" is shown as "spam" and the entry itself stays unchanged.
        std::string reason = e.reason;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
        list->SetItemText(row, 1, reason);
        list->SetItemText(row, 2, clock::CalendarText(std::int64_t(e.added)));
    }
}

// A click takes effect at once, in the running server and in its options file, without waiting for
// the dialog to close.
void CBanIpDlg::OnOption(int id) {
    for (const OptionBox& box : kOptionBoxes) {
        if (box.id != id) continue;
        bool on = IsDlgButtonChecked(id) == BST_CHECKED;
        server_.Options().*box.flag = on;
        ServerOptions::WriteFlag(server_.Folder(), box.key, on);
    }
}

void CBanIpDlg::OnIpChanged() {
    ipChanged_ = true;
}

void CBanIpDlg::OnAdd() {
    // Nothing happens if the address box hasn't been edited since the dialog opened or since the
    // last successful add.
    if (!ipChanged_) return;
    std::string text = GetDlgItemText(kIdcIpEdit);
    if (text.empty()) return;
    std::uint32_t ip = 0;
    // On a refused address the text and ipChanged_ stay as they are, so the administrator can
    // correct it and press Add again.
    if (!HostAddress(text, ip)) {
        server_.Log().LogLine(Format("Not an IP address, nothing added: %s", text.c_str()));
        return;
    }
    std::string reason = GetDlgItemText(kIdcReason).substr(0, kReasonEditMax);
    if (reason.empty()) reason = kManualReason;
    // ip is in host order here; the muted list keeps the stored order, while the log line below
    // uses the host order that DottedIp takes.
    server_.Mute(StoredAddress(ip), reason);
    std::string line = Format("Adding IP %s to banish list. (%s)\r\n", DottedIp(ip).c_str(), reason.c_str());
    server_.Log().LogLine(line);
    server_.Log().AppendTimestamped(kMasterLog, line);
    server_.Log().AppendTimestamped(kBanishLog, line);
    SetDlgItemText(kIdcIpEdit, "");
    // Cleared after the box is emptied, because that change can itself call OnIpChanged and set
    // the flag.
    ipChanged_ = false;
    FillList();
}

void CBanIpDlg::OnRemove() {
    auto* list = Item<ListView>(kIdcMutedList);
    if (!list) return;
    // The search starts before the first row, so row 0 is included. One selected row is removed at
    // a press, and a negative result means none is selected.
    int row = list->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return;
    server_.UnmuteAddress(std::uint32_t(list->GetItemData(row)));
    FillList();
}

}  // namespace kep
