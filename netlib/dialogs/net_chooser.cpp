/*
 * Lets the player pick solo play or one of the network entries, and makes the chosen connection
 * while the chooser is still open. OnInitDialog fills the controls from the stored settings or
 * from a given mode, and in the second case also presses OK by message. OnOK saves the choice,
 * sets the shared library state and hands the entry to RunEntry, whose helpers go through a
 * transport, the address book, the server browser or the terminal window as the entry needs. A
 * failed attempt leaves the dialog up for another pick. RunNetworkChooser turns the outcome into a
 * ChooserResult.
 */
#include "dialogs/net_chooser.h"

#include "dialogs/address_book.h"
#include "dialogs/bio_dialog.h"
#include "dialogs/library_help.h"
#include "dialogs/net_options.h"
#include "dialogs/server_list_dialog.h"
#include "dialogs/terminal.h"
#include "library_settings.h"
#include "library_state.h"
#include "platform/common_dialogs.h"
#include "platform/controls_common.h"
#include "platform/controls_lists.h"
#include "platform/message_ids.h"
#include "services/proxy_settings.h"
#include "transport.h"
#include "transports/link_box.h"

namespace qfnet {

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kPush = kTab | platform::BS_PUSHBUTTON;
constexpr std::uint32_t kRadio = kTab | platform::BS_AUTORADIOBUTTON;

// The order must follow ChooserEntry: the combo box index is used as the entry number, and RunIpx
// indexes this table for the terminal's name.
const char* const kEntryTexts[kChooserEntryCount] = {
    "Any Public KEP Game Server",
    "<Please Ignore This Entry>",
    "Modem -- Direct dial a friend, or a BBS",
    "IPX LAN -- Use your work's ethernet for fun",
    "TELNET -- Generic TCP/IP connection to Server",
    "Null Modem Cable to another PC",
};

constexpr char kSoloKey[] = "Solo Play";
// Holds the entry index, not the network type, so renumbering ChooserEntry would change what a
// stored value selects.
constexpr char kTypeKey[] = "Network Type";
constexpr char kListenIpKey[] = "listenIP";

// WS_GROUP on the solo button and again on the combo box bounds the radio group to the two auto
// radio buttons.
const platform::DialogItemTemplate kItems[] = {
    {ControlKind::kButton, kChooserSoloId, "Solo Game -- Play alone by yourself (no network required).", 10,
     10, 250, 10, kRadio | platform::WS_GROUP},
    {ControlKind::kButton, kChooserMultiId, "Multiplayer Game -- Play with others, using a network or modem.",
     10, 26, 250, 10, kRadio},
    {ControlKind::kComboBox, kChooserListId, "", 22, 42, 238, 100,
     kTab | platform::WS_GROUP | platform::CBS_DROPDOWNLIST | platform::WS_VSCROLL},
    {ControlKind::kButton, kChooserConfigureId, "Configure Network Options", 22, 62, 100, 14, kPush},
    {ControlKind::kButton, kChooserBioId, "Bio", 128, 62, 50, 14, kPush},
    {ControlKind::kButton, kChooserHelpId, "Help", 184, 62, 50, 14, kPush},
    {ControlKind::kButton, platform::IDOK, "Play Game", 10, 86, 60, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 76, 86, 50, 14, kPush},
};

const platform::DialogTemplate kTemplate{kNetChooserDialogId,
                                         "Where would you like to play today? (tm)",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                             platform::DS_MODALFRAME | platform::DS_CENTER,
                                         0,
                                         0,
                                         270,
                                         108,
                                         kItems};

// The entry a mode word stands for.
std::int32_t EntryOfMode(const LibraryState& lib) {
    // Browser mode wins whatever modeNetworkType holds, so it has to be tested before the switch.
    if (lib.connectMode == kConnectBrowser) return kEntryPublicServers;
    switch (lib.modeNetworkType) {
        case kNetworkMplayer:
            return kEntryMplayer;
        case kNetworkSerial:
            return kEntryModem;
        case kNetworkIpx:
            return kEntryIpx;
        default:
            return kEntryTelnet;
    }
}

// OpenIPX says 1 when it opened; the other transports say 0.
bool TransportOpened(std::int32_t type, const TransportOps* ops) {
    if (!ops) return false;
    std::int32_t result = ops->open();
    // A result of 1 is success for IPX but failure for TCP; 0 is the reverse.
    return type == kNetworkIpx ? result == 1 : result == 0;
}

void HangupAndClose(const TransportOps* ops) {
    if (!ops) return;
    ops->hangup();
    ops->close();
}

}  // namespace

// Entries 2 and 5 both end up as kNetworkSerial, so OnOK sets nullModem to tell them apart.
std::int32_t NetworkTypeOfEntry(std::int32_t entry) {
    if (entry == kEntryPublicServers) return kNetworkTcp;
    if (entry == kEntryNullModem) return kNetworkSerial;
    return entry;
}

CNetChooserDlg::CNetChooserDlg(platform::Window* parent) : platform::Dialog(kTemplate, parent) {}

const platform::MessageMap& CNetChooserDlg::GetMessageMap() const {
    // Built on the first call and shared by later choosers. OK and Cancel have no entry here
    // because they are handled by overriding the base dialog's OnOK and OnCancel.
    static const platform::MessageMap map{
        &platform::Dialog::GetMessageMap(),
        {platform::OnCommand(kChooserSoloId, &CNetChooserDlg::OnSolo),
         platform::OnCommand(kChooserMultiId, &CNetChooserDlg::OnMulti),
         platform::OnCommand(kChooserConfigureId, &CNetChooserDlg::OnConfigure),
         platform::OnCommand(kChooserBioId, &CNetChooserDlg::OnBio),
         platform::OnCommand(kChooserHelpId, &CNetChooserDlg::OnHelp)}};
    return map;
}

bool CNetChooserDlg::OnInitDialog() {
    auto& lib = Lib();
    auto* list = Item<platform::ComboBox>(kChooserListId);
    if (list)
        for (const char* text : kEntryTexts) list->AddString(text);
    bool solo = ReadNetSetting(kSoloKey, 1) != 0;
    std::int32_t entry = ReadNetSetting(kTypeKey, kEntryPublicServers);
    // A stored 6 or -1 falls back to entry 0, so SetCurSel gets a valid index.
    if (entry < 0 || entry >= kChooserEntryCount) entry = kEntryPublicServers;
    ReadProxySettings();
    ReadNetSettingText(kListenIpKey, "");
    if (lib.modeGiven) {
        solo = false;
        entry = EntryOfMode(lib);
        // Posted rather than called, so OnOK runs from the message loop once the list and radio
        // buttons below are set; it reads the choice back from those controls.
        PostMessage(platform::WM_COMMAND, platform::IDOK);
    }
    if (list) list->SetCurSel(entry);
    // Must come before EnableList, which reads the radio state. The two ids are the ends of a
    // range, so no other control may take an id between them.
    CheckRadioButton(kChooserSoloId, kChooserMultiId, solo ? kChooserSoloId : kChooserMultiId);
    EnableList();
    return platform::Dialog::OnInitDialog();
}

void CNetChooserDlg::OnSolo() {
    EnableList();
}
void CNetChooserDlg::OnMulti() {
    EnableList();
}

void CNetChooserDlg::EnableList() {
    if (platform::Window* list = GetDlgItem(kChooserListId))
        list->EnableWindow(IsDlgButtonChecked(kChooserMultiId) != 0);
}

// With no list or no selection (-1) the answer is entry 0, so the result is a valid entry in every
// case.
int CNetChooserDlg::SelectedEntry() const {
    auto* list = Item<platform::ComboBox>(kChooserListId);
    int entry = list ? list->GetCurSel() : -1;
    return entry >= 0 && entry < kChooserEntryCount ? entry : kEntryPublicServers;
}

void CNetChooserDlg::OnConfigure() {
    CNetOptionsDlg options(this);
    options.DoModal();
}

void CNetChooserDlg::OnBio() {
    RunBioDialog(this);
}

void CNetChooserDlg::OnHelp() {
    ShowLibraryHelp(kHelpContextChooser);
}

void CNetChooserDlg::OnOK() {
    auto& lib = Lib();
    bool solo = IsDlgButtonChecked(kChooserMultiId) == 0;
    std::int32_t entry = SelectedEntry();
    // Stored before the connection is tried, so the choice is remembered even when the attempt
    // fails.
    WriteNetSetting(kSoloKey, solo ? 1 : 0);
    // Mplayer sessions come from its launcher, so the next start by hand keeps the last real choice.
    if (entry != kEntryMplayer) WriteNetSetting(kTypeKey, entry);
    chosen_.solo = solo;
    chosen_.entry = entry;
    if (solo) {
        lib.networkType = kNetworkNone;
        chosen_.result = 1;
        EndDialog(1);
        return;
    }
    // The library state is set before RunEntry, so the transport and windows it starts already see
    // the new type.
    lib.networkType = NetworkTypeOfEntry(entry);
    lib.nullModem = entry == kEntryNullModem;
    // On failure the dialog stays open and chosen_.result keeps its cancel value of 2.
    if (!RunEntry(entry)) return;
    chosen_.result = 1;
    EndDialog(1);
}

// After a failed attempt solo and entry still hold that attempt's choice, so a caller must look at
// result first.
void CNetChooserDlg::OnCancel() {
    chosen_.result = 2;
    platform::Dialog::OnCancel();
}

bool CNetChooserDlg::RunEntry(std::int32_t entry) {
    switch (entry) {
        case kEntryPublicServers:
            return RunPublicServers();
        case kEntryMplayer:
            return RunMplayer();
        case kEntryModem:
            return RunModem();
        case kEntryIpx:
            return RunIpx();
        case kEntryTelnet:
            return RunTelnet();
        case kEntryNullModem:
            return RunNullModem();
        default:
            return false;
    }
}

bool CNetChooserDlg::RunPublicServers() {
    auto& lib = Lib();
    if (RunServerBrowser(Handle()) != 1) {
        lib.networkType = kNetworkTcp;  // the attempt's type stays while the chooser is open
        return false;
    }
    // Leaves the same connect mode as a start in browser mode would, although the player picked
    // the entry by hand.
    lib.connectMode = kConnectBrowser;
    return true;
}

bool CNetChooserDlg::RunMplayer() {
    auto& lib = Lib();
    // Without a given mode this path goes on only when traceLevel is above 0.
    if (!lib.modeGiven && lib.traceLevel <= 0) {
        platform::MessageBox(this,
                             "To play through Mplayer, start the game from the Mplayer client software: it "
                             "launches the game when all players are ready.",
                             "Sorry, wrong path...", platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    const TransportOps* ops = TransportFor(kNetworkMplayer);
    if (TransportOpened(kNetworkMplayer, ops)) return true;
    // The transport keeps the joined game when only its channel was refused: the next try reopens it.
    ShowLinkBox(
        "Sorry, but for some reason I can't seem to connect to the\r\nmplayer client software.  "
        "Are you sure it is installed?",
        "Can't Open Mplayer");
    return false;
}

// Unlike the IPX, TELNET and null modem paths, this one does not call open itself; the transport
// is fetched for the cleanup. A cancelled address book skips the terminal, and both kinds of
// failure end in hangup and close.
bool CNetChooserDlg::RunModem() {
    auto& lib = Lib();
    const TransportOps* ops = TransportFor(kNetworkSerial);
    AddressBookResult book =
        RunAddressBook(Handle(), AddressBookKind::kTelephone, lib.connectMode, lib.modeAddress);
    if (book.result == 1 && RunTerminalWindow(Handle(), book.entryName, true) == 1) return true;
    HangupAndClose(ops);
    return false;
}

bool CNetChooserDlg::RunIpx() {
    const TransportOps* ops = TransportFor(kNetworkIpx);
    // A failed open is followed by close alone; hangup is kept for a link that did open.
    if (!TransportOpened(kNetworkIpx, ops)) {
        if (ops) ops->close();
        return false;
    }
    if (RunTerminalWindow(Handle(), kEntryTexts[kEntryIpx], true) == 1) return true;
    HangupAndClose(ops);
    return false;
}

// The transport is opened before the address book is shown, so cancelling the book also has to
// hang up and close.
bool CNetChooserDlg::RunTelnet() {
    auto& lib = Lib();
    const TransportOps* ops = TransportFor(kNetworkTcp);
    if (!TransportOpened(kNetworkTcp, ops)) {
        if (ops) ops->close();
        return false;
    }
    AddressBookResult book =
        RunAddressBook(Handle(), AddressBookKind::kInternet, lib.connectMode, lib.modeAddress);
    if (book.result == 1 && RunTerminalWindow(Handle(), book.entryName, true) == 1) return true;
    HangupAndClose(ops);
    return false;
}

bool CNetChooserDlg::RunNullModem() {
    auto& lib = Lib();
    const TransportOps* ops = TransportFor(kNetworkSerial);
    if (!ops) return false;
    // Comes before open on this path. There is no address book step, so the terminal gets a fixed
    // name instead of an entry's.
    ops->readSettings();
    if (!TransportOpened(kNetworkSerial, ops)) {
        ops->close();
        return false;
    }
    // Set after the open succeeds and before the terminal window starts, so a failed open leaves
    // the banner as it was.
    lib.terminalBanner = kNullModemBanner;
    if (RunTerminalWindow(Handle(), kNullModemName, true) == 1) return true;
    HangupAndClose(ops);
    return false;
}

ChooserResult RunNetworkChooser(platform::WindowHandle parent) {
    CNetChooserDlg chooser(platform::Window::FromHandle(parent));
    int code = chooser.DoModal();
    ChooserResult chosen = chooser.Chosen();
    // A dialog that ended with another code than EndDialog(1) counts as cancelled, whatever
    // chosen_ holds.
    if (code != 1) chosen.result = 2;
    return chosen;
}

}  // namespace qfnet
