/*
 * Shows the stored network settings in one dialog and writes them back when the player presses OK.
 * OnInitDialog fills the lists first and then selects or enters the stored values, replacing
 * unusable list values with defaults. OnRestoreDefaults changes the controls alone, so its values
 * reach the store through OnOK like typed ones. OnOK checks the listen port before its first
 * write, which keeps a rejected entry from saving half of the settings. The setting names are
 * spelled out in both OnInitDialog and OnOK and have to match.
 */
#include "dialogs/net_options.h"

#include <string>

#include "dialogs/library_help.h"
#include "dialogs/proxy_dialog.h"
#include "library_settings.h"
#include "platform/common_dialogs.h"
#include "platform/controls_common.h"
#include "platform/controls_lists.h"
#include "platform/serial_port.h"
#include "services/master_settings.h"

namespace qfnet {

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kEdit = kTab | platform::WS_BORDER | platform::ES_AUTOHSCROLL;
// There is no sorting style here, and the code depends on that: a combo box index is taken as the
// position in which the text was added.
constexpr std::uint32_t kCombo = kTab | platform::CBS_DROPDOWNLIST | platform::WS_VSCROLL;
constexpr std::uint32_t kPush = kTab | platform::BS_PUSHBUTTON;
constexpr std::uint32_t kGroup = platform::WS_VISIBLE | platform::BS_GROUPBOX;

constexpr int kListenPortMax = 65535;
constexpr int kMasterTextMax = 260;
constexpr int kCommandTextMax = 40;

// What an empty store gives, and what "Restore Default Settings" shows.
constexpr int kDefaultComPort = 2;
// Differs from the restore value: an empty store shows 9600 (index 2), while the restore button
// selects 19200 (index 4).
constexpr std::int32_t kStoredDefaultBaud = 9600;
constexpr std::int32_t kRestoreBaud = 19200;
constexpr int kDefaultFlow = 0;
constexpr char kDefaultDial[] = "ATDT";
constexpr char kDefaultAnswer[] = "ATS0=1";
constexpr int kDefaultTcpPort = 8000;
constexpr int kDefaultIpxSocket = 4;
constexpr int kDefaultUdpPort = 8000;

// The position in this table is the number stored as "Flow Control", so reordering the names would
// change the meaning of saved settings.
const char* const kFlowNames[] = {"NONE", "RTS/CTS", "XON/XOFF"};
constexpr int kFlowCount = int(sizeof(kFlowNames) / sizeof(kFlowNames[0]));
constexpr int kBaudCount = int(sizeof(kBaudRates) / sizeof(kBaudRates[0]));

const platform::DialogItemTemplate kItems[] = {
    {ControlKind::kButton, platform::IDC_STATIC, "Modem / Serial", 7, 7, 150, 104, kGroup},
    {ControlKind::kStatic, platform::IDC_STATIC, "Port:", 14, 21, 55, 8},
    {ControlKind::kComboBox, kOptComPortId, "", 72, 19, 78, 100, kCombo},
    {ControlKind::kStatic, platform::IDC_STATIC, "Baud Rate:", 14, 37, 55, 8},
    {ControlKind::kComboBox, kOptBaudId, "", 72, 35, 78, 100, kCombo},
    {ControlKind::kStatic, platform::IDC_STATIC, "Flow Control:", 14, 53, 55, 8},
    {ControlKind::kComboBox, kOptFlowId, "", 72, 51, 78, 60, kCombo},
    {ControlKind::kStatic, platform::IDC_STATIC, "Dial Command:", 14, 69, 55, 8},
    {ControlKind::kEdit, kOptDialId, "", 72, 67, 78, 12, kEdit},
    {ControlKind::kStatic, platform::IDC_STATIC, "Answer Command:", 14, 85, 55, 8},
    {ControlKind::kEdit, kOptAnswerId, "", 72, 83, 78, 12, kEdit},
    {ControlKind::kButton, platform::IDC_STATIC, "TCP Port", 164, 7, 120, 30, kGroup},
    {ControlKind::kStatic, platform::IDC_STATIC, "Listen Port:", 171, 21, 50, 8},
    {ControlKind::kEdit, kOptListenPortId, "", 224, 19, 52, 12, kEdit | platform::ES_NUMBER},
    {ControlKind::kStatic, platform::IDC_STATIC, "IPX Socket", 171, 46, 50, 8},
    {ControlKind::kEdit, kOptIpxSocketId, "", 224, 44, 52, 12, kEdit | platform::ES_NUMBER},
    {ControlKind::kStatic, platform::IDC_STATIC, "UDP Port", 171, 62, 50, 8},
    {ControlKind::kEdit, kOptUdpPortId, "", 224, 60, 52, 12, kEdit | platform::ES_NUMBER},
    {ControlKind::kStatic, platform::IDC_STATIC, "KEP Master Server", 7, 120, 80, 8},
    {ControlKind::kEdit, kOptMasterId, "", 90, 118, 194, 12, kEdit},
    {ControlKind::kStatic, platform::IDC_STATIC, "(address:port)", 90, 132, 100, 8},
    {ControlKind::kButton, kOptRestoreId, "Restore Default Settings", 7, 148, 100, 14, kPush},
    {ControlKind::kButton, kOptProxyId, "Proxy Settings", 112, 148, 70, 14, kPush},
    {ControlKind::kButton, platform::IDOK, "OK", 7, 168, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 62, 168, 50, 14, kPush},
    {ControlKind::kButton, kOptHelpId, "Help", 117, 168, 50, 14, kPush},
};

const platform::DialogTemplate kTemplate{kNetOptionsDialogId,
                                         "Network Options",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                             platform::DS_MODALFRAME | platform::DS_CENTER,
                                         0,
                                         0,
                                         291,
                                         189,
                                         kItems};

}  // namespace

// Depends on kBaudRates being in ascending order. For example, 9600 gives index 2, 10000 gives
// index 3 (14400), and 57600 is above every entry and gives the last index, 6.
int BaudIndexFor(std::int32_t rate) {
    for (int i = 0; i < kBaudCount; ++i)
        if (kBaudRates[i] >= rate) return i;
    return kBaudCount - 1;
}

CNetOptionsDlg::CNetOptionsDlg(platform::Window* parent) : platform::Dialog(kTemplate, parent) {}

const platform::MessageMap& CNetOptionsDlg::GetMessageMap() const {
    static const platform::MessageMap map{
        &platform::Dialog::GetMessageMap(),
        {platform::OnCommand(kOptRestoreId, &CNetOptionsDlg::OnRestoreDefaults),
         platform::OnCommand(kOptProxyId, &CNetOptionsDlg::OnProxySettings),
         platform::OnCommand(kOptHelpId, &CNetOptionsDlg::OnHelp)}};
    return map;
}

void CNetOptionsDlg::SelectCombo(int id, int index) {
    if (auto* combo = Item<platform::ComboBox>(id)) combo->SetCurSel(index);
}

// Gives -1 when the control is missing or nothing is selected; OnOK replaces that with a default
// before using it as an index.
int CNetOptionsDlg::ComboIndex(int id) const {
    auto* combo = Item<platform::ComboBox>(id);
    return combo ? combo->GetCurSel() : -1;
}

bool CNetOptionsDlg::OnInitDialog() {
    if (auto* ports = Item<platform::ComboBox>(kOptComPortId))
        for (int i = 1; i <= kComPortCount; ++i) {
            // Each port with the device it stands for here, so that a player sees which is which.
            const std::string name = "COM" + std::to_string(i);
            const std::string device = platform::SerialPortDevice(name);
            // A port without a device is still listed, as "none", because leaving it out would
            // shift the later ports away from index = port number - 1.
            ports->AddString(name + " - " + (device.empty() ? std::string("none") : device));
        }
    if (auto* bauds = Item<platform::ComboBox>(kOptBaudId))
        for (std::int32_t rate : kBaudRates) bauds->AddString(std::to_string(rate));
    if (auto* flows = Item<platform::ComboBox>(kOptFlowId))
        for (const char* name : kFlowNames) flows->AddString(name);
    if (auto* edit = Item<platform::Edit>(kOptDialId)) edit->LimitText(kCommandTextMax);
    if (auto* edit = Item<platform::Edit>(kOptAnswerId)) edit->LimitText(kCommandTextMax);
    if (auto* edit = Item<platform::Edit>(kOptMasterId)) edit->LimitText(kMasterTextMax);

    int port = ReadNetSetting("Com Port", kDefaultComPort);
    // The store counts ports from 1 and the list from 0: a stored 3 selects index 2, while 0 or 9
    // is out of range and selects index 1, which is COM2.
    SelectCombo(kOptComPortId, port >= 1 && port <= kComPortCount ? port - 1 : kDefaultComPort - 1);
    // A stored rate that is not in the list is shown as a neighbouring one, and OK then saves the
    // rate shown: 12000 becomes 14400.
    SelectCombo(kOptBaudId, BaudIndexFor(ReadNetSetting("Baud Rate", kStoredDefaultBaud)));
    int flow = ReadNetSetting("Flow Control", kDefaultFlow);
    // A stored value outside 0 to 2 is shown as "NONE".
    SelectCombo(kOptFlowId, flow >= 0 && flow < kFlowCount ? flow : kDefaultFlow);
    SetDlgItemText(kOptDialId, ReadNetSettingText("Dial Command", kDefaultDial));
    SetDlgItemText(kOptAnswerId, ReadNetSettingText("Answer Command", kDefaultAnswer));
    // The final false asks for an unsigned number, matching how OnOK reads the field back.
    SetDlgItemInt(kOptListenPortId, ReadNetSetting("Telnet Port", kDefaultTcpPort), false);
    SetDlgItemInt(kOptIpxSocketId, ReadNetSetting("IPX Port", kDefaultIpxSocket), false);
    SetDlgItemInt(kOptUdpPortId, ReadNetSetting("UDP Port", kDefaultUdpPort), false);
    SetDlgItemText(kOptMasterId, ReadNetSettingText(kKepMasterServerKey, ""));
    return platform::Dialog::OnInitDialog();
}

// Touches the controls and not the store, so leaving with Cancel keeps the saved values. The proxy
// settings have their own dialog and are not reset here.
void CNetOptionsDlg::OnRestoreDefaults() {
    SelectCombo(kOptComPortId, kDefaultComPort - 1);
    SelectCombo(kOptBaudId, BaudIndexFor(kRestoreBaud));
    SelectCombo(kOptFlowId, kDefaultFlow);
    SetDlgItemText(kOptDialId, kDefaultDial);
    SetDlgItemText(kOptAnswerId, kDefaultAnswer);
    SetDlgItemInt(kOptListenPortId, kDefaultTcpPort, false);
    SetDlgItemInt(kOptIpxSocketId, kDefaultIpxSocket, false);
    SetDlgItemInt(kOptUdpPortId, kDefaultUdpPort, false);
    SetDlgItemText(kOptMasterId, "");
}

void CNetOptionsDlg::OnProxySettings() {
    CProxyDlg proxy(this);
    proxy.DoModal();
}

void CNetOptionsDlg::OnHelp() {
    ShowLibraryHelp(kHelpContextOptions);
}

void CNetOptionsDlg::OnOK() {
    bool ok = false;
    int listenPort = GetDlgItemInt(kOptListenPortId, &ok, false);
    // The ok flag is needed besides the range test, because 0 is an accepted port and so cannot
    // signal text that is not a number.
    if (!ok || listenPort < 0 || listenPort > kListenPortMax) {
        platform::MessageBox(this, "The listen port must be a number from 0 to 65535.", "Network Options",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        // Puts the player back in the rejected field; returning without the base OnOK keeps the
        // dialog open with the other edits intact.
        if (platform::Window* field = GetDlgItem(kOptListenPortId)) GotoDlgCtrl(field);
        return;
    }
    int port = ComboIndex(kOptComPortId);
    int baud = ComboIndex(kOptBaudId);
    int flow = ComboIndex(kOptFlowId);
    // Turns the index back into a port number: index 2 is stored as 3, and no selection (-1) as 2,
    // the default port.
    WriteNetSetting("Com Port", (port < 0 ? kDefaultComPort - 1 : port) + 1);
    // The rate itself is stored, not its index, so the list can grow without changing saved
    // values. The -1 case must be replaced before the array is indexed; it gives 9600.
    WriteNetSetting("Baud Rate", kBaudRates[baud < 0 ? BaudIndexFor(kStoredDefaultBaud) : baud]);
    WriteNetSetting("Flow Control", flow < 0 ? kDefaultFlow : flow);
    WriteNetSettingText("Dial Command", GetDlgItemText(kOptDialId));
    WriteNetSettingText("Answer Command", GetDlgItemText(kOptAnswerId));
    WriteNetSetting("Telnet Port", listenPort);
    WriteNetSetting("IPX Port", GetDlgItemInt(kOptIpxSocketId, nullptr, false));
    WriteNetSetting("UDP Port", GetDlgItemInt(kOptUdpPortId, nullptr, false));
    WriteNetSettingText(kKepMasterServerKey, GetDlgItemText(kOptMasterId));
    // Comes last because the base class ends the dialog, and the controls have to be read before
    // that.
    platform::Dialog::OnOK();
}

}  // namespace qfnet
