// The server's dialog template and string table.
#include "kep_resources.h"

#include "platform/controls.h"

namespace kep {

namespace {
using namespace platform;

// WS_TABSTOP puts a control in the Tab order, which follows the order of the items in each table.
// Moving an entry therefore changes how the keyboard walks through the dialog.
constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
// Report view is what gives a list its columns. LVS_SINGLESEL lets the main window take the first
// selected row as the only one, and LVS_SHOWSELALWAYS keeps that row marked while the focus is on
// another control.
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

// ES_WANTRETURN makes Enter start a new line in the text. Without it the key would press the
// dialog's default button in the middle of a message.
constexpr std::uint32_t kMultiEdit =
    kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
// An auto check box flips its own mark when clicked, so a handler only has to read the state and
// must not toggle it.
constexpr std::uint32_t kCheck = kTab | BS_AUTOCHECKBOX;

// The banner area at the top holds the title and the usage graphs; the list fills the rest.
constexpr DialogItemTemplate kLogItems[] = {
    {ControlKind::kButton, kIdcAutoScroll, "Auto-Scroll", 250, 4, 60, 10, kCheck},
    {ControlKind::kListBox, kIdcLogList, "", 0, 50, 320, 150,
     kTab | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT},
};

// Read-only still lets the administrator select and copy text. The box ends at 298 by 178 in a
// dialog of 300 by 180, which leaves a margin of two units on each side.
constexpr DialogItemTemplate kCommentsItems[] = {
    {ControlKind::kEdit, kIdcCommentsText, "", 2, 2, 296, 176, kMultiEdit | ES_READONLY},
};

// Send Msg is the default button, but Enter reaches it only while the focus is outside the message
// text. IDCANCEL is also what Escape sends, so both ways out share one command.
constexpr DialogItemTemplate kSendMessageItems[] = {
    {ControlKind::kEdit, kIdcMessageText, "", 4, 4, 232, 40, kMultiEdit},
    {ControlKind::kButton, kIdcCopyToAll, "Copy this message to all players.", 4, 48, 150, 10, kCheck},
    {ControlKind::kButton, kIdcSendMsg, "Send Msg", 126, 62, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 186, 62, 50, 14, kTab},
};

// Labels stand just before the edit they name, and as plain statics they are no tab stops. There
// is no Cancel button here; OK is the one button that closes the dialog by its standard id.
constexpr DialogItemTemplate kBanIpItems[] = {
    {ControlKind::kListView, kIdcMutedList, "", 4, 4, 352, 100, kList},
    {ControlKind::kStatic, IDC_STATIC, "IP:", 4, 110, 14, 8},
    {ControlKind::kEdit, kIdcIpEdit, "", 20, 108, 70, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, IDC_STATIC, "Reason:", 96, 110, 32, 8},
    {ControlKind::kEdit, kIdcReason, "", 130, 108, 226, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcAddIp, "Add IP To List", 4, 124, 70, 14, kTab},
    {ControlKind::kButton, kIdcRemoveIp, "Remove IP From List", 80, 124, 92, 14, kTab},
    {ControlKind::kButton, kIdcAutoBanish, "Auto Banish on Hack", 4, 144, 90, 10, kCheck},
    {ControlKind::kButton, kIdcDupeOk, "Allow Duplicate IP addrs", 100, 144, 112, 10, kCheck},
    {ControlKind::kButton, kIdcBanishDupes, "Banish DUPED IPs", 216, 144, 84, 10, kCheck},
    {ControlKind::kButton, kIdcDiscIdle, "Disconnect Idle Clients", 4, 158, 100, 10, kCheck},
    {ControlKind::kButton, kIdcVariables, "Allow Server Variables", 110, 158, 104, 10, kCheck},
    {ControlKind::kButton, IDOK, "OK", 306, 156, 50, 14, kTab | BS_DEFPUSHBUTTON},
};

// The three large boxes accept several lines. ES_PASSWORD only masks the characters on the screen;
// the control's text is still the plain password when code reads it.
constexpr DialogItemTemplate kMessagesItems[] = {
    {ControlKind::kStatic, IDC_STATIC, "Message Of The Day - sent to all new connections", 4, 4, 250, 8},
    {ControlKind::kEdit, kIdcMotd, "", 4, 14, 292, 36, kMultiEdit},
    {ControlKind::kStatic, IDC_STATIC, "Message sent to 'banished' serial numbers if they come back", 4, 54,
     250, 8},
    {ControlKind::kEdit, kIdcBanished, "", 4, 64, 292, 36, kMultiEdit},
    {ControlKind::kStatic, IDC_STATIC, "Server Rules (use a comma between each rule)", 4, 104, 250, 8},
    {ControlKind::kEdit, kIdcRules, "", 4, 114, 292, 36, kMultiEdit},
    {ControlKind::kButton, kIdcPasswordRequired, "Password Required:", 4, 156, 92, 10, kCheck},
    {ControlKind::kEdit, kIdcPassword, "", 100, 154, 100, 12, kTab | ES_AUTOHSCROLL | ES_PASSWORD,
     WS_EX_CLIENTEDGE},
    {ControlKind::kButton, IDOK, "OK", 192, 172, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 246, 172, 50, 14, kTab},
};

// The prompt starts out empty and has SS_NOPREFIX, so an ampersand in its text is shown as it is
// and does not underline the next letter. kIdcReason is used in the Ban IP dialog too, which works
// because an id has to be unique only within its own dialog. LBS_NOTIFY makes the list report
// selections and double clicks to the dialog.
constexpr DialogItemTemplate kBanishSerialItems[] = {
    {ControlKind::kStatic, kIdcBanishPrompt, "", 4, 4, 232, 8, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kEdit, kIdcSerialEdit, "", 4, 16, 100, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, IDC_STATIC, "Optional : Reason for ban (sent to player)", 4, 32, 232, 8},
    {ControlKind::kEdit, kIdcReason, "", 4, 42, 232, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kListBox, kIdcDurations, "", 4, 58, 120, 46, kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {ControlKind::kButton, IDOK, "OK", 130, 90, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 186, 90, 50, 14, kTab},
};

// The Forgive button starts disabled, so it cannot be pressed until code enables it.
constexpr DialogItemTemplate kSernumItems[] = {
    {ControlKind::kListView, kIdcSerialList, "", 4, 4, 352, 120, kList},
    {ControlKind::kButton, kIdcForgive, "Forgive Selected Serial Number", 4, 130, 132, 14,
     kTab | WS_DISABLED},
    {ControlKind::kButton, IDOK, "OK", 306, 130, 50, 14, kTab | BS_DEFPUSHBUTTON},
};

// WS_THICKFRAME makes these windows resizable. WS_VISIBLE is absent; the main window brings them
// up with ShowWindow when they are asked for.
constexpr std::uint32_t kToolWindow = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// Each entry gives id, caption, style, position, size and items, and a dialog is found by its id,
// so the order of entries is free. Sizes must leave room for the items: in the main window the
// client list ends at 110 + 70 = 180, the server list runs from 184 to 256, and four units remain
// of the 260. Dialogs with DS_MODALFRAME have a fixed size, so their items need no layout code.
constexpr DialogTemplate kDialogs[] = {
    {kMainDialogId, "KEP - Quill Fen Game Keper",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 20, 20, 400, 260,
     kMainItems},
    {kLogDialogId, "About KEP", kToolWindow, 30, 30, 320, 200, kLogItems},
    {kCommentsDialogId, "Player Comments", kToolWindow, 40, 40, 300, 180, kCommentsItems},
    {kSendMessageDialogId, "Send KEP Admin Message", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 40,
     40, 240, 80, kSendMessageItems},
    {kBanIpDialogId, "Banned IP Addresses", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20, 360,
     174, kBanIpItems},
    {kMessagesDialogId, "System Messages", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20, 300,
     190, kMessagesItems},
    {kBanishSerialDialogId, "Banish This Serial Number (or cancel request)",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 40, 40, 240, 108, kBanishSerialItems},
    {kSernumDialogId, "Banished Serial Numbers", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20,
     360, 148, kSernumItems},
};

// The ampersand makes A the entry's access key in the system menu. The main window loads the text
// by id and falls back to an empty string when it is not found.
constexpr StringResource kStrings[] = {
    {kStringAboutKep, "&About Kep..."},
};

// Ties the tables together under one name. They are constants with static storage, so references
// to them hold for the whole run. The empty braces leave the module's remaining members empty.
constexpr ResourceModule kModule{kResourceModuleName, kDialogs, kStrings, {}, {}, {}, {}};
}  // namespace

// Gives access to the tables without registering them; a caller that needs dialogs or strings
// found by id wants RegisterKepResources.
const platform::ResourceModule& KepResources() {
    return kModule;
}

// Called when the main window is constructed and again when its menu text is loaded, so
// registering the same module more than once has to stay harmless.
const platform::ResourceModule& RegisterKepResources() {
    platform::RegisterResourceModule(kModule);
    return kModule;
}

}  // namespace kep
