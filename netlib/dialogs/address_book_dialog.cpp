/*
 * Shows the saved numbers or addresses of one kind, lets the player edit, add and delete them, and
 * dials or listens through that kind's transport. OnInitDialog loads the book into book_; each
 * list row carries a slot index into it, and edits stay in that copy until a handler calls
 * SaveBook. While filling_ is set, text put in by code is not taken for typing, and modeEntry_
 * marks fields that belong to no slot. A listen or dial mode posts the command a button would
 * send, so both ways share one handler. A failed dial or listen leaves the dialog open.
 */
#include <cstdio>

#include "dialogs/address_book.h"
#include "dialogs/library_help.h"
#include "dialogs/terminal.h"
#include "library_state.h"
#include "platform/common_dialogs.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_lists.h"
#include "platform/message_ids.h"
#include "transport.h"

namespace qfnet {

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kEdit = kTab | platform::WS_BORDER | platform::ES_AUTOHSCROLL;
constexpr std::uint32_t kPush = kTab | platform::BS_PUSHBUTTON;
constexpr std::uint32_t kPopup = platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                 platform::DS_MODALFRAME | platform::DS_CENTER;
constexpr std::size_t kBannerMax = 512;

const char* NumberLabel(AddressBookKind kind) {
    return kind == AddressBookKind::kInternet ? "Internet Address" : "Telephone Number";
}

// LBS_NOTIFY makes the list report selection changes and double clicks, which the message map
// depends on. The number label's text here is a placeholder that OnInitDialog replaces according
// to the kind.
const platform::DialogItemTemplate kBookItems[] = {
    {ControlKind::kListBox, kBookListId, "", 7, 7, 130, 120,
     kTab | platform::WS_BORDER | platform::WS_VSCROLL | platform::LBS_NOTIFY},
    {ControlKind::kStatic, platform::IDC_STATIC, "Name", 145, 7, 120, 8},
    {ControlKind::kEdit, kBookNameId, "", 145, 17, 140, 12, kEdit},
    {ControlKind::kStatic, kBookNumberLabelId, "Telephone Number", 145, 35, 120, 8},
    {ControlKind::kEdit, kBookNumberId, "", 145, 45, 140, 12, kEdit},
    {ControlKind::kButton, kBookConnectId, "Connect", 145, 66, 65, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, kBookWaitId, "Wait For Call", 220, 66, 65, 14, kPush},
    {ControlKind::kButton, kBookAddId, "Add Entry", 145, 86, 65, 14, kPush},
    {ControlKind::kButton, kBookDeleteId, "Delete Entry", 220, 86, 65, 14, kPush},
    {ControlKind::kButton, kBookHelpId, "Help", 145, 113, 65, 14, kPush},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 220, 113, 65, 14, kPush},
};
const platform::DialogTemplate kBookTemplate{
    kAddressBookDialogId, "Address Book", kPopup, 0, 0, 292, 134, kBookItems};

const platform::DialogItemTemplate kAddItems[] = {
    {ControlKind::kStatic, platform::IDC_STATIC, "Name To Add", 7, 7, 120, 8},
    {ControlKind::kEdit, kAddNameId, "", 7, 17, 200, 12, kEdit},
    {ControlKind::kStatic, kAddNumberLabelId, "Telephone Number", 7, 35, 120, 8},
    {ControlKind::kEdit, kAddNumberId, "", 7, 45, 200, 12, kEdit},
    {ControlKind::kButton, platform::IDOK, "OK", 100, 66, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 157, 66, 50, 14, kPush},
};
const platform::DialogTemplate kAddTemplate{
    kAddEntryDialogId, "Add Entry to Address Book", kPopup, 0, 0, 214, 87, kAddItems};

// The format must hold two %s, the name first and the number second. A longer text is cut at 511
// characters, which leaves room for the closing zero.
std::string Banner(const char* format, const std::string& name, const std::string& number) {
    char text[kBannerMax];
    std::snprintf(text, sizeof text, format, name.c_str(), number.c_str());
    return text;
}

}  // namespace

CAddEntryDlg::CAddEntryDlg(platform::Window* parent, AddressBookKind kind)
    : platform::Dialog(kAddTemplate, parent), kind_(kind) {}

bool CAddEntryDlg::OnInitDialog() {
    SetDlgItemText(kAddNumberLabelId, NumberLabel(kind_));
    if (auto* edit = Item<platform::Edit>(kAddNameId)) edit->LimitText(int(kBookNameMax));
    if (auto* edit = Item<platform::Edit>(kAddNumberId)) edit->LimitText(int(kBookNumberMax - 1));
    return platform::Dialog::OnInitDialog();
}

// Copies the texts while the controls still exist, since OnAddEntry reads name and number after
// DoModal has returned.
void CAddEntryDlg::OnOK() {
    name = GetDlgItemText(kAddNameId);
    number = GetDlgItemText(kAddNumberId);
    platform::Dialog::OnOK();
}

CAddressBookDlg::CAddressBookDlg(platform::Window* parent, AddressBookKind kind, std::int32_t connectMode,
                                 std::string modeAddress)
    : platform::Dialog(kBookTemplate, parent),
      kind_(kind),
      connectMode_(connectMode),
      modeAddress_(std::move(modeAddress)) {}

// A settings fetch may still be running when the dialog goes away; cancelling it here keeps it
// from outlasting the book that started it.
CAddressBookDlg::~CAddressBookDlg() {
    settingsFetch_.Cancel();
}

// The map is built at the first call and shared by later ones; Cancel is not listed and falls
// through to the base dialog's map. A double click reaches OnConnect directly, whether or not the
// Connect button is enabled.
const platform::MessageMap& CAddressBookDlg::GetMessageMap() const {
    static const platform::MessageMap map{
        &platform::Dialog::GetMessageMap(),
        {platform::OnControl(platform::LBN_SELCHANGE, kBookListId, &CAddressBookDlg::OnSelChange),
         platform::OnControl(platform::LBN_DBLCLK, kBookListId, &CAddressBookDlg::OnConnect),
         platform::OnControl(platform::EN_CHANGE, kBookNameId, &CAddressBookDlg::OnNameChange),
         platform::OnControl(platform::EN_CHANGE, kBookNumberId, &CAddressBookDlg::OnNumberChange),
         platform::OnCommand(kBookConnectId, &CAddressBookDlg::OnConnect),
         platform::OnCommand(kBookAddId, &CAddressBookDlg::OnAddEntry),
         platform::OnCommand(kBookDeleteId, &CAddressBookDlg::OnDeleteEntry),
         platform::OnCommand(kBookWaitId, &CAddressBookDlg::OnWaitForCall),
         platform::OnCommand(kBookHelpId, &CAddressBookDlg::OnHelp)}};
    return map;
}

bool CAddressBookDlg::OfKind(const BookEntry& e) const {
    return kind_ == AddressBookKind::kInternet ? IsInternetEntry(e) : IsTelephoneEntry(e);
}

bool CAddressBookDlg::OnInitDialog() {
    book_ = LoadBook();
    SetDlgItemText(kBookNumberLabelId, NumberLabel(kind_));
    if (auto* edit = Item<platform::Edit>(kBookNameId)) edit->LimitText(int(kBookNameMax));
    if (auto* edit = Item<platform::Edit>(kBookNumberId)) edit->LimitText(int(kBookNumberMax - 1));
    // The settings file tells whether the master lets this player connect; there is none to
    // fetch before the client named its product.
    if (kind_ == AddressBookKind::kInternet && !Lib().productId.empty())
        fetchStarted_ = settingsFetch_.Start([](bool) {});
    FillList(-1);
    bool result = platform::Dialog::OnInitDialog();
    if (connectMode_ == kConnectListen) {
        // Posted, not called: the handler may end the dialog, so it has to wait until
        // initialisation has returned to the message loop.
        PostMessage(platform::WM_COMMAND, std::uintptr_t(kBookWaitId));
    } else if (connectMode_ == kConnectDial) {
        // The selection is cleared first so that the mode address belongs to no slot. modeEntry_
        // must then be set before EnableFields, which would otherwise find nothing chosen and
        // disable the fields.
        if (auto* list = Item<platform::ListBox>(kBookListId)) list->SetCurSel(-1);
        modeEntry_ = true;
        filling_ = true;
        SetDlgItemText(kBookNameId, kModeAddressName);
        SetDlgItemText(kBookNumberId, modeAddress_);
        filling_ = false;
        EnableFields();
        PostMessage(platform::WM_COMMAND, std::uintptr_t(kBookConnectId));
    }
    return result;
}

// Rebuilds the rows for this kind and selects the slot selectEntry, or the first row when it is
// negative. With Internet entries in slots 1 and 3, rows 0 and 1 carry 1 and 3 as item data;
// FillList(3) selects row 1 and FillList(-1) row 0. With no matching entry the selection is -1 and
// the fields are emptied.
void CAddressBookDlg::FillList(int selectEntry) {
    auto* list = Item<platform::ListBox>(kBookListId);
    if (!list) return;
    list->ResetContent();
    int selectRow = -1;
    for (int i = 0; i < kBookEntryCount; ++i) {
        if (!OfKind(book_.entries[std::size_t(i)])) continue;
        int row = list->AddString(EntryName(book_.entries[std::size_t(i)]));
        list->SetItemData(row, std::uintptr_t(i));
        if (i == selectEntry || (selectEntry < 0 && selectRow < 0)) selectRow = row;
    }
    list->SetCurSel(selectRow);
    ShowSelected();
}

// Row numbers and slot numbers differ as soon as the book holds another kind or a gap, so the slot
// is read from the row's item data.
int CAddressBookDlg::SelectedEntry() const {
    auto* list = Item<platform::ListBox>(kBookListId);
    if (!list || list->GetCurSel() < 0) return -1;
    return int(list->GetItemData(list->GetCurSel()));
}

// Brings the fields in line with the selection and leaves the mode address, if one was shown.
// filling_ spans both texts so that their change notices are not written back into the book.
void CAddressBookDlg::ShowSelected() {
    int entry = SelectedEntry();
    modeEntry_ = false;
    filling_ = true;
    SetDlgItemText(kBookNameId, entry < 0 ? "" : EntryName(book_.entries[std::size_t(entry)]));
    SetDlgItemText(kBookNumberId, entry < 0 ? "" : EntryNumber(book_.entries[std::size_t(entry)]));
    filling_ = false;
    EnableFields();
}

// Connect also needs a number, so this must run again after each change of the number field. The
// mode address counts as a choice even though no row is selected.
void CAddressBookDlg::EnableFields() {
    bool some = SelectedEntry() >= 0 || modeEntry_;
    if (platform::Window* w = GetDlgItem(kBookNameId)) w->EnableWindow(some);
    if (platform::Window* w = GetDlgItem(kBookNumberId)) w->EnableWindow(some);
    if (platform::Window* w = GetDlgItem(kBookConnectId))
        w->EnableWindow(some && !GetDlgItemText(kBookNumberId).empty());
}

void CAddressBookDlg::OnSelChange() {
    ShowSelected();
}

// Stores each keystroke in the selected slot and renames its row to match. The number is passed on
// unchanged, because SetEntry takes the whole entry.
void CAddressBookDlg::OnNameChange() {
    int entry = SelectedEntry();
    if (filling_ || modeEntry_ || entry < 0) return;
    BookEntry& e = book_.entries[std::size_t(entry)];
    SetEntry(e, e.kind, GetDlgItemText(kBookNameId), EntryNumber(e));
    if (auto* list = Item<platform::ListBox>(kBookListId)) {
        int row = list->GetCurSel();
        // The row is replaced to change its text, which loses its slot index and the selection;
        // both are set again, or the next keystroke would find no entry.
        list->DeleteString(row);
        list->InsertString(row, EntryName(e));
        list->SetItemData(row, std::uintptr_t(entry));
        list->SetCurSel(row);
    }
}

// The mode address is never written into a slot, but EnableFields runs in that case too, so that
// Connect follows the text.
void CAddressBookDlg::OnNumberChange() {
    int entry = SelectedEntry();
    if (!filling_ && !modeEntry_ && entry >= 0) {
        BookEntry& e = book_.entries[std::size_t(entry)];
        SetEntry(e, e.kind, EntryName(e), GetDlgItemText(kBookNumberId));
    }
    EnableFields();
}

// Looks for a free slot before asking for any text, so a full book is reported before the player
// types. Both kinds share the slots: the book can be full while this list is short.
void CAddressBookDlg::OnAddEntry() {
    int free = -1;
    for (int i = 0; i < kBookEntryCount && free < 0; ++i)
        if (book_.entries[std::size_t(i)].kind == kBookFree) free = i;
    if (free < 0) {
        platform::MessageBox(this, "Address Book is full, try deleting some old entries", "Full",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    CAddEntryDlg add(this, kind_);
    if (add.DoModal() != platform::IDOK) return;
    SetEntry(book_.entries[std::size_t(free)],
             kind_ == AddressBookKind::kInternet ? kBookInternet : kBookTelephone, add.name, add.number);
    // Selects the new entry by its slot, wherever its row lands.
    FillList(free);
    SaveBook(book_);
}

void CAddressBookDlg::OnDeleteEntry() {
    int entry = SelectedEntry();
    if (entry < 0) return;
    BookEntry& e = book_.entries[std::size_t(entry)];
    if (platform::MessageBox(this, EntryName(e), "Delete This Entry?", platform::MB_OKCANCEL) !=
        platform::IDOK)
        return;
    // Deleting only marks the slot free with empty texts; the other entries keep their slots, and
    // OnAddEntry can use this one again.
    SetEntry(e, kBookFree, "", "");
    FillList(-1);
    SaveBook(book_);
}

// Saves pending edits first, then dials what the fields hold, which may be the mode address and
// not an entry.
void CAddressBookDlg::OnConnect() {
    SaveBook(book_);
    std::string name = GetDlgItemText(kBookNameId);
    std::string number = GetDlgItemText(kBookNumberId);
    // A double click or the posted command can arrive with Connect disabled, so the empty number
    // is checked here as well.
    if (number.empty()) return;
    auto& lib = Lib();
    if (kind_ == AddressBookKind::kInternet) {
        lib.terminalBanner =
            Banner("\r\nInitiating TCP/IP connection to %s (%s), please wait...\r\n", name, number);
        // With a product named, the settings fetch must have been started, and then refuseStream
        // decides. Without a product no fetch is expected, and the flag alone counts.
        const char* refusal = nullptr;
        if (!lib.productId.empty() && !fetchStarted_)
            refusal =
                "The game's settings could not be fetched from the web site, so the connection was not made.";
        else if (lib.refuseStream)
            refusal = "The master server does not allow this player to connect.";
        if (refusal) {
            lib.terminalBanner += std::string("\r\n") + refusal + "\r\n";
            platform::MessageBox(this, refusal, "Address Book",
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return;
        }
        const TransportOps* ops = TransportFor(kNetworkTcp);
        if (!ops || ops->dial(number.c_str(), 0) != 0) return;
        chosenName_ = name;
        EndDialog(platform::IDOK);
        return;
    }
    const TransportOps* ops = TransportFor(kNetworkSerial);
    if (!ops) return;
    // The modem path has a fixed order: settings, open, dial. Once open has succeeded, a failed
    // dial must close the port again before the player retries.
    ops->readSettings();
    if (ops->open() != 0) return;
    lib.terminalBanner = Banner("\r\nPlacing phone call to %s (%s), please wait...\r\n", name, number);
    if (ops->dial(number.c_str(), 0) != 0) {
        ops->close();
        return;
    }
    chosenName_ = name;
    EndDialog(platform::IDOK);
}

void CAddressBookDlg::OnWaitForCall() {
    SaveBook(book_);
    modeEntry_ = false;
    // The selected row stays selected here, so without filling_ the blanks would be stored as its
    // name and number.
    filling_ = true;
    SetDlgItemText(kBookNameId, "");
    SetDlgItemText(kBookNumberId, "");
    filling_ = false;
    if (kind_ == AddressBookKind::kInternet) {
        const TransportOps* ops = TransportFor(kNetworkTcp);
        if (!ops || ops->listen() != 0) return;
    } else {
        const TransportOps* ops = TransportFor(kNetworkSerial);
        if (!ops) return;
        ops->readSettings();
        if (ops->open() != 0) return;
        if (ops->listen() != 0) {
            ops->close();
            return;
        }
    }
    // No entry is being called, so the name is the mode address, which may be empty.
    chosenName_ = modeAddress_;
    EndDialog(platform::IDOK);
}

void CAddressBookDlg::OnHelp() {
    ShowLibraryHelp(kHelpContextAddressBook);
}

// Runs the dialog to its end. The name is set just before the dialog closes with IDOK, so a
// cancelled book returns 2 with an empty entryName.
AddressBookResult RunAddressBook(platform::WindowHandle parent, AddressBookKind kind,
                                 std::int32_t connectMode, const std::string& modeAddress) {
    CAddressBookDlg book(platform::Window::FromHandle(parent), kind, connectMode, modeAddress);
    AddressBookResult chosen;
    chosen.result = book.DoModal() == platform::IDOK ? 1 : 2;
    chosen.entryName = book.ChosenName();
    return chosen;
}

}  // namespace qfnet
