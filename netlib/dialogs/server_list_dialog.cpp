// The browser window drives the table in services/server_browser.h: a 20 ms timer drains the
// master socket, the settings fetch reports by a posted message, CONNECT dials.

#include "dialogs/server_list_dialog.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/bio_dialog.h"
#include "dialogs/make_server.h"
#include "library_settings.h"
#include "library_state.h"
#include "platform/clock.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/device_context.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/socket.h"
#include "platform/window_dc.h"
#include "qfnet_exports.h"
#include "services/chosen_server.h"
#include "services/player_bio.h"
#include "services/player_menu.h"
#include "trace.h"

namespace qfnet {

namespace {

using platform::ControlKind;
constexpr std::uint32_t kButton = platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_PUSHBUTTON;
constexpr int kListWidthUnits = 420;
// The visible columns of fixed width take 75 + 40 + 175 + 65 + 50 = 405 pixels, so 20 of these 425
// stay free beside the Name column.
constexpr int kNameColumnSlack = 425;
// Size of an owner-drawn player entry, in pixels; the kPlayerTextX values below are measured from
// the entry's left edge.
constexpr int kPlayerEntryWidth = 235;
constexpr int kPlayerEntryHeight = 18;
constexpr int kPlayerIconX = 2;
constexpr int kPlayerTextX1 = 20;
constexpr int kPlayerTextX2 = 70;
constexpr int kPlayerTextX3 = 210;
constexpr int kPlayerTextGap = 6;
constexpr std::uint32_t kSerialMarkBit = 0x40000000;
constexpr int kUsageFields = 4;
// Four fields are drawn, but the panel is divided by five, which leaves its last fifth without a
// field.
constexpr int kUsageFifths = 5;
constexpr int kUsageIconWidth = 18;
constexpr int kUsageTextTop = 4;

const platform::DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, kSummaryId, "", 7, 7, 330, 24, platform::WS_VISIBLE | platform::SS_LEFT},
    // A hidden frame: the browser paints the usage panel in its place.
    {ControlKind::kStatic, kUsagePanelId, "", 342, 7, 85, 24, platform::SS_LEFT},
    {ControlKind::kListView, kServerListId, "", 7, 36, kListWidthUnits, 170,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::WS_BORDER | platform::LVS_REPORT |
         platform::LVS_SINGLESEL | platform::LVS_SHOWSELALWAYS},
    {ControlKind::kButton, kConnectButtonId, "CONNECT", 7, 212, 70, 14, kButton},
    {ControlKind::kButton, kRefreshButtonId, "Refresh Server List", 82, 212, 90, 14, kButton},
    {ControlKind::kButton, kMakeServerButtonId, "Make New Server", 177, 212, 80, 14, kButton},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 377, 212, 50, 14, kButton},
};

const platform::DialogTemplate kTemplate{kServerListDialogId,
                                         "Public KEP Servers",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                             platform::DS_MODALFRAME | platform::DS_CENTER,
                                         0,
                                         0,
                                         434,
                                         233,
                                         kItems};

// Ties a list column to a cell of BrowserRow. The list knows a column by its place in kColumns,
// the table by the cell index, and ShowRows and OnColumnClick translate between them. Both index
// kColumns up to kColCount, so the table needs that many entries. ShowRows fills the first column
// from kColName directly, so Name has to stay first.
struct Column {
    const char* heading;
    int width;  // -1: the list's width less kNameColumnSlack
    int cell;
};

// In the order of creation; width 0 hides a column.
const Column kColumns[] = {
    {"Name", -1, kColName},    {"Playing", 75, kColPlaying}, {"Pop.", 40, kColPop},
    {"Rules", 175, kColRules}, {"Ping", 65, kColPing},       {"GID", 0, kColGid},
    {"Vers.", 50, kColVers},   {"Admin ID", 0, kColAdminId}, {"Time Delta", 0, kColTimeDelta},
    {"Usage", 0, kColUsage},   {"Players", 0, kColPlayers},
};

// The settings file is fetched at most once an hour per process.
bool g_settingsFresh = false;
std::uint32_t g_settingsTick = 0;

std::vector<std::uint32_t> Lookup(const std::string& host) {
    return platform::LookupHostAddresses(host);
}

}  // namespace

// The table does its sending through this lambda, which uses the dialog's own socket. It captures
// this, so the dialog must outlive any send the table makes.
CServerListDlg::CServerListDlg(platform::Window* parent)
    : platform::Dialog(kTemplate, parent),
      browser_(
          [this](std::uint32_t ip, std::uint16_t port, const std::string& bytes) {
              masterSocket_.SendTo(bytes.data(), int(bytes.size()), {ip, port});
          },
          Lookup) {}

// Covers a dialog destroyed without passing through Close, which cancels the fetch as well.
CServerListDlg::~CServerListDlg() {
    settingsFetch_.Cancel();
}

const platform::MessageMap& CServerListDlg::GetMessageMap() const {
    using namespace platform;
    // The measure and draw entries serve the player menu: its entries are owner-drawn, and this
    // window is the owner given to TrackPopupMenu.
    static const MessageMap map{
        &Dialog::GetMessageMap(),
        {
            OnMessage(WM_TIMER, &CServerListDlg::OnTimer),
            OnMessage(kSettingsLoadedMessage, &CServerListDlg::OnSettingsLoaded),
            OnCommand(kConnectButtonId, &CServerListDlg::Connect),
            OnCommand(kRefreshButtonId, &CServerListDlg::OnRefresh),
            OnCommand(kMakeServerButtonId, &CServerListDlg::OnMakeServer),
            OnNotify(NM_DBLCLK, kServerListId, &CServerListDlg::OnListDoubleClick),
            OnNotify(LVN_COLUMNCLICK, kServerListId, &CServerListDlg::OnColumnClick),
            OnNotify(NM_RCLICK, kServerListId, &CServerListDlg::OnListRightClick),
            OnNotify(LVN_ITEMCHANGED, kServerListId, &CServerListDlg::OnListSelectionChanged),
            OnMessage(WM_PAINT, &CServerListDlg::OnPaint),
            OnMessage(WM_MEASUREITEM, &CServerListDlg::OnMeasureItem),
            OnMessage(WM_DRAWITEM, &CServerListDlg::OnDrawItem),
        }};
    return map;
}

// The order matters: columns and socket come before the settings, because SettingsLoaded may be
// called directly from here, and it refreshes the table, which sends through the socket and fills
// the list.
bool CServerListDlg::OnInitDialog() {
    auto& lib = Lib();
    lib.browserConnected = false;
    browser_.SetPlayerInfo(CurrentPlayerInfo());
    if (!CreateBrowserImageLists(images_)) Trace("server browser: its icons could not be made");
    if (auto* list = Item<platform::ListView>(kServerListId)) {
        list->SetExtendedStyle(platform::LVS_EX_FULLROWSELECT);
        list->SetImageList(&images_.marks, platform::LVSIL_SMALL);
        int listWidth = list->GetClientRect().Width();
        int index = 0;
        for (const Column& c : kColumns) {
            // A list 700 pixels wide gives Name 700 - 425 = 275; at 450 the difference is 25 and
            // the floor of 40 applies.
            list->InsertColumn(index++, c.heading, platform::LVCFMT_LEFT,
                               c.width < 0 ? std::max(listWidth - kNameColumnSlack, 40) : c.width);
        }
    }
    if (platform::Window* connect = GetDlgItem(kConnectButtonId)) connect->EnableWindow(false);
    // Each try asks for another port. If none can be opened, the dialog still comes up, with
    // masterPort_ left as it was.
    for (int i = 0; i < kSocketCreateTries; ++i) {
        std::int32_t port = QFNGetNextUDPPort();
        if (masterSocket_.Create(std::uint16_t(port), platform::SocketKind::kDatagram, 0)) {
            platform::SocketAddress bound;
            // The port is read back from the socket, so masterPort_ holds what was really bound.
            masterSocket_.GetSockName(bound);
            masterPort_ = bound.port;
            Log(1, "Created master UDP socket at port " + std::to_string(port));
            break;
        }
        Log(1, "Unable to create master UDP socket at port " + std::to_string(port));
    }
    // Without a product id no settings are fetched, and the list stays empty until the player
    // presses Refresh.
    if (!lib.productId.empty()) {
        SetDlgItemText(kSummaryId, "Fetching master server address from web site...");
        std::uint32_t now = platform::clock::TickCount();
        if (g_settingsFresh && std::uint32_t(now - g_settingsTick) < kSettingsReuseMs) {
            SettingsLoaded(0);
        } else {
            // The callback captures the window handle, not the dialog, and only posts a message;
            // SettingsLoaded then runs from this window's message handling.
            platform::WindowHandle self = Handle();
            fetchInProgress_ = settingsFetch_.Start([self](bool failed) {
                platform::Window::PostMessageTo(self, kSettingsLoadedMessage, failed ? 1 : 0, 0);
            });
            fetchStartTick_ = now;
            // A fetch that could not start is treated at once like one that failed.
            if (!fetchInProgress_) SettingsLoaded(1);
        }
    }
    SetTimer(kBrowserTimerId, kBrowserTickMs);
    return platform::Dialog::OnInitDialog();
}

std::intptr_t CServerListDlg::OnSettingsLoaded(std::uintptr_t failed, std::intptr_t) {
    SettingsLoaded(int(failed));
    return 0;
}

// The common end of the settings step, with nonzero meaning failure. It is reached from the reuse
// branch, from a fetch that would not start, from the posted result and from the timeout in Tick.
// Clearing fetchInProgress_ first stops that timeout from firing for a fetch already dealt with.
void CServerListDlg::SettingsLoaded(int failure) {
    fetchInProgress_ = false;
    std::string masters = MasterListFromSettings();
    if (failure != 0) {
        SetDlgItemText(kSummaryId, "Getting list of KEP servers from last known kepmaster server...");
        // The remembered list is used only after a failure, and only if the settings at hand name
        // no masters.
        if (masters.empty()) masters = ReadNetSettingText(kLastMasterServerKey, "");
    } else {
        SetDlgItemText(kSummaryId, "Getting list of KEP servers from kepmaster server...");
        if (!g_settingsFresh) g_settingsTick = platform::clock::TickCount();
        g_settingsFresh = true;
    }
    // An empty list is not stored, so the last known masters survive a settings file that names
    // none.
    if (!masters.empty()) WriteNetSettingText(kLastMasterServerKey, masters);
    settingsMasters_ = masters;
    MarkMasterSettingsLoaded();
    // Forced, unlike the player's own Refresh button, which leaves the table free to decline.
    Refresh(true);
}

// Picks the masters to ask and hands them to the table with the current tick. When the table
// declines, the rows and the CONNECT button stay as they are.
void CServerListDlg::Refresh(bool force) {
    // The settings file's list when it names any, else the player's own.
    std::string masters =
        settingsMasters_.empty() ? ReadNetSettingText(kKepMasterServerKey, "") : settingsMasters_;
    if (!browser_.Refresh(ParseMasterList(masters), platform::clock::TickCount(), force)) return;
    // ShowRows enables the button again if the table has any rows.
    if (platform::Window* connect = GetDlgItem(kConnectButtonId)) connect->EnableWindow(false);
    ShowRows();
}

void CServerListDlg::OnRefresh() {
    Refresh(false);
}

void CServerListDlg::OnTimer(std::uintptr_t id) {
    if (id == kBrowserTimerId) Tick();
}

// Runs on each browser timer tick: first it gives up on an overdue settings fetch, then it does a
// refresh left pending by OnMakeServer, and last it empties the socket.
void CServerListDlg::Tick() {
    std::uint32_t now = platform::clock::TickCount();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x00000010
    // it gives 32 ms.
    if (fetchInProgress_ && std::uint32_t(now - fetchStartTick_) > kSettingsWaitMs) {
        settingsFetch_.Cancel();
        SettingsLoaded(1);
    }
    if (pendingRefresh_ && std::uint32_t(now - pendingRefreshTick_) >= kMakeServerSettleMs) {
        pendingRefresh_ = false;
        Refresh(true);
    }
    // Collected over the whole loop, so a burst of datagrams rebuilds the list once instead of
    // once for each.
    bool changed = false;
    std::uint8_t buffer[kBrowserDatagramMax];
    platform::SocketAddress from;
    for (;;) {
        int n = masterSocket_.ReceiveFrom(buffer, int(sizeof buffer), from);
        // Zero or less ends the drain, whether nothing is waiting or the read failed; the next
        // tick tries again.
        if (n <= 0) break;
        int row = -1;
        BrowserEvent event = browser_.HandleDatagram(from.ip, from.port, buffer, std::size_t(n), now, &row);
        changed = changed || event == BrowserEvent::kList || event == BrowserEvent::kPing;
        // Only the answer from the server last asked opens the menu. The test uses the entry and
        // not the row, because a server's row changes with sorting.
        if (event == BrowserEvent::kPlayers && row >= 0 &&
            browser_.Rows()[std::size_t(row)].entry == menuAskedEntry_) {
            // Cleared before the menu opens: the menu runs its own message loop, in which this
            // timer can fire again, and a repeated answer must not open a second menu. No entry
            // has the number size_t(-1).
            menuAskedEntry_ = std::size_t(-1);
            PlayerMenuFor(row);
        }
    }
    if (changed) ShowRows();
}

// Empties the list and refills it in the order of browser_.Rows(), so that item numbers equal row
// indices; SelectedRow and its callers depend on that.
void CServerListDlg::ShowRows() {
    auto* list = Item<platform::ListView>(kServerListId);
    if (list == nullptr) return;
    // Has to be read before DeleteAllItems, which takes the selection with it.
    int selected = SelectedRow();
    std::size_t selectedEntry =
        selected >= 0 ? browser_.Rows()[std::size_t(selected)].entry : std::size_t(-1);
    list->DeleteAllItems();
    int item = 0;
    for (const BrowserRow& row : browser_.Rows()) {
        list->InsertItem(item, row.cells[kColName], row.icon);
        // Column c shows the cell that kColumns names for it, so the display order can differ from
        // the cell order.
        for (int c = 1; c < kColCount; ++c) list->SetItemText(item, c, row.cells[kColumns[c].cell]);
        list->SetItemData(item, row.entry);
        if (row.entry == selectedEntry) {
            list->SetItemState(item, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
        }
        ++item;
    }
    if (platform::Window* connect = GetDlgItem(kConnectButtonId))
        connect->EnableWindow(!browser_.Rows().empty());
    ShowSummary();
}

void CServerListDlg::ShowSummary() {
    SessionCallback callback = Lib().sessionCallback;
    // Without a callback the answer is no, and the summary is made without the offer.
    bool offers = callback != nullptr && callback(kSessionBrowserAsksPlayerInfo, 0, 0, nullptr, 0) != 0;
    SetDlgItemText(kSummaryId, browser_.Summary(offers));
}

// Gives the selected item as an index into browser_.Rows(), or -1. The upper bound matters when
// the table has shrunk since the list was last filled.
int CServerListDlg::SelectedRow() const {
    auto* list = Item<platform::ListView>(kServerListId);
    if (list == nullptr) return -1;
    int item = list->GetNextItem(-1, platform::LVNI_SELECTED);
    if (item < 0) return -1;
    return item < int(browser_.Rows().size()) ? item : -1;
}

// Copies the selected row into the chosen server, then dials it. The dialog closes with 1 only if
// the dialling call returns 0; otherwise it stays open for another choice.
void CServerListDlg::Connect() {
    int row = SelectedRow();
    if (row < 0) return;
    const BrowserRow& r = browser_.Rows()[std::size_t(row)];
    // A server that never answered its ping cannot be chosen.
    if (r.cells[kColPing] == "?") return;
    ChosenServer chosen;
    chosen.address = browser_.Entries()[r.entry].address;
    chosen.name = r.cells[kColName];
    chosen.playing = r.cells[kColPlaying];
    chosen.adminId = r.cells[kColAdminId];
    // The cell is unsigned hexadecimal and the cast brings back the sign: "FFFFFFF6" becomes -10.
    chosen.timeDelta = std::int32_t(std::strtoul(r.cells[kColTimeDelta].c_str(), nullptr, 16));
    // Text that does not start with a number counts as 0.
    chosen.population = std::int32_t(std::strtol(r.cells[kColPop].c_str(), nullptr, 10));
    auto& lib = Lib();
    lib.storedRules = r.cells[kColRules];
    char banner[512];
    // A long name or address is cut to fit, and snprintf still ends the text with a zero.
    std::snprintf(banner, sizeof banner, "\r\nInitiating TCP/IP connection to %s (%s), please wait...\r\n",
                  chosen.name.c_str(), chosen.address.c_str());
    lib.terminalBanner = banner;
    // The call introduces the player to the chosen server (DialTelnet): it alone hears the details.
    Chosen() = chosen;
    if (DialTelnet(chosen.address.c_str(), 0) != 0) return;
    lib.browserConnected = true;
    Close(1);
}

void CServerListDlg::OnMakeServer() {
    // On 1 the refresh is left to Tick, which waits kMakeServerSettleMs before asking the masters
    // again.
    if (RunMakeServerDialog(this) == 1) {
        pendingRefresh_ = true;
        pendingRefreshTick_ = platform::clock::TickCount();
    }
}

void CServerListDlg::OnListDoubleClick(platform::NotifyHeader*, std::intptr_t*) {
    Connect();
}

void CServerListDlg::OnColumnClick(platform::NotifyHeader* header, std::intptr_t*) {
    // For a column click the header is the first member of the larger list view structure, which
    // is what makes this cast valid.
    auto* info = reinterpret_cast<platform::NmListView*>(header);
    // Checked before the number is used as an index into kColumns.
    if (info->iSubItem < 0 || info->iSubItem >= kColCount) return;
    browser_.SortBy(kColumns[info->iSubItem].cell);
    ShowRows();
}

void CServerListDlg::OnListRightClick(platform::NotifyHeader*, std::intptr_t*) {
    int row = SelectedRow();
    if (row >= 0) PlayerMenuFor(row);
}

// Works in two passes. For a row without players it sends a query and returns; when the answer
// arrives, Tick calls it again and the menu is built. Without a callback, or when the callback
// returns 0, nothing happens at all.
void CServerListDlg::PlayerMenuFor(int row) {
    SessionCallback callback = Lib().sessionCallback;
    if (callback == nullptr || callback(kSessionBrowserAsksPlayerInfo, 0, 0, nullptr, 0) == 0) return;
    const BrowserRow& r = browser_.Rows()[std::size_t(row)];
    if (r.cells[kColPlayers].empty()) {
        browser_.SetPlayers(row, "?");
        // Remembers whose answer is awaited. Asking another server replaces it, so a late answer
        // from the first one opens no menu.
        menuAskedEntry_ = r.entry;
        std::string host;
        std::uint16_t port = 0;
        SplitHostPort(browser_.Entries()[r.entry].address, host, port);
        std::uint32_t ip = 0;
        static const char kQuery[] = "Q";
        // The size of kQuery counts its closing zero, so two bytes go out. An address whose host
        // is not a dotted IP gets no query.
        if (platform::ParseDottedIp(host, ip)) masterSocket_.SendTo(kQuery, int(sizeof kQuery), {ip, port});
        return;
    }
    PlayerMenuModel model =
        BuildPlayerMenu(r.cells[kColName], r.cells[kColPlayers], r.cells[kColAdminId], callback);
    platform::Menu menu;
    menu.AppendMenu(platform::MF_STRING | platform::MF_DISABLED, 0, model.title);
    menu.AppendMenu(platform::MF_SEPARATOR);
    if (!model.note.empty()) menu.AppendMenu(platform::MF_STRING | platform::MF_DISABLED, 0, model.note);
    // Kept in a member because OnDrawItem needs the entries while the menu is open, and finds them
    // by the index stored as item data below.
    menuEntries_ = model.entries;
    for (std::size_t i = 0; i < menuEntries_.size(); ++i) {
        const PlayerMenuEntry& e = menuEntries_[i];
        std::uint32_t flags = platform::MF_OWNERDRAW | (e.checked ? platform::MF_CHECKED : 0) |
                              (e.greyed ? platform::MF_GRAYED : 0);
        // The command is the first command plus i, which lets the choice be turned back into an
        // index. The text is empty since OnDrawItem paints it.
        menu.AppendMenu(flags, kPlayerMenuFirstCommand + int(i), {}, i);
    }
    if (model.rating) {
        static const char* const kRatings[kRatingCount] = {"No Opinion", "Love It!", "Like It", "Hate It!"};
        platform::Menu rate;
        for (int i = 0; i < kRatingCount; ++i) {
            // The row's icon number doubles as its rating: icon 2 puts the check mark at "Like
            // It".
            rate.AppendMenu(platform::MF_STRING | (r.icon == i ? platform::MF_CHECKED : 0),
                            kRatingFirstCommand + i, kRatings[i]);
        }
        menu.AppendPopup("Rate This Server", std::move(rate));
    }
    // With TPM_RETURNCMD the choice comes back as the result instead of a command message.
    int chosen = platform::TrackPopupMenu(menu, platform::TPM_RETURNCMD, platform::GetCursorPos(), this);
    if (chosen >= kRatingFirstCommand && chosen < kRatingFirstCommand + kRatingCount) {
        browser_.SetRating(row, chosen - kRatingFirstCommand);
        ShowRows();
    } else if (chosen >= kPlayerMenuFirstCommand &&
               chosen < kPlayerMenuFirstCommand + int(model.entries.size())) {
        // The callback learns which window asked and the serial of the chosen entry.
        callback(kSessionBrowserPlayerChosen, std::int32_t(Handle()),
                 std::int32_t(model.entries[std::size_t(chosen - kPlayerMenuFirstCommand)].serial), nullptr,
                 0);
    }
}

// The hidden frame is used only for its place, turned into client coordinates, so the panel moves
// with the template. Without the frame the rectangle is empty.
platform::Rect CServerListDlg::UsagePanelRect() const {
    platform::Window* frame = GetDlgItem(kUsagePanelId);
    return frame != nullptr ? ScreenToClient(frame->GetWindowRect()) : platform::Rect{};
}

void CServerListDlg::OnListSelectionChanged(platform::NotifyHeader*, std::intptr_t*) {
    platform::Rect panel = UsagePanelRect();
    // Only the panel is repainted. Erasing it matters when nothing is selected, since OnPaint then
    // draws nothing over the old numbers.
    InvalidateRect(&panel, true);
}

void CServerListDlg::OnPaint() {
    // Made before the early return, because it is what marks the window as painted; without it the
    // system would keep sending paint messages.
    platform::PaintDc dc(*this);
    int row = SelectedRow();
    if (row < 0) return;
    const BrowserRow& r = browser_.Rows()[std::size_t(row)];
    platform::Rect panel = UsagePanelRect();
    dc.FillSolidRect(panel, platform::Rgb(100, 200, 44));
    dc.SetBkMode(platform::BkMode::kTransparent);
    dc.SetTextColour(platform::Rgb(0, 0, 0));
    // Population, then the three usage numbers, each in its fifth of the panel after its icon's place.
    std::string numbers[kUsageFields] = {r.cells[kColPop]};
    const std::string& usage = r.cells[kColUsage];
    std::size_t start = 0;
    // Splits the usage cell at its dots: "12.5.300" fills fields 1 to 3 with 12, 5 and 300, while
    // "12" fills the first and leaves the others empty.
    for (int i = 1; i < kUsageFields && start <= usage.size(); ++i) {
        std::size_t dot = usage.find('.', start);
        numbers[i] = usage.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // A panel 130 pixels wide gives 26, so the fields start at 0, 26, 52 and 78.
    int fifth = panel.Width() / kUsageFifths;
    // Centres the icon vertically; in a panel lower than the icon it starts at the top edge
    // instead of above it.
    const int iconTop = panel.top + std::max(0, (panel.Height() - kBrowserIconSize) / 2);
    for (int i = 0; i < kUsageFields; ++i) {
        images_.usage.Draw(dc, i, {panel.left + i * fifth, iconTop});
        dc.TextOut(panel.left + i * fifth + kUsageIconWidth, panel.top + kUsageTextTop, numbers[i]);
    }
}

// Gives player entries a fixed size; false leaves other items to the default handling.
bool CServerListDlg::OnMeasureItem(platform::MeasureItemStruct* item) {
    if (item == nullptr || item->ctlType != platform::ODT_MENU || item->itemId < kPlayerMenuFirstCommand)
        return false;
    item->itemWidth = kPlayerEntryWidth;
    item->itemHeight = kPlayerEntryHeight;
    return true;
}

// The item data is the entry's index in menuEntries_, set when the menu was built; an index past
// the end is refused.
bool CServerListDlg::OnDrawItem(platform::DrawItemStruct* item) {
    if (item == nullptr || item->ctlType != platform::ODT_MENU || item->dc == nullptr ||
        item->itemData >= menuEntries_.size())
        return false;
    const PlayerMenuEntry& e = menuEntries_[item->itemData];
    platform::DeviceContext& dc = *item->dc;
    bool selected = (item->itemState & platform::ODS_SELECTED) != 0;
    // Fills the whole entry first, since an owner-drawn item has to show its own selection.
    dc.FillSolidRect(item->rcItem, selected ? platform::Rgb(0, 0, 128) : platform::Rgb(64, 64, 64));
    // Serials with bit 30 set are not players' own (the client marks them so).
    dc.SetTextColour((e.serial & kSerialMarkBit) != 0 ? platform::Rgb(223, 223, 223)
                                                      : platform::Rgb(255, 204, 0));
    dc.SetBkMode(platform::BkMode::kTransparent);
    // A mark from the client takes the check mark's place.
    if (e.icon >= 0)
        images_.marks.Draw(dc, e.icon, {item->rcItem.left + kPlayerIconX, item->rcItem.top + 1});
    else if (e.checked)
        dc.TextOut(item->rcItem.left + kPlayerIconX, item->rcItem.top + 1, "\xE2\x9C\x93");
    static const int kTabStops[] = {kPlayerTextX1, kPlayerTextX2, kPlayerTextX3};
    std::size_t start = 0;
    // A piece wider than its column ("Vessa 546") pushes the next one along instead of under it.
    int free = item->rcItem.left;
    // Draws up to three pieces parted by tabs. With the entry at 0, a first piece 60 pixels wide
    // runs from 20 to 80; adding the gap of 6 gives 86, which is past the stop at 70, so the
    // second piece starts at 86.
    for (int part = 0; part < 3 && start <= e.text.size(); ++part) {
        std::size_t tab = e.text.find('\t', start);
        std::string piece = e.text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        const int x = std::max(item->rcItem.left + kTabStops[part], free);
        dc.TextOut(x, item->rcItem.top + 1, piece);
        free = x + dc.GetTextExtent(piece).cx + kPlayerTextGap;
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return true;
}

void CServerListDlg::OnCancel() {
    Close(2);
}

// Stops the timer and the fetch before the dialog ends, so that neither goes on working for a
// closing window.
void CServerListDlg::Close(int result) {
    KillTimer(kBrowserTimerId);
    settingsFetch_.Cancel();
    EndDialog(result);
}

// Opens the telnet side, runs the browser modally and returns 1 once a server was dialled, else 2.
// After 1 the connection and the network type stay in place for the caller.
int RunServerBrowser(platform::WindowHandle parent) {
    auto& lib = Lib();
    lib.networkType = kNetworkTcp;
    if (OpenTelnet() != 0) {
        // The type was set before the attempt, so a failure has to take it back.
        lib.networkType = kNetworkNone;
        return 2;
    }
    // A player who never filled in the bio is asked for it before the first list.
    if (!BioWasSet()) RunBioDialog(platform::Window::FromHandle(parent));
    CServerListDlg browser(platform::Window::FromHandle(parent));
    if (browser.DoModal() != 1) {
        lib.browserConnected = false;
        // Undoes the opening above: hang up first, then close, and only then clear the network
        // type.
        HangupTelnet();
        CloseTelnet();
        lib.networkType = kNetworkNone;
        return 2;
    }
    return 1;
}

}  // namespace qfnet
