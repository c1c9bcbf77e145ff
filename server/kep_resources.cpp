// The server's dialog template and string table.
#include "kep_resources.h"

#include "platform/controls.h"

namespace kep {

namespace {
using namespace platform;

constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
constexpr std::uint32_t kList = kTab | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL;

// Dialog units; the window is resizable and OnSize lays the lists out again.
constexpr DialogItemTemplate kMainItems[] = {
    {ControlKind::kButton, kIdcPublic, "Register as a public server", 4, 4, 124, 10, kTab | BS_AUTOCHECKBOX},
    {ControlKind::kButton, kIdcBangBang, "!!", 132, 4, 20, 10, kTab | BS_AUTOCHECKBOX},
    {ControlKind::kStatic, IDC_STATIC, "Port:", 156, 5, 18, 8},
    {ControlKind::kEdit, kIdcPort, "", 176, 3, 36, 12, kTab | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcAcceptCalls, "Accept Calls", 216, 2, 56, 14, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, kIdcMaster, "master", 276, 2, 30, 14, WS_DISABLED},
    {ControlKind::kEdit, kIdcServerName, "", 4, 20, 240, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, kIdcUptime, "0:00:00", 340, 22, 56, 8, WS_VISIBLE | SS_RIGHT},
    {ControlKind::kStatic, kIdcStatus, "Current Status", 4, 36, 330, 8, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kStatic, kIdcStatistics, "No Calls Yet", 4, 48, 120, 58, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kButton, kIdcMsgOptions, "Msg Options", 130, 48, 56, 14, kTab},
    {ControlKind::kButton, kIdcSernum, "Sernum", 190, 48, 50, 14, kTab},
    {ControlKind::kButton, kIdcUserComments, "User Comments", 244, 48, 66, 14, kTab},
    {ControlKind::kButton, kIdcBanIp, "Ban IP", 314, 48, 50, 14, kTab},
    {ControlKind::kListView, kIdcClientList, "", 4, 110, 392, 70, kList},
    {ControlKind::kListView, kIdcServerList, "", 4, 184, 392, 72, kList},
};

constexpr DialogTemplate kDialogs[] = {
    {kMainDialogId, "KEP - Quill Fen Game Keper",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 20, 20, 400, 260,
     kMainItems},
};

constexpr StringResource kStrings[] = {
    {kStringAboutKep, "&About Kep..."},
};

constexpr ResourceModule kModule{kResourceModuleName, kDialogs, kStrings, {}, {}, {}, {}};
}  // namespace

const platform::ResourceModule& KepResources() {
    return kModule;
}

const platform::ResourceModule& RegisterKepResources() {
    platform::RegisterResourceModule(kModule);
    return kModule;
}

}  // namespace kep
