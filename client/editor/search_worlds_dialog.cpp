/*
 * Runs the window that lists worlds from a fetched list file, shows details of the selected one,
 * and installs worlds or patches from a download or a local ZIP. StartFetch notes the kind of
 * fetch and starts the library's transfer, WorldFetchCallback posts kMsgWorldFetchDone from the
 * worker, and OnWorldFetchDone acts on that kind in the window's own thread. The kind, the cancel
 * flag and the source are single members, so one fetch has to end before the next begins. Open
 * comes first, as it creates the window and asks for the list; Close cancels, hides the window and
 * runs the caller's callback.
 */
#include "editor/search_worlds_dialog.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "core/frame_commands.h"
#include "core/debug_log.h"
#include "editor/editor_prompt.h"
#include "editor/world_files.h"
#include "editor/world_install.h"
#include "platform/clock.h"
#include "platform/controls_bars.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_list_view.h"
#include "platform/files.h"
#include "platform/message_map.h"
#include "platform/settings.h"
#include "qfnet_exports.h"
#include "world/options.h"

namespace {

using platform::ControlKind;
using platform::DialogItemTemplate;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr char kSettingsSection[] = "Preferences";
constexpr std::uint32_t kCancelPollMs = 100;
constexpr std::uint32_t kCancelWaitLimitMs = 30000;
// Stands in for a real percentage when the total is unknown: 50000 bytes show as 25, and from
// 200000 bytes on the bar stays full.
constexpr int kBytesPerUnknownPercent = 2000;
// Set aside for the first three columns, which take 270, with 20 to spare; the last column gets
// what is left of the list's width.
constexpr int kFixedColumnsWidth = 290;
constexpr int kColumnWidths[] = {130, 60, 80};

constexpr DialogItemTemplate kItems[] = {
    {ControlKind::kListView, kIdcWorldList, "", 7, 7, 366, 150,
     kTab | platform::LVS_REPORT | platform::LVS_SINGLESEL | platform::LVS_SHOWSELALWAYS,
     platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, kIdcSearchStatus, "", 7, 162, 366, 10,
     platform::WS_VISIBLE | platform::SS_NOPREFIX},
    {ControlKind::kProgressBar, kIdcDownloadProgress, "", 7, 175, 366, 10, 0},
    {ControlKind::kButton, kIdcDownloadWorld, "Download Selected World", 7, 190, 110, 16, kTab},
    {ControlKind::kButton, kIdcImportWorld, "Import World From File or URL", 123, 190, 130, 16, kTab},
    {ControlKind::kButton, kIdcDownloadPatch, "Download Patch", 259, 190, 70, 16, kTab},
};
constexpr platform::DialogTemplate kTemplate{171,
                                             "Search For New Worlds",
                                             platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU,
                                             0,
                                             0,
                                             380,
                                             212,
                                             kItems};

constexpr DialogItemTemplate kImportItems[] = {
    {ControlKind::kStatic, platform::IDC_STATIC,
     "Enter the full file name or URL of a world ZIP file (leave it empty to browse for a file):", 7, 7, 260,
     18, platform::WS_VISIBLE},
    {ControlKind::kEdit, kIdcImportSource, "", 7, 28, 260, 12, kTab | platform::ES_AUTOHSCROLL,
     platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, platform::IDOK, "OK", 163, 46, 50, 14, kTab | platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 217, 46, 50, 14, kTab},
};
constexpr platform::DialogTemplate kImportTemplate{172,
                                                   "Import World from ZIP File",
                                                   platform::WS_POPUP | platform::WS_CAPTION |
                                                       platform::WS_SYSMENU | platform::DS_MODALFRAME |
                                                       platform::DS_CENTER,
                                                   0,
                                                   0,
                                                   274,
                                                   66,
                                                   kImportItems};

constexpr char kTooSmallText[] =
    "We successfully downloaded a file from the URL given, however that file is so small that we don't "
    "believe "
    "it is really a world file.\r\n\r\nWe think that the file is hosted on a web site which does not allow "
    "3rd "
    "party downloading of files.\r\n\r\nIf we're right, then you will have to use a web browser to manually "
    "download the World ZIP file, and then use the IMPORT button on this dialog to install the file you "
    "manually downloaded.\r\n\r\nClear as mud, right?\r\n\r\nYou need to:\r\n\r\n  1.) Download the world's "
    "ZIP file and remember where you put it.\r\n  2.) Push the IMPORT button and point to that "
    "location.\r\n\r\n"
    "It's really easier than it sounds, honest.  Give it a try!";
constexpr char kBadPatchText[] =
    "Sorry, but this publisher has mis-understood the patching instructions for Mvn and is trying to provide "
    "the patch as a self-extracting EXE file, when really it MUST be a 'ZIP-Patch' to be used automatically. "
    " "
    "Please let them know you would love it if they would just give up and play by the rules.  :-)";

// What the worker shares with the window: plain atomics and the window's handle, never a pointer.
struct FetchShare {
    std::atomic<platform::WindowHandle> window{platform::kNoWindow};
    std::atomic<bool> fetching{false};
    // The total travels here because the posted message has room only for the command and the
    // value. Zero or less is treated as unknown.
    std::atomic<std::int64_t> contentLength{0};
};

FetchShare& Share() {
    static FetchShare share;
    return share;
}

std::atomic<platform::WindowHandle>& CallbackWindow() {
    return Share().window;
}

// Runs on the library's worker: only flags and a posted message reach the window.
void WorldFetchCallback(std::int32_t command, std::int32_t value, std::int32_t total, std::int32_t,
                        std::int32_t*) {
    // Stored before the post, so the window finds the total in place when it handles the message.
    Share().contentLength.store(total);
    // Read once, so the test and the post use the same handle even if the destructor clears the
    // shared one in between. Without a window the message is dropped, but the end of the fetch is
    // still recorded.
    platform::WindowHandle window = CallbackWindow().load();
    if (window != platform::kNoWindow)
        platform::Window::PostMessageTo(window, kMsgWorldFetchDone, std::uintptr_t(command), value);
    // Cleared after the post, so whoever sees the fetch ended finds its message queued.
    if (command == 2) Share().fetching.store(false);
}

class CImportWorldDlg : public platform::Dialog {
public:
    CImportWorldDlg() : platform::Dialog(kImportTemplate) {}
    void OnOK() override {
        // Copied out before the dialog ends, because the caller reads it after DoModal, when the
        // edit control can no longer be asked.
        text = GetDlgItemText(kIdcImportSource);
        EndDialog(platform::IDOK);
    }
    std::string text;
};

}  // namespace

CSearchWorldsDlg& TheSearchWorldsDlg() {
    static CSearchWorldsDlg dialog;
    return dialog;
}

CSearchWorldsDlg::CSearchWorldsDlg() : platform::Dialog(kTemplate) {}

CSearchWorldsDlg::~CSearchWorldsDlg() {
    platform::WindowHandle mine = IsWindow() ? Handle() : platform::kNoWindow;
    // Withdraws the handle only if it is still this dialog's own; one stored since by another
    // instance stays in place.
    if (mine != platform::kNoWindow) CallbackWindow().compare_exchange_strong(mine, platform::kNoWindow);
}

// Static, because the flag belongs to the shared state and not to one dialog object.
bool CSearchWorldsDlg::Fetching() {
    return Share().fetching.load();
}

const platform::MessageMap& CSearchWorldsDlg::GetMessageMap() const {
    using namespace platform;
    using D = CSearchWorldsDlg;
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnMessage(kMsgWorldFetchDone, &D::OnFetchMessage),
                                    OnCommand(kIdcDownloadWorld, &D::OnDownloadButton),
                                    OnCommand(kIdcImportWorld, &D::OnImportButton),
                                    OnCommand(kIdcDownloadPatch, &D::OnPatchButton),
                                    OnNotify(NM_CLICK, kIdcWorldList, &D::OnListNotify),
                                    OnNotify(LVN_COLUMNCLICK, kIdcWorldList, &D::OnListNotify),
                                }};
    return map;
}

bool CSearchWorldsDlg::OnInitDialog() {
    if (auto* list = Item<platform::ListView>(kIdcWorldList)) {
        platform::Rect r = list->GetClientRect();
        list->InsertColumn(0, "World Name", platform::LVCFMT_LEFT, kColumnWidths[0]);
        list->InsertColumn(1, "Version", platform::LVCFMT_LEFT, kColumnWidths[1]);
        list->InsertColumn(2, "Status", platform::LVCFMT_LEFT, kColumnWidths[2]);
        // A list 500 wide leaves 210 for this column; one narrower than 290 gives 0 instead of a
        // negative width.
        list->InsertColumn(3, "Recommendation", platform::LVCFMT_LEFT,
                           std::max(r.right - kFixedColumnsWidth, 0));
        list->SetExtendedStyle(list->GetExtendedStyle() | platform::LVS_EX_FULLROWSELECT);
    }
    if (auto* bar = Item<platform::ProgressBar>(kIdcDownloadProgress)) bar->SetRange(0, 100);
    CallbackWindow().store(Handle());
    return platform::Dialog::OnInitDialog();
}

// Close only hides the window, so a later call finds it still there and reuses it. The callback is
// stored before the window is created; if creation fails, nothing is fetched and the callback is
// not run here.
void CSearchWorldsDlg::Open(platform::Window* parent, std::function<void()> onClosed) {
    onClosed_ = std::move(onClosed);
    if (!IsWindow() && !CreateModeless(parent)) return;
    CallbackWindow().store(Handle());
    CenterWindow();
    ShowWindow(platform::SW_SHOW);
    FetchWorldList();
}

std::string CSearchWorldsDlg::Status() const {
    return GetDlgItemText(kIdcSearchStatus);
}

void CSearchWorldsDlg::SetStatus(const std::string& text) {
    SetDlgItemText(kIdcSearchStatus, text);
}

void CSearchWorldsDlg::Show(int id, bool shown) {
    if (platform::Window* w = GetDlgItem(id)) w->ShowWindow(shown ? platform::SW_SHOW : platform::SW_HIDE);
}

void CSearchWorldsDlg::Enable(int id, bool enabled) {
    if (platform::Window* w = GetDlgItem(id)) w->EnableWindow(enabled);
}

// Switches the controls between busy and idle. Going busy also hides the patch button, but going
// idle does not bring it back: that depends on the kind of fetch, so OnWorldFetchDone decides it
// afterwards.
void CSearchWorldsDlg::ShowFetching(bool fetching, bool progressBar) {
    Enable(kIdcWorldList, !fetching);
    Show(kIdcDownloadProgress, fetching && progressBar);
    Show(kIdcDownloadWorld, !fetching);
    Show(kIdcImportWorld, !fetching);
    if (fetching) {
        Show(kIdcDownloadPatch, false);
        if (auto* bar = Item<platform::ProgressBar>(kIdcDownloadProgress)) bar->SetPos(0);
    }
}

// Returns false when the transfer could not be started. No end message comes in that case, so the
// callers call OnWorldFetchDone(2, 1) themselves to show the failure and free the controls.
bool CSearchWorldsDlg::StartFetch(const std::string& url, const std::string& file, int headerFlag, int kind) {
    fetchKind_ = kind;
    cancelFlag_ = 0;
    std::vector<char> target(file.begin(), file.end());
    target.push_back('\0');
    // Set before the call, since the worker may finish before QFNGetHTTP returns. Setting it
    // afterwards could overwrite the worker's false and leave the dialog busy for good.
    Share().fetching.store(true);
    if (QFNGetHTTP(url.c_str(), target.data(), 0, headerFlag, &cancelFlag_, &WorldFetchCallback, 0) == 0)
        return true;
    Share().fetching.store(false);
    return false;
}

// Also puts the window back in its starting state, since it may have been hidden with a source or
// a patch button left from the last use.
void CSearchWorldsDlg::FetchWorldList() {
    source_.clear();
    Enable(kIdcWorldList, false);
    Show(kIdcDownloadProgress, false);
    Show(kIdcDownloadWorld, true);
    Show(kIdcImportWorld, true);
    Show(kIdcDownloadPatch, false);
    Enable(kIdcDownloadPatch, false);
    platform::fs::CreateFolderChain(TempFolder());
    listPath_ = WorldListPath();
    // Set here as well as in StartFetch, because the path that reuses the list never gets there
    // and OnWorldFetchDone still needs the kind.
    fetchKind_ = kFetchList;
    SetStatus("Getting List of Available Worlds...");
    cancelFlag_ = 0;
    // A list fetched before in this run is read again without a fetch.
    if (listFetched_) {
        // Posts the same message a successful fetch ends with, so the list is read and filled by
        // the same code in both cases.
        PostMessage(kMsgWorldFetchDone, 2, 0);
        return;
    }
    std::string url = ClientSettings().GetString(kSettingsSection, kWorldListUrlKey, kDefaultWorldListUrl);
    if (!StartFetch(url, listPath_, 0, kFetchList)) OnWorldFetchDone(2, 1);
}

std::intptr_t CSearchWorldsDlg::OnFetchMessage(std::uintptr_t wParam, std::intptr_t lParam) {
    OnWorldFetchDone(wParam, lParam);
    return 0;
}

// Command 1 reports progress with the bytes so far as value; command 2 ends the fetch, with 0 for
// success. Other commands are ignored. It is also called directly when a fetch could not start.
void CSearchWorldsDlg::OnWorldFetchDone(std::uintptr_t command, std::intptr_t value) {
    if (command == 1) {
        // With a known total, 250000 of 1000000 bytes give 25. The product is taken in 64 bits
        // because a byte count times 100 can pass the range of an int.
        const std::int64_t total = Share().contentLength.load();
        int percent =
            total > 0 ? int(std::int64_t(value) * 100 / total) : int(value / kBytesPerUnknownPercent);
        if (auto* bar = Item<platform::ProgressBar>(kIdcDownloadProgress))
            bar->SetPos(std::clamp(percent, 0, 100));
        if (fetchKind_ == kFetchArchive) {
            std::string text = progress_.Text(platform::clock::TickCount(), value, total);
            // An empty text means there is nothing new to show, so the last status stays.
            if (!text.empty()) SetStatus(text);
        }
        return;
    }
    if (command != 2) return;
    const bool failed = value != 0;
    switch (fetchKind_) {
        case kFetchList:
            if (failed) {
                SetStatus("Failed to get list of worlds.");
            } else {
                listFetched_ = true;
                rows_ = ReadWorldList(listPath_);
                FillList();
                SetStatus("Got list of worlds, click on one for more info.");
            }
            break;
        case kFetchArchive: {
            // Starts as the result of the transfer, but can still turn true after a good one, when
            // the file is too small or cannot be installed.
            bool markFailed = failed;
            if (failed) {
                SetStatus("Had trouble getting world downloaded.");
            } else {
                SetStatus("Got a new world, now to UNZIP it.");
                const std::int64_t size = platform::fs::FileSize(downloadPath_);
                // A web site may answer with a short page instead of the archive, so the size is
                // tested before any unzipping and a small file gets its own explanation.
                if (size > kSmallestWorldArchive) {
                    int installed = InstallWorldZip(downloadPath_);
                    // Returns before the common ending below, as Close hides the window; the
                    // controls are set idle first so that the next Open finds them usable.
                    if (installed == kInstallDone) {
                        ShowFetching(false, false);
                        Close();
                        return;
                    }
                    if (installed < 0) {
                        SetStatus("The downloaded world could not be installed.");
                        markFailed = true;
                    }
                } else if (size >= 0) {
                    EditorAsk(kTooSmallText, "World ZIP File Too Small", kBoxOk);
                    markFailed = true;
                }
            }
            // The mark goes into the row and, under the world's name, into the world cache. It
            // needs a selected world; without one there is no row or name to put it on.
            if (markFailed && !selectedWorldName_.empty()) {
                SetRowText(selectedWorldIndex_, 2, kFailedStatus);
                WriteWorldCacheKey(selectedWorldName_, "status", kFailedStatus);
            }
            break;
        }
        case kFetchInfo:
            if (failed) {
                SetStatus("Had trouble getting world version info.");
                infoPath_.clear();
            } else {
                SetStatus("Got a new world version info.");
                ShowWorldInfo(infoPath_);
            }
            break;
        default:
            break;
    }
    ShowFetching(false, false);
    // Only an info fetch that found a patch address offers the patch button. After a list or an
    // archive it stays hidden, even if patchUrl_ still holds an address.
    const bool patch = fetchKind_ == kFetchInfo && !patchUrl_.empty();
    Show(kIdcDownloadPatch, patch);
    Enable(kIdcDownloadPatch, patch);
}

// The item data carries the world's number, which stays with the row through sorting, while its
// position does not.
void CSearchWorldsDlg::FillList() {
    auto* list = Item<platform::ListView>(kIdcWorldList);
    if (list == nullptr) return;
    list->DeleteAllItems();
    for (const WorldRow& row : rows_) {
        int item = list->InsertItem(list->GetItemCount(), row.name);
        list->SetItemData(item, std::uintptr_t(row.number));
        list->SetItemText(item, 1, row.version);
        list->SetItemText(item, 2, row.status);
        list->SetItemText(item, 3, row.advice);
    }
}

// Reads the rows back from the control and not from rows_, because SetRowText changes only the
// control. Sorting from rows_ would lose those newer texts.
std::vector<WorldRow> CSearchWorldsDlg::ShownRows() const {
    std::vector<WorldRow> shown;
    auto* list = const_cast<CSearchWorldsDlg*>(this)->Item<platform::ListView>(kIdcWorldList);
    if (list == nullptr) return shown;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        WorldRow row;
        row.number = int(list->GetItemData(i));
        row.name = list->GetItemText(i, 0);
        row.version = list->GetItemText(i, 1);
        row.status = list->GetItemText(i, 2);
        row.advice = list->GetItemText(i, 3);
        shown.push_back(std::move(row));
    }
    return shown;
}

int CSearchWorldsDlg::RowOfNumber(int number) const {
    auto* list = const_cast<CSearchWorldsDlg*>(this)->Item<platform::ListView>(kIdcWorldList);
    return list == nullptr ? -1 : list->FindItemByData(std::uintptr_t(number));
}

// Takes the world's number, not its position, so a result that arrives after a sort still reaches
// the right row. A number no longer listed is ignored.
void CSearchWorldsDlg::SetRowText(int number, int column, const std::string& text) {
    int row = RowOfNumber(number);
    if (auto* list = Item<platform::ListView>(kIdcWorldList); list != nullptr && row >= 0)
        list->SetItemText(row, column, text);
}

void CSearchWorldsDlg::SelectRow(int row) {
    if (auto* list = Item<platform::ListView>(kIdcWorldList)) {
        // Item -1 stands for all items, so the old selection is cleared first; a negative row then
        // leaves nothing selected.
        list->SetItemState(-1, 0, platform::LVIS_SELECTED);
        if (row >= 0) list->SetItemState(row, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
    }
    // Called by hand because NM_CLICK comes from the mouse and not from a change of state made in
    // code.
    OnWorldRowClick();
}

void CSearchWorldsDlg::OnListNotify(platform::NotifyHeader* header, std::intptr_t*) {
    if (header == nullptr) return;
    if (header->code == platform::LVN_COLUMNCLICK) {
        SortByColumn(reinterpret_cast<platform::NmListView*>(header)->iSubItem);
        return;
    }
    // A click during a fetch is ignored, since it would replace the selected world and the fetch
    // kind that the pending result relies on.
    if (!Fetching()) OnWorldRowClick();
}

// Loads what the selected row needs for the other buttons: its archive address, its info file and,
// once that is read, its patch address. With no row selected it clears them and turns off
// downloading.
void CSearchWorldsDlg::OnWorldRowClick() {
    auto* list = Item<platform::ListView>(kIdcWorldList);
    int row = list == nullptr ? -1 : list->GetNextItem(-1, platform::LVNI_SELECTED);
    // Cleared before anything else, so that no path below can go on with values of the world
    // selected before.
    infoUrl_.clear();
    infoPath_.clear();
    selectedWorldName_.clear();
    if (row < 0) {
        Enable(kIdcDownloadWorld, false);
        Show(kIdcDownloadPatch, false);
        Enable(kIdcDownloadPatch, false);
        SetStatus("Click on a world to see more info about it.");
        source_.clear();
        patchUrl_.clear();
        return;
    }
    // Despite its name this holds the world's number from the item data. It picks the world's
    // entry in the list file and finds its row again in SetRowText.
    selectedWorldIndex_ = int(list->GetItemData(row));
    Enable(kIdcDownloadWorld, true);
    Show(kIdcDownloadPatch, false);
    patchUrl_.clear();
    SetStatus("Getting info about selected world.");
    selectedWorldName_ = list->GetItemText(row, 0);
    // The home page is outside input: only web addresses are shown, in the game's own browser.
    std::string home = WorldListKey(listPath_, selectedWorldIndex_, "home_url");
    if (!home.empty() && IsWebAddress(home)) ShowTheDarnURL(0, home.c_str());
    source_ = WorldListKey(listPath_, selectedWorldIndex_, "zip_url");
    infoUrl_ = WorldListKey(listPath_, selectedWorldIndex_, "ini_url");
    if (IsWebAddress(infoUrl_)) {
        platform::fs::CreateFolderChain(TempFolder());
        infoPath_ = RemoteInfoPath();
        ShowFetching(true, true);
        SetStatus("Fetching World Version Info...");
        // The end of a started fetch arrives as a posted message, so the "Fetching" text set below
        // is in the row before the result replaces it, however fast the worker is.
        if (!StartFetch(infoUrl_, infoPath_, 1, kFetchInfo)) {
            SetRowText(selectedWorldIndex_, 3, "World INFO fetch failed.");
            OnWorldFetchDone(2, 1);
        } else {
            SetRowText(selectedWorldIndex_, 3, "Fetching world INFO...");
        }
    } else {
        SetRowText(selectedWorldIndex_, 3, "No INFO available");
        // Without a web address for the info file there is nothing to fetch, so the row is filled
        // at once, with an empty path in place of the file.
        ShowWorldInfo({});
    }
}

void CSearchWorldsDlg::ShowWorldInfo(const std::string& infoPath) {
    WorldInfo info = ReadWorldInfo(selectedWorldName_, infoPath);
    patchUrl_ = info.patchUrl;
    SetRowText(selectedWorldIndex_, 1, info.version);
    SetRowText(selectedWorldIndex_, 2, info.status);
    SetRowText(selectedWorldIndex_, 3, info.advice);
}

// Shared by the download, import and patch buttons, which differ only in what they leave in
// source_: a web address, a local path, or nothing, which asks for a file. Local files are
// installed on the spot; addresses are fetched and installed later by OnWorldFetchDone.
void CSearchWorldsDlg::DownloadOrImportWorld() {
    if (Fetching()) return;
    if (source_.empty()) {
        std::string desktop = platform::fs::GetEnv("HOME").value_or("") + "/Desktop";
        source_ = EditorChooseFile("World Zip Files (*.zip)|*.zip||", desktop, "");
    }
    // Still empty here means the file choice brought nothing, so the call ends without a message.
    if (source_.empty()) return;
    if (!IsWebAddress(source_)) {
        if (platform::fs::Exists(source_) && !platform::fs::IsFolder(source_)) {
            if (InstallWorldZip(source_) == kInstallDone) Close();
        } else {
            EditorAsk("Sorry, but I can't seem to find a file or URL of that name.", source_, kBoxOk);
        }
        return;
    }
    downloadPath_ = DownloadTarget(source_);
    // The file name comes from the address, so DownloadTarget may refuse it with an empty path.
    // That is checked before the controls go busy, as no fetch would end to free them.
    if (downloadPath_.empty()) {
        SetStatus("Had trouble getting world downloaded.");
        DebugTrace("World download refused, its file name is not safe: " + source_);
        return;
    }
    platform::fs::CreateFolderChain(TempFolder());
    ShowFetching(true, true);
    // Restarted just before the transfer, so its timing does not include an earlier download.
    progress_.Reset(platform::clock::TickCount());
    if (StartFetch(source_, downloadPath_, 1, kFetchArchive)) {
        Show(kIdcDownloadPatch, false);
        Enable(kIdcDownloadPatch, false);
    } else {
        OnWorldFetchDone(2, 1);
    }
}

// Replaces the source set by the selected row. The download button therefore stays off until a row
// is clicked again, or it would fetch the imported source instead of the world shown as selected.
void CSearchWorldsDlg::ImportWorld(const std::string& text) {
    Enable(kIdcDownloadWorld, false);
    Show(kIdcDownloadPatch, false);
    Enable(kIdcDownloadPatch, false);
    source_ = text;
    DownloadOrImportWorld();
}

void CSearchWorldsDlg::OnImportButton() {
    CImportWorldDlg dialog;
    if (dialog.DoModal() == platform::IDOK) ImportWorld(dialog.text);
}

void CSearchWorldsDlg::DownloadPatch() {
    if (!patchUrl_.empty()) {
        // An executable is refused before source_ changes, because the install step handles only
        // ZIP files.
        if (IsExecutablePatch(patchUrl_)) {
            EditorAsk(kBadPatchText, "Bad Patch", kBoxOk);
        } else {
            // From here a patch takes the same path as a whole world: fetched, checked for size
            // and installed as an archive.
            source_ = patchUrl_;
            DownloadOrImportWorld();
        }
    }
    Enable(kIdcDownloadWorld, false);
    Show(kIdcDownloadPatch, false);
    Enable(kIdcDownloadPatch, false);
}

void CSearchWorldsDlg::SortByColumn(int column) {
    if (column < 0 || column > 3) return;
    // Clicking column 1 sorts it upwards and clicking it again downwards; moving to column 0 then
    // starts upwards again.
    sortDescending_ = column == sortColumn_ ? !sortDescending_ : false;
    sortColumn_ = column;
    std::vector<WorldRow> shown = ShownRows();
    // The downward order tests c > 0 instead of negating the upward test, so equal rows compare
    // false both ways, as std::stable_sort requires, and keep their present order.
    std::stable_sort(shown.begin(), shown.end(), [&](const WorldRow& a, const WorldRow& b) {
        int c = CompareWorldRows(a, b, column);
        return sortDescending_ ? c > 0 : c < 0;
    });
    // Kept as the new base, so rows_ takes over both the order and the texts read from the
    // control.
    rows_ = shown;
    FillList();
}

// Asks the worker to stop and then blocks until it has, for at most 30 seconds in steps of 100 ms.
// The worker posts its message without waiting for an answer, so blocking the window's thread here
// does not hold it up.
void CSearchWorldsDlg::CancelWorldFetch() {
    // The library holds the address of this plain integer and may read it from its worker, so it
    // is written atomically. StartFetch sets it back to 0 for the next fetch.
    std::atomic_ref<std::int32_t>(cancelFlag_).store(1);
    std::uint32_t waited = 0;
    while (Share().fetching.load() && waited < kCancelWaitLimitMs) {
        platform::clock::Sleep(kCancelPollMs);
        waited += kCancelPollMs;
    }
}

// Also reached from OnWorldFetchDone after an install, when the worker may have posted its last
// message but not yet cleared the flag; the wait then lasts only until it does.
void CSearchWorldsDlg::Close() {
    CancelWorldFetch();
    ShowWindow(platform::SW_HIDE);
    // Moved out before the call, so it runs once per Open, and a callback that opens the dialog
    // again can store a new one without losing it.
    std::function<void()> closed = std::move(onClosed_);
    onClosed_ = {};
    if (closed) closed();
}
