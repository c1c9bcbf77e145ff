/*
 * Loads the stored proxy settings into the dialog's controls when it opens and writes them back on
 * OK. The message map handles one command here, the click on the Use Proxy box, and passes other
 * messages on to the base dialog. Opening and clicking both end in EnableFields, which reads the
 * box itself, so the address and port fields follow what is on screen and not what is stored. The
 * single write to the settings is in OnOK.
 */
#include "dialogs/proxy_dialog.h"

#include "platform/controls_common.h"
#include "qfnet_exports.h"

namespace qfnet {

namespace {

using platform::ControlKind;
constexpr std::uint32_t kCheck = platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_AUTOCHECKBOX;
constexpr std::uint32_t kEdit =
    platform::WS_VISIBLE | platform::WS_TABSTOP | platform::WS_BORDER | platform::ES_AUTOHSCROLL;

const platform::DialogItemTemplate kItems[] = {
    {ControlKind::kButton, kProxyUseId, "Use Proxy Server:", 7, 7, 120, 10, kCheck},
    {ControlKind::kStatic, platform::IDC_STATIC, "Proxy Server IP Address:", 17, 22, 100, 8},
    {ControlKind::kEdit, kProxyIpId, "", 120, 20, 100, 12, kEdit},
    {ControlKind::kStatic, platform::IDC_STATIC, "Proxy Server Port", 17, 38, 100, 8},
    {ControlKind::kEdit, kProxyPortId, "", 120, 36, 40, 12, kEdit | platform::ES_NUMBER},
    {ControlKind::kButton, kProxyRouterId,
     "I am behind a router/gateway and my PC doesn't know the real IP, so please let KEP tell it what to "
     "use when playing on-line.",
     7, 56, 220, 26, kCheck | platform::BS_MULTILINE},
    {ControlKind::kButton, platform::IDOK, "OK", 120, 88, 50, 14,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 177, 88, 50, 14,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_PUSHBUTTON},
};

const platform::DialogTemplate kTemplate{kProxyDialogId,
                                         "Proxy Settings",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                             platform::DS_MODALFRAME | platform::DS_CENTER,
                                         0,
                                         0,
                                         234,
                                         109,
                                         kItems};

}  // namespace

CProxyDlg::CProxyDlg(platform::Window* parent) : platform::Dialog(kTemplate, parent) {}

const platform::MessageMap& CProxyDlg::GetMessageMap() const {
    // Built once, on the first call; it holds the address of the base map, which is where messages
    // without an entry here are looked up.
    static const platform::MessageMap map{&platform::Dialog::GetMessageMap(),
                                          {platform::OnCommand(kProxyUseId, &CProxyDlg::OnUseProxy)}};
    return map;
}

bool CProxyDlg::OnInitDialog() {
    ProxySettings s = ReadProxySettings();
    CheckDlgButton(kProxyUseId, s.useProxy ? 1 : 0);
    SetDlgItemText(kProxyIpId, s.ip);
    SetDlgItemInt(kProxyPortId, s.port, false);
    CheckDlgButton(kProxyRouterId, s.behindRouter ? 1 : 0);
    // Has to come after the Use Proxy box is set, because it takes its state from that box.
    EnableFields();
    return platform::Dialog::OnInitDialog();
}

void CProxyDlg::OnUseProxy() {
    EnableFields();
}

// Greys the address and port but leaves their contents alone, so OnOK still reads them and an
// address survives switching the proxy off.
void CProxyDlg::EnableFields() {
    bool on = IsDlgButtonChecked(kProxyUseId) != 0;
    if (platform::Window* ip = GetDlgItem(kProxyIpId)) ip->EnableWindow(on);
    if (platform::Window* port = GetDlgItem(kProxyPortId)) port->EnableWindow(on);
}

void CProxyDlg::OnOK() {
    ProxySettings s;
    s.useProxy = IsDlgButtonChecked(kProxyUseId) != 0;
    // Text longer than kProxyIpMax is cut; a shorter or empty one passes unchanged.
    s.ip = GetDlgItemText(kProxyIpId).substr(0, kProxyIpMax);
    // The null argument asks for no success flag, so a failed conversion is not told apart from a
    // number here.
    s.port = GetDlgItemInt(kProxyPortId, nullptr, false);
    s.behindRouter = IsDlgButtonChecked(kProxyRouterId) != 0;
    // The controls are read and the settings stored before the base class ends the dialog.
    WriteProxySettings(s);
    platform::Dialog::OnOK();
}

}  // namespace qfnet
