/*
 * Runs one download behind a modal dialog. OnInitDialog registers a record under a new token and
 * starts the library's fetch; the library's worker then reports to FetchProgressCallback, which
 * finds the record by token and posts a message to the window. WindowProc hands these messages to
 * the progress bar or closes the dialog, and FetchFileWithDialog turns the dialog's result into 1
 * or 0. The registry is shared by both threads and used only under its mutex.
 */
#include "community/fetch_file_dlg.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "community/community_resources.h"
#include "platform/controls_bars.h"
#include "qfnet_exports.h"

namespace {

constexpr std::int32_t kCallbackProgress = 1;
constexpr std::int32_t kCallbackDone = 2;
constexpr int kPercent = 100;

// One fetch: its cancel flag (read by the library's worker until its last report) and the window
// that hears of it, cleared when the window goes.
struct FetchRecord {
    std::int32_t cancel = 0;
    platform::WindowHandle window = platform::kNoWindow;
};

// Records are held by pointer so that a cancel flag keeps its address while other fetches come and
// go; the library holds that address.
struct FetchRegistry {
    std::mutex mutex;
    std::map<std::int32_t, std::unique_ptr<FetchRecord>> records;
    std::int32_t nextToken = 1;
};

FetchRegistry& Registry() {
    static FetchRegistry registry;
    return registry;
}

}  // namespace

void FetchProgressCallback(std::int32_t code, std::int32_t a, std::int32_t b, std::int32_t token,
                           std::int32_t*) {
    FetchRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.records.find(token);
    // A token without a record belongs to a fetch that has already ended, so its report is
    // dropped.
    if (it == r.records.end()) return;
    platform::WindowHandle window = it->second->window;
    if (code == kCallbackProgress && window != platform::kNoWindow) {
        // The worker only posts and leaves the controls to the window's own thread.
        platform::Window::PostMessageTo(window, kMsgFetchProgress, std::uintptr_t(a), b);
    } else if (code == kCallbackDone) {
        if (window != platform::kNoWindow)
            platform::Window::PostMessageTo(window, kMsgFetchDone, std::uintptr_t(a), b);
        // The library is done with the flag after its last report.
        r.records.erase(it);
    }
}

int PendingFetchCount() {
    FetchRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return int(r.records.size());
}

CFetchFileDlg::CFetchFileDlg(platform::Window* parent, std::string_view title, std::string_view url,
                             std::string_view file, int headerFlag)
    : platform::Dialog(kFetchFileDialogId, parent, &CommunityResources()),
      title_(title),
      url_(url),
      file_(file),
      headerFlag_(headerFlag) {}

CFetchFileDlg::~CFetchFileDlg() {
    Detach();
}

// Asks the worker to stop and cuts the window off, but leaves the record in place because the
// library may still read the flag; the final report erases it. Clearing the token lets cancel,
// destroy and the destructor all call this.
void CFetchFileDlg::Detach() {
    if (token_ == 0) return;
    FetchRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.records.find(token_);
    if (it != r.records.end()) {
        // The worker may read the flag at this moment, so the store is atomic.
        std::atomic_ref<std::int32_t>(it->second->cancel).store(1);
        it->second->window = platform::kNoWindow;
    }
    token_ = 0;
}

bool CFetchFileDlg::OnInitDialog() {
    SetWindowText(title_);
    CenterWindow();
    if (auto* bar = Item<platform::ProgressBar>(kIdcFetchProgress)) bar->SetRange(0, kFetchBarMaximum);
    if (auto* ok = GetDlgItem(platform::IDOK)) ok->ShowWindow(platform::SW_HIDE);
    UpdateWindow();
    FetchRegistry& r = Registry();
    std::int32_t* cancel = nullptr;
    {
        // The record must exist before the fetch starts, since a report may come at once. The lock
        // ends with this block because the callback takes the same mutex and could otherwise
        // deadlock.
        std::lock_guard<std::mutex> lock(r.mutex);
        token_ = r.nextToken++;
        auto record = std::make_unique<FetchRecord>();
        record->window = Handle();
        cancel = &record->cancel;
        r.records[token_] = std::move(record);
    }
    // The library takes the file name as a writable, zero-terminated buffer, so it gets a copy.
    std::vector<char> file(file_.begin(), file_.end());
    file.push_back('\0');
    // A non-zero return means the fetch did not start, so the record is erased here instead of by
    // a final report.
    if (QFNGetHTTP(url_.c_str(), file.data(), 0, headerFlag_, cancel, &FetchProgressCallback, token_) != 0) {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.records.erase(token_);
        token_ = 0;
        EndDialog(platform::IDCANCEL);
    }
    return true;
}

void CFetchFileDlg::OnCancel() {
    Detach();
    EndDialog(platform::IDCANCEL);
}

std::intptr_t CFetchFileDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == kMsgFetchProgress) {
        OnFetchProgress(std::int32_t(wParam), std::int32_t(lParam));
        return 0;
    }
    if (message == kMsgFetchDone) {
        OnFetchDone(std::int32_t(wParam));
        return 0;
    }
    if (message == platform::WM_DESTROY) Detach();
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

// 100,000 of 400,000 bytes gives 25. With an unknown total the scale is 200,000, so 50,000 bytes
// also gives 25 and the bar stays full from 200,000 on. The product is 64-bit because received *
// 100 passes the 32-bit range at about 21 MB.
int FetchProgressPosition(std::int32_t received, std::int32_t total) {
    std::int64_t base = total > 0 ? total : kFetchUnknownLengthScale;
    std::int64_t position = std::int64_t(received) * kPercent / base;
    if (position < 0) position = 0;
    if (position > kFetchBarMaximum) position = kFetchBarMaximum;
    return int(position);
}

void CFetchFileDlg::OnFetchProgress(std::int32_t received, std::int32_t total) {
    if (auto* bar = Item<platform::ProgressBar>(kIdcFetchProgress))
        bar->SetPos(FetchProgressPosition(received, total));
}

void CFetchFileDlg::OnFetchDone(std::int32_t result) {
    token_ = 0;  // the record is gone with the last report
    EndDialog(result == 0 ? platform::IDOK : platform::IDCANCEL);
}

int FetchFileWithDialog(platform::Window* parent, std::string_view title, std::string_view url,
                        std::string_view file, int headerFlag) {
    CFetchFileDlg dialog(parent, title, url, file, headerFlag);
    return dialog.DoModal() == platform::IDOK ? 1 : 0;
}
