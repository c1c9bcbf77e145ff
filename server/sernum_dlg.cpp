// Banished Serial Numbers (135): every serial ban with its expiry, and forgiving one.
#include "admin_dialogs.h"
#include "kep_resources.h"
#include "platform/clock.h"

namespace kep {

using namespace platform;

namespace {
// Widths and headings are paired by index, and the loop that inserts the columns is bounded by the
// headings, so a new heading needs its width here too.
constexpr int kColumnWidths[] = {70, 150, 70, 300};
constexpr const char* kColumnHeadings[] = {"SerNum", "Banned Until", "Expires", "Reason"};
}  // namespace

CSernumDlg::CSernumDlg(KepServer& server, Window* parent)
    : Dialog(kSernumDialogId, parent, &RegisterKepResources()), server_(server) {}

const MessageMap& CSernumDlg::GetMessageMap() const {
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnNotify(LVN_ITEMCHANGED, kIdcSerialList, &CSernumDlg::OnSelection),
                                    OnCommand(kIdcForgive, &CSernumDlg::OnForgive),
                                }};
    return map;
}

bool CSernumDlg::OnInitDialog() {
    if (auto* list = Item<ListView>(kIdcSerialList)) {
        for (int i = 0; i < int(std::size(kColumnHeadings)); ++i)
            list->InsertColumn(i, kColumnHeadings[i], LVCFMT_LEFT, kColumnWidths[i]);
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    }
    FillList();
    return true;
}

// Rebuilds the whole list from the ban file, both at opening and after a ban is forgiven, so the
// rows show what is on disk.
void CSernumDlg::FillList() {
    auto* list = Item<ListView>(kIdcSerialList);
    if (!list) return;
    list->DeleteAllItems();
    // Taken once, so that every row is judged against the same moment.
    std::int64_t now = clock::SecondsSince1970();
    for (const SerialBan& ban : ReadSerialBans(server_.Folder())) {
        int row = list->InsertItem(list->GetItemCount(), ban.section);
        list->SetItemText(row, 1, clock::CalendarText(ban.until));
        list->SetItemText(row, 2, ExpiresText(ban, now));
        list->SetItemText(row, 3, ban.reason);
    }
    // The new rows start without a selection, so the button stays off until OnSelection sees one.
    if (Window* forgive = GetDlgItem(kIdcForgive)) forgive->EnableWindow(false);
}

// Asks the list for its current selection instead of reading the notification, so selecting and
// deselecting a row take the same path.
void CSernumDlg::OnSelection(NotifyHeader*, std::intptr_t*) {
    auto* list = Item<ListView>(kIdcSerialList);
    if (Window* forgive = GetDlgItem(kIdcForgive))
        forgive->EnableWindow(list && list->GetNextItem(-1, LVNI_SELECTED) >= 0);
}

// Column 0 holds the section name exactly as ReadSerialBans returned it, and that text is the key
// the ban is removed by. Changing what the column shows would break forgiving.
void CSernumDlg::OnForgive() {
    auto* list = Item<ListView>(kIdcSerialList);
    int row = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row < 0) return;
    if (!AskAdministrator(this, "Forgive this user?", "Forgive?")) return;
    ForgiveSerial(server_.Folder(), list->GetItemText(row, 0));
    FillList();
}

}  // namespace kep
