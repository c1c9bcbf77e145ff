/*
 * Puts a window in front of a KepServer core: messages, clicks and list commands become calls on
 * server_, and what the core then holds is copied back into the controls. OnInitDialog hooks the
 * log and comment windows to the core, initialises it, and only then fills the controls from it
 * and starts the timer. Many handlers end in Refresh, which returns at once unless the core
 * reports a change. WindowProc re-arms the timer after the messages it passes to the base class,
 * so the wait follows the core's next duty. OnCancel takes things down in a fixed order: timer,
 * core, callbacks, window.
 */
#include "kep_main_dlg.h"

#include <algorithm>
#include <cstdio>

#include "admin_dialogs.h"
#include "kep_resources.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/message_loop.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/system_menu.h"

namespace kep {

namespace {
using namespace platform;

constexpr int kMinTrackWidth = 256;
constexpr int kMinTrackHeight = 200;
// LayOut leaves the controls where they are at this client width or less, which covers a minimised
// window with its empty client area.
constexpr int kLayoutMinWidth = 100;
constexpr int kGap = 4;
// The largest 16-bit port number. The port box can hold more digits than that, so the range is
// checked before the core is asked to listen.
constexpr int kMaxPort = 65535;

// The place of an entry in its table is the column index, so the order of a table matters as much
// as its contents.
struct ColumnSpec {
    const char* heading;
    int width;
};
// Must stay in the order of the ClientColumn enum, because FillClientList writes its cells by
// those numbers. The last column is very wide so that long info text is not cut off.
constexpr ColumnSpec kClientColumns[] = {
    {"Player IP:port", 120},
    {"SerNum", 70},
    {"Age", 70},
    {"Bio Alias", 70},
    {"Time", 70},
    {"In", 70},
    {"Out", 70},
    {"Info", 1000},
};
// Must match the order and number of the texts array in FillServerList, which is written by plain
// index.
constexpr ColumnSpec kServerColumns[] = {
    {"KEP Server IP:port", 120}, {"Since", 70}, {"#Players", 55}, {"GameID", 55}, {"Version", 55},
    {"Settings", 1000},
};
// A serial text of four characters, such as "1234", does not reach the banish dialog; five
// characters do.
constexpr std::size_t kMinSerialTextLength = 5;
// The exit status of a server that closed because its version is no longer supported.
constexpr int kExitMustUpgrade = 3;
constexpr const char kDisconnectQuestion[] =
    "Let's get this straight... you want me to DISCONNECT this player.\r\nThis will interrupt whatever they "
    "are doing...\r\n\r\nAre you sure?";
constexpr const char kDisconnectCaption[] = "Dump this user?";
constexpr const char kBanishIpQuestion[] =
    "This command will add this user's IP ADDRESS to the muted IP address\r\nlist, which will prevent future "
    "logons from this address.\r\n\r\nAre you sure?";
constexpr const char kBanishIpCaption[] = "Dump this IP ADDRESS?";
constexpr const char kBanishSerialQuestion[] =
    "This command will add this user's SERIAL NUMBER to the banished player\r\nlist, which will prevent "
    "future logons from their computer.\r\n\r\nAre you sure?";
constexpr const char kBanishSerialCaption[] = "Dump this SERIAL NUMBER?";

// Sent before the close question is asked, so players may read it while the administrator is still
// deciding; kChangedMind follows only when the answer is not Yes.
constexpr const char kTakingDown[] = "The admin is taking this server down...";
constexpr const char kChangedMind[] = "The admin changed his or her mind! (yay!)...";
constexpr const char kCloseQuestion[] =
    "You are about to shut down your KEP game server! \r\nThis will affect anyone who is still connected "
    "to it.\r\n\r\nAre you sure you want to do this?";
constexpr const char kCloseCaption[] = "Are you CRAZY?";
// Broken over lines for a message box. ReportListenFailure carries the same wording on one line,
// so a change here belongs there too.
constexpr const char kListenFailure[] =
    "Unable to create listen socket.  Are you sure you don't\r\nalready have something listening at that "
    "port?";
constexpr const char kListenFailureCaption[] = "Check Port Number";

constexpr int kImageSize = 16;
// Pixels of this colour come out transparent in the image list, so neither picture may use it for
// its own drawing.
constexpr Colour kImageMask = 0x808000;
constexpr int kImageMuted = 1;

// Two 16-pixel pictures on the mask colour: a green light for a listed server, a red bar for a
// muted one.
Surface ServerImageStrip() {
    // Two images wide, so that adding the strip to a list of 16-pixel images yields index 0 for
    // the left picture and index 1 for the right.
    Surface strip(kImageSize * 2, kImageSize, Surface::Format::kRgb32);
    DeviceContext dc(strip);
    dc.FillRect(Rect{0, 0, kImageSize * 2, kImageSize}, Brush::Solid(kImageMask));
    dc.SelectPen(Pen{PenStyle::kSolid, 1, Rgb(0, 0, 0)});
    dc.SelectBrush(Brush::Solid(Rgb(0, 192, 0)));
    dc.Ellipse(Rect{3, 3, 13, 13});
    dc.SelectBrush(Brush::Solid(Rgb(224, 0, 0)));
    // The second picture starts at x = 16, so the bar runs from 18 up to 30 and leaves two pixels
    // free on each side of its cell.
    dc.Rectangle(Rect{kImageSize + 2, 6, kImageSize + 14, 10});
    return strip;
}

// N is deduced from the table itself, so the loop cannot disagree with the number of columns
// declared.
template <std::size_t N>
void AddColumns(ListView* list, const ColumnSpec (&columns)[N]) {
    if (!list) return;
    for (std::size_t i = 0; i < N; ++i)
        list->InsertColumn(int(i), columns[i].heading, LVCFMT_LEFT, columns[i].width);
}

// Hours are not folded into days: 3,725,000 ms is 3725 s and gives "1:02:05", while 100 hours
// gives "100:00:00".
std::string SinceText(std::uint32_t ms) {
    std::uint32_t s = ms / 1000;
    return Format("%u:%02u:%02u", s / 3600, (s / 60) % 60, s % 60);
}

// Row data is the slot or entry number plus one, so that 0 never names a row.
std::uintptr_t RowData(int index) {
    // Slot 0 is stored as 1. SelectedSlot and OnBanishServer take the one off again.
    return std::uintptr_t(index) + 1;
}

// Keeps the list's row of data in step: made when wanted and missing, removed when not wanted.
int SyncRow(ListView& list, std::uintptr_t data, bool wanted) {
    // Looked up by data and not by a remembered row number, because deleting a row moves those
    // below it up.
    int row = list.FindItemByData(data);
    if (!wanted) {
        if (row >= 0) list.DeleteItem(row);
        return -1;
    }
    if (row < 0) {
        // New rows go to the end, so the list shows order of appearance, not slot order. The data
        // must be set straight away, since the next lookup finds the row only through it.
        row = list.InsertItem(list.GetItemCount(), "");
        list.SetItemData(row, data);
    }
    return row;
}

// Comparing first spares the control a write, and the repaint that goes with it, for a cell that
// has not changed.
void SetText(ListView& list, int row, int column, const std::string& text) {
    if (list.GetItemText(row, column) != text) list.SetItemText(row, column, text);
}
}  // namespace

// The resources are registered while the base class arguments are evaluated, so the dialog
// template is known before the Dialog constructor runs.
CKepMainDlg::CKepMainDlg(KepServer& server, int storedListenPort)
    : Dialog(kMainDialogId, nullptr, &RegisterKepResources()),
      server_(server),
      storedListenPort_(storedListenPort) {}

CKepMainDlg::~CKepMainDlg() {
    // The core outlives its windows: it must not reach them once they are gone.
    server_.Log().SetWindowSink({});
    // Both callbacks hold raw pointers to windows owned by log_ and comments_, and those members
    // are destroyed right after this body.
    server_.onComment = {};
    // serverImages_ is a member and dies before the Dialog base class, so the list has to let go
    // of it first.
    if (ListView* list = ServerList()) list->SetImageList(nullptr, LVSIL_SMALL);
}

const platform::MessageMap& CKepMainDlg::GetMessageMap() const {
    // Built once, on the first call. The pointer to the base map lets messages with no entry here
    // fall through to Dialog. The command range needs the pop-up menu numbers to stay contiguous;
    // OnClientCommand sorts them out.
    static const MessageMap map{
        &Dialog::GetMessageMap(),
        {
            OnMessage(WM_TIMER, &CKepMainDlg::OnTimer),
            OnMessage(WM_SIZE, &CKepMainDlg::OnSize),
            OnMessage(WM_GETMINMAXINFO, &CKepMainDlg::OnGetMinMaxInfo),
            OnMessage(kMsgClientAccept, &CKepMainDlg::OnAccept),
            OnMessage(kMsgClientClosed, &CKepMainDlg::OnClosed),
            OnMessage(kMsgClientLine, &CKepMainDlg::OnLine),
            OnMessage(kMsgFlushOutput, &CKepMainDlg::OnFlush),
            OnMessage(kMsgShowChanges, &CKepMainDlg::Refresh),
            OnMessage(kMsgSettingsFetched, &CKepMainDlg::OnSettingsFetched),
            OnMessage(kMsgPostedLogLine, &CKepMainDlg::OnPostedLogLine),
            OnCommand(kIdcAcceptCalls, &CKepMainDlg::OnAcceptCalls),
            OnCommand(kIdcPublic, &CKepMainDlg::OnPublic),
            OnControl(EN_CHANGE, kIdcServerName, &CKepMainDlg::OnServerNameEdited),
            OnCommand(kIdcMaster, &CKepMainDlg::OnMaster),
            OnCommand(kIdcBangBang, &CKepMainDlg::OnBangBang),
            OnCommand(kIdcMsgOptions, &CKepMainDlg::OnMsgOptions),
            OnCommand(kIdcBanIp, &CKepMainDlg::OnBanIp),
            OnCommand(kIdcSernum, &CKepMainDlg::OnSernum),
            OnCommand(kIdcUserComments, &CKepMainDlg::OnUserComments),
            OnNotify(NM_RCLICK, kIdcClientList, &CKepMainDlg::OnClientRightClick),
            OnNotify(NM_RCLICK, kIdcServerList, &CKepMainDlg::OnServerRightClick),
            OnCommandRange(kIdmSendMessage, kIdmBanishSerial, &CKepMainDlg::OnClientCommand),
        }};
    return map;
}

ListView* CKepMainDlg::Clients() const {
    // Looked up afresh on each call. The result can be null, so callers test it before use.
    return Item<ListView>(kIdcClientList);
}

ListView* CKepMainDlg::ServerList() const {
    return Item<ListView>(kIdcServerList);
}

bool CKepMainDlg::OnInitDialog() {
    // The core has the window handle before Initialise runs further down.
    server_.SetWindow(Handle());
    Menu& systemMenu = GetSystemMenu(*this);
    systemMenu.AppendMenu(MF_SEPARATOR);
    systemMenu.AppendMenu(MF_STRING, kIdmAboutKep,
                          LoadStringResource(kStringAboutKep, &RegisterKepResources()).value_or(""));
    // Both windows exist before the first log line and the first comment.
    log_ = std::make_unique<CLogDlg>(server_, this);
    comments_ = std::make_unique<CPlayerCommentsDlg>(this);
    if (log_->CreateModeless(this)) {
        CLogDlg* window = log_.get();
        // The sink is set only when the window was really created. It captures a bare pointer,
        // which is why OnCancel and the destructor both clear it.
        server_.Log().SetWindowSink([window](const std::string& line) { window->AddLine(line); });
    }
    if (comments_->CreateModeless(this)) {
        CPlayerCommentsDlg* window = comments_.get();
        server_.onComment = [window](const std::string& text) { window->Append(text); };
    }
    // Comes after the sinks, so that whatever it logs reaches the log window, and before the lines
    // below, which read the port, the flags, the role and the name from the core.
    server_.Initialise(storedListenPort_);
    AddColumns(Clients(), kClientColumns);
    AddColumns(ServerList(), kServerColumns);
    for (ListView* list : {Clients(), ServerList()})
        if (list) list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    CheckDlgButton(kIdcBangBang, server_.BangBang() ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(kIdcPort, server_.ListenPort());
    serverImages_.Create(kImageSize, kImageSize, kImageMask);
    serverImages_.Add(ServerImageStrip());
    if (ListView* list = ServerList()) {
        list->SetImageList(&serverImages_, LVSIL_SMALL);
        // Outside the master role the server list stays hidden, Refresh does not fill it, and
        // LayOut gives its space to the client list.
        if (!server_.MasterRole()) list->ShowWindow(SW_HIDE);
    }
    CheckDlgButton(kIdcPublic, server_.Config().publicFlag ? BST_CHECKED : BST_UNCHECKED);
    if (auto* name = Item<Edit>(kIdcServerName)) {
        name->LimitText(kServerNameMax);
        // A change notice raised by this finds the box equal to the core's name, so
        // OnServerNameEdited returns without saving anything.
        name->SetWindowText(server_.Config().serverName);
    }
    // Must be set before ArmTimer, which does nothing while it is false. Until this point
    // WindowProc does not start the timer either.
    timerRunning_ = true;
    ArmTimer();
    LayOut();
    Refresh();
    return true;
}

void CKepMainDlg::ArmTimer() {
    if (!timerRunning_) return;
    // kTimerPeriodMs is the floor: a duty that is already due still waits that long, so the timer
    // cannot spin.
    const std::uint32_t wait = std::max(server_.MsUntilNextDuty(), kTimerPeriodMs);
    const std::uint32_t due = clock::TickCount() + wait;
    // The signed difference keeps the comparison right when the tick count wraps. With timerDue_
    // at 0xFFFFFFFB and due at 5 the difference is 10, so the pending timer is the earlier one and
    // stays.
    if (timerArmed_ && std::int32_t(due - timerDue_) >= 0) return;
    // Setting a timer under an id already in use replaces the pending one, so there is one timer
    // at a time.
    SetTimer(kTimerId, wait);
    timerArmed_ = true;
    timerDue_ = due;
}

void CKepMainDlg::OnTimer(std::uintptr_t id) {
    if (id != kTimerId) return;
    // The pending time has been used up. Left armed, it would make ArmTimer take the next duty for
    // one already covered, and the wait would not be set anew.
    timerArmed_ = false;
    server_.OnTimer();
    // The log window draws the usage graphs, so a new sample has to repaint it.
    if (server_.TakeUsageSampled() && log_) log_->Invalidate();
    Refresh();
    if (checkFirstTickListen_) {
        // The first tick has tried /listen's port.
        checkFirstTickListen_ = false;
        if (!server_.Listening()) {
            ReportListenFailure(server_.ListenPort());
            // Ends the message loop with the failure status; nobody is there to choose another
            // port.
            PostQuitMessage(kListenFailedExitCode);
        }
    }
}

std::intptr_t CKepMainDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Answered here without going on to the base class. The menu entry, F1 and the right-click
    // menu all arrive through this branch.
    if (message == WM_SYSCOMMAND && int(wParam) == kIdmAboutKep) {
        if (log_) log_->ShowWindow(SW_SHOW);
        return 0;
    }
    if (message == WM_RBUTTONUP) {
        // On a desktop the caption is the window manager's, and its menu is not ours: a right
        // click on the window itself opens the entries added to the caption's menu.
        if (Menu* found = FindSystemMenu(Handle())) {
            Menu menu = *found;
            // The mouse position is in client coordinates and can be negative, hence the signed
            // halves; a pop-up menu is placed in screen coordinates.
            const Point at = ClientToScreen(Point{LowSigned(lParam), HighSigned(lParam)});
            if (int id = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at, this))
                SendMessage(WM_SYSCOMMAND, std::uintptr_t(id));
        }
        return 0;
    }
    // Handling the message may run OnCancel and destroy the window, so the timer state and the
    // window itself are both tested again before re-arming.
    const std::intptr_t result = Dialog::WindowProc(message, wParam, lParam);
    // The timer sleeps until the next duty: one that a message brought nearer gets it sooner.
    if (timerRunning_ && IsWindow()) ArmTimer();
    return result;
}

bool CKepMainDlg::PreTranslateMessage(Message& message) {
    // F1 anywhere in the window shows the log, as "&About Kep..." does.
    if (message.id == WM_KEYDOWN && message.wParam == VK_F1) {
        SendMessage(WM_SYSCOMMAND, std::uintptr_t(kIdmAboutKep));
        // True marks the key as handled, so the control that has the focus does not receive it as
        // well.
        return true;
    }
    return Dialog::PreTranslateMessage(message);
}

void CKepMainDlg::OnPostedLogLine(std::uintptr_t, std::intptr_t) {
    // The message is only a signal and its parameters are ignored; the core supplies the lines
    // itself.
    server_.LogFetchLines();
}

void CKepMainDlg::OnSettingsFetched(std::uintptr_t failed, std::intptr_t) {
    SettingsNotice notice = server_.OnSettingsFetched(failed != 0);
    if (notice.kind != SettingsNotice::kNone) {
        // Without a display nobody can answer a box: the notice goes to the log and standard output.
        if (!IsHeadless())
            MessageBox(this, notice.text, notice.caption, MB_OK | MB_ICONEXCLAMATION);
        else
            server_.Log().LogLine(notice.caption + ": " + notice.text);
    }
    if (notice.kind == SettingsNotice::kMustUpgrade) {
        server_.Log().LogLine("Closing the server: this version of KEP is no longer supported.");
        // Without this OnCancel would ask the close question and could be talked out of closing.
        confirmClose = false;
        PostQuitMessage(kExitMustUpgrade);
        OnCancel();
        // The window is gone after OnCancel, so the Refresh below must not run.
        return;
    }
    Refresh();
}

void CKepMainDlg::OnServerNameEdited() {
    const std::string name = GetDlgItemText(kIdcServerName);
    // Stops here when the text is what the core already holds, as when OnInitDialog fills the box.
    if (name == server_.Config().serverName) return;
    // The setting written next is read back from the core, so the stored name is the one the core
    // kept.
    server_.SetServerName(name);
    // Kept for the next start, a headless one included.
    Settings("Quill Fen", "Kep").WriteString("Settings", kServerNameKey, server_.Config().serverName);
}

void CKepMainDlg::OnMaster() {
    server_.CreateMasterSocket();
}

void CKepMainDlg::OnMsgOptions() {
    CMessagesDlg(server_, this).DoModal();
}

void CKepMainDlg::OnBanIp() {
    CBanIpDlg(server_, this).DoModal();
}

void CKepMainDlg::OnSernum() {
    CSernumDlg(server_, this).DoModal();
}

void CKepMainDlg::OnUserComments() {
    // The window exists from the start and is only shown here, so it already holds comments that
    // came in earlier.
    if (comments_) comments_->ShowWindow(SW_SHOW);
}

int CKepMainDlg::SelectedSlot() const {
    ListView* list = Clients();
    int row = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row < 0) return -1;
    // Undoes RowData: data 3 is slot 2, and data 0 becomes -1, which the range check turns away.
    int slot = int(list->GetItemData(row)) - 1;
    // A row can outlive its client until the next Refresh, so the slot must still be in use to
    // count as selected.
    return slot >= 0 && slot < kSlotCount && server_.Slot(slot).inUse ? slot : -1;
}

void CKepMainDlg::OnClientRightClick(NotifyHeader*, std::intptr_t*) {
    if (SelectedSlot() < 0) return;
    Menu menu;
    menu.AppendMenu(MF_STRING, kIdmSendMessage, "Send Message to This User");
    menu.AppendMenu(MF_STRING, kIdmDisconnect, "Disconnect This User");
    menu.AppendMenu(MF_STRING, kIdmBanishIp, "BANISH This User's IP address");
    menu.AppendMenu(MF_STRING, kIdmBanishSerial, "BANISH This User's Serial Number");
    // TPM_RETURNCMD hands the choice back as the return value instead of sending a command
    // message, so OnClientCommand is called directly. Zero means the menu was dismissed.
    int id = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, GetCursorPos(), this);
    if (id > 0) OnClientCommand(id);
}

void CKepMainDlg::OnClientCommand(int id) {
    // The server list's one command shares the range of numbers.
    if (id == kIdmBanishServer) {
        OnBanishServer();
        return;
    }
    // With no usable selection nothing happens, not even a Refresh. The number found here is used
    // for the whole command.
    const int slot = SelectedSlot();
    if (slot < 0) return;
    switch (id) {
        case kIdmSendMessage:
            CSendMessageDlg(server_, slot, this).DoModal();
            break;
        case kIdmDisconnect:
            if (AskAdministrator(this, kDisconnectQuestion, kDisconnectCaption)) server_.DisconnectSlot(slot);
            break;
        case kIdmBanishIp:
            if (AskAdministrator(this, kBanishIpQuestion, kBanishIpCaption)) server_.BanishSlotAddress(slot);
            break;
        case kIdmBanishSerial: {
            if (!AskAdministrator(this, kBanishSerialQuestion, kBanishSerialCaption)) break;
            // Read only after the question is answered. A text that is too short ends the command
            // without a dialog, though the Refresh at the end still runs.
            std::string serial = server_.Slot(slot).serialText;
            if (serial.size() < kMinSerialTextLength) break;
            CBanishSerialDlg(server_, slot, serial, this).DoModal();
            break;
        }
        default:
            break;
    }
    Refresh();
}

void CKepMainDlg::OnServerRightClick(NotifyHeader*, std::intptr_t*) {
    ListView* list = ServerList();
    if (!list || list->GetNextItem(-1, LVNI_SELECTED) < 0) return;
    Menu menu;
    menu.AppendMenu(MF_STRING, kIdmBanishServer, "BANISH This Server's IP Address");
    if (TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, GetCursorPos(), this) == kIdmBanishServer)
        OnBanishServer();
}

void CKepMainDlg::OnBanishServer() {
    ListView* list = ServerList();
    int row = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row < 0) return;
    server_.ToggleServerMuted(int(list->GetItemData(row)) - 1);
    Refresh();
}

void CKepMainDlg::Refresh() {
    // This test makes Refresh cheap, so handlers can call it without working out whether anything
    // changed.
    if (!server_.TakeChanged()) return;
    SetWindowText(server_.TitleText());
    SetDlgItemText(kIdcStatus, server_.StatusText());
    // An empty text leaves the template's "No Calls Yet" standing until the core has figures to
    // show.
    if (!server_.StatisticsText().empty()) SetDlgItemText(kIdcStatistics, server_.StatisticsText());
    SetDlgItemText(kIdcUptime, server_.UptimeText());
    if (server_.Listening()) {
        // Also when the command line started listening at the first tick.
        for (int id : {kIdcAcceptCalls, kIdcPort})
            if (Window* w = GetDlgItem(id); w && w->IsWindowEnabled()) w->EnableWindow(false);
        // Shows the port really in use, which can differ from the box when the command line chose
        // it.
        if (GetDlgItemInt(kIdcPort) != server_.ListenPort()) SetDlgItemInt(kIdcPort, server_.ListenPort());
    }
    FillClientList();
    if (server_.MasterRole()) FillServerList();
}

void CKepMainDlg::FillClientList() {
    ListView* list = Clients();
    if (!list) return;
    // Walks the slots and not the rows, so that a freed slot gets its row removed by SyncRow.
    for (int i = 0; i < kSlotCount; ++i) {
        const ClientSlot& s = server_.Slot(i);
        int row = SyncRow(*list, RowData(i), s.inUse && s.hasRow);
        if (row < 0) continue;
        SetText(*list, row, kColAddress, s.addressText);
        SetText(*list, row, kColSerNum, s.serialText);
        SetText(*list, row, kColAge, s.rowAge);
        SetText(*list, row, kColAlias, s.rowAlias);
        SetText(*list, row, kColTime, s.rowTime);
        SetText(*list, row, kColIn, s.rowIn);
        SetText(*list, row, kColOut, s.rowOut);
        // The info from the last ping takes the place of the general info text as soon as there is
        // any.
        SetText(*list, row, kColInfo, s.lastPingInfo.empty() ? s.infoText : s.lastPingInfo);
    }
}

void CKepMainDlg::FillServerList() {
    ListView* list = ServerList();
    if (!list) return;
    // Taken once, so that the rows are all measured against the same moment.
    const std::uint32_t now = clock::TickCount();
    for (int i = 0; i < kServerEntryCount; ++i) {
        const ServerEntry& e = server_.Servers().At(i);
        int row = SyncRow(*list, RowData(i), e.inUse && e.hasRow);
        if (row < 0) continue;
        // In the order of kServerColumns. The age is an unsigned difference and survives a wrap of
        // the tick count. The version shows its two low bytes in hexadecimal: 0x010A becomes
        // "01.0A".
        const std::string texts[] = {
            e.rowText,
            SinceText(now - e.firstCheckIn),
            std::to_string(e.players),
            std::to_string(e.gameId),
            Format("%02X.%02X", (e.version >> 8) & 0xFF, e.version & 0xFF),
            e.checkInText,
        };
        for (int c = 0; c < int(std::size(texts)); ++c) SetText(*list, row, c, texts[c]);
        const int image = e.muted ? kImageMuted : 0;
        if (list->GetItemImage(row) != image) list->SetItemImage(row, image);
    }
}

void CKepMainDlg::OnAccept(std::uintptr_t, std::intptr_t) {
    server_.OnClientAccept();
    Refresh();
}

void CKepMainDlg::OnClosed(std::uintptr_t slot, std::intptr_t connection) {
    server_.OnClientClosed(int(slot), std::uint32_t(connection));
    Refresh();
}

void CKepMainDlg::OnLine(std::uintptr_t wParam, std::intptr_t lParam) {
    // Does not refresh at once. What the line changed shows at the next Refresh, from the timer,
    // kMsgShowChanges or another handler.
    server_.OnClientLine(wParam, lParam);
}

void CKepMainDlg::OnFlush() {
    server_.OnFlushOutput();
}

void CKepMainDlg::OnAcceptCalls() {
    if (server_.Listening()) return;
    bool ok = false;
    const int port = GetDlgItemInt(kIdcPort, &ok, false);
    Window* button = GetDlgItem(kIdcAcceptCalls);
    Window* edit = GetDlgItem(kIdcPort);
    // Both are disabled before the attempt, so the port cannot be edited or the button pressed
    // again while it runs. Success leaves them that way.
    for (Window* w : {button, edit})
        if (w) w->EnableWindow(false);
    // The tests run left to right, so the core sees only a number from 0 to 65535; an entry of
    // 70000 fails without an attempt to listen.
    if (!ok || port < 0 || port > kMaxPort || !server_.AcceptCalls(port)) {
        Refresh();
        MessageBox(this, kListenFailure, kListenFailureCaption, MB_OK | MB_ICONEXCLAMATION);
        // Enabled again only once the box has been closed.
        for (Window* w : {button, edit})
            if (w) w->EnableWindow(true);
        return;
    }
    Refresh();
}

bool CKepMainDlg::AcceptCallsWithoutDisplay() {
    // The command line's port is not opened here. The flag makes OnTimer check after the first
    // tick whether the core is listening, so true means only that nothing has failed yet.
    if (server_.Config().listenPortSwitch >= 0) {
        checkFirstTickListen_ = true;
        return true;
    }
    if (server_.Listening()) return true;
    // A master server keeps the list of servers over UDP; it takes game calls only when told to.
    if (server_.MasterRole()) {
        std::printf(
            "kep: no display: master server on UDP port %d; no game port is opened (/listen=N opens one)\n",
            server_.Config().masterPort);
        // Standard output is usually buffered when it goes to a file or pipe; flushing makes the
        // line appear now.
        std::fflush(stdout);
        return true;
    }
    const int port = server_.ListenPort();
    const bool ok = port >= 0 && port <= kMaxPort && server_.AcceptCalls(port);
    // Runs on failure too, so the window's texts agree with the core before the function returns.
    Refresh();
    if (!ok) {
        ReportListenFailure(port);
        return false;
    }
    std::printf("kep: no display, so calls are accepted at once on the saved port %d\n",
                server_.ListenPort());
    std::fflush(stdout);
    return true;
}

void CKepMainDlg::ReportListenFailure(int port) {
    std::fprintf(stderr, "kep: %s: port %d: %s\n", kListenFailureCaption, port,
                 "Unable to create listen socket.  Are you sure you don't already have something listening "
                 "at that port?");
}

void CKepMainDlg::OnPublic() {
    server_.SetPublic(IsDlgButtonChecked(kIdcPublic) == BST_CHECKED);
    Refresh();
}

void CKepMainDlg::OnBangBang() {
    const bool on = IsDlgButtonChecked(kIdcBangBang) == BST_CHECKED;
    server_.SetBangBang(on);
    // Saved at once as 1 or 0.
    Settings("Quill Fen", "Kep").WriteInt("Settings", "Bang Bang", on ? 1 : 0);
}

void CKepMainDlg::OnOK() {
    // Enter presses the default button (Accept Calls); it never ends the server.
}

bool CKepMainDlg::ConfirmClose() {
    return MessageBox(this, kCloseQuestion, kCloseCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CKepMainDlg::OnCancel() {
    // The close box and Escape: the server goes down only when the administrator says so.
    if (confirmClose) {
        server_.SendServerMessage(-1, kTakingDown);
        if (!ConfirmClose()) {
            server_.SendServerMessage(-1, kChangedMind);
            return;
        }
    }
    // Stopped first, so that no tick reaches the core while it is going down. Clearing
    // timerRunning_ also keeps WindowProc from arming the timer again on messages the steps below
    // cause.
    KillTimer(kTimerId);
    timerRunning_ = timerArmed_ = false;
    CheckDlgButton(kIdcPublic, BST_UNCHECKED);
    server_.SetPublic(false);
    server_.Shutdown();
    // After Shutdown, so its last lines can still reach the log window, and before DestroyWindow,
    // so nothing is written to a window that is gone.
    server_.Log().SetWindowSink({});
    server_.onComment = {};
    DestroyWindow();
}

void CKepMainDlg::OnGetMinMaxInfo(platform::MinMaxInfo* info) {
    if (!info) return;
    info->minTrackSize = Point{kMinTrackWidth, kMinTrackHeight};
}

void CKepMainDlg::OnSize(std::uintptr_t, std::intptr_t) {
    LayOut();
}

void CKepMainDlg::LayOut() {
    const Rect client = GetClientRect();
    ListView* clients = Clients();
    if (client.Width() <= kLayoutMinWidth || !clients) return;
    // The top left corner stays where it is; only the right and bottom edges follow the window.
    Rect list = ScreenToClient(clients->GetWindowRect());
    list.right = client.right - kGap;
    list.bottom = client.bottom - kGap;
    ListView* servers = ServerList();
    // The height is shared only in the master role with a port above 0; otherwise the client list
    // takes all of it.
    if (servers && server_.MasterRole() && server_.ListenPort() > 0) {
        // With top 180 and bottom 580 half is (400 - 4) / 2 = 198: the clients get 180 to 378 and
        // the servers 382 to 580.
        const int half = (list.bottom - list.top - kGap) / 2;
        servers->MoveWindow(Rect{list.left, list.top + half + kGap, list.right, list.bottom});
        list.bottom = list.top + half;
    }
    clients->MoveWindow(list);
    // The uptime keeps to the right edge; the name and the status line reach up to it.
    if (Window* uptime = GetDlgItem(kIdcUptime)) {
        Rect u = ScreenToClient(uptime->GetWindowRect());
        const int width = u.Width();
        u.right = client.right - kGap;
        u.left = u.right - width;
        uptime->MoveWindow(u);
        for (int id : {kIdcServerName, kIdcStatus}) {
            Window* w = GetDlgItem(id);
            if (!w) continue;
            Rect r = ScreenToClient(w->GetWindowRect());
            // In a narrow window the uptime can slide left of where this control begins. The old
            // right edge is then kept, since the new one would give a negative width.
            if (u.left - kGap > r.left) r.right = u.left - kGap;
            w->MoveWindow(r);
        }
    }
}

}  // namespace kep
