/*
 * Shows a log as a list box that fills its window, with a time stamp on each line. Closing or
 * cancelling only hides the window, so its lines remain and more can be added. The position is
 * restored at the start and saved on destruction under the window's placement key.
 */
#include "community/fun_pak_dlg.h"

#include <cstdio>
#include <string>

#include "community/community_resources.h"
#include "core/main_frame.h"
#include "core/window_positions.h"
#include "platform/clock.h"
#include "platform/controls_lists.h"
#include "session/session_services.h"

namespace {
constexpr std::uint32_t kMsPerSecond = 1000;
constexpr std::size_t kLineChars = 4096;
}  // namespace

CFunPakDlg::CFunPakDlg(const char* placementKey)
    : platform::Dialog(kFunPakDialogId, nullptr, &CommunityResources()), placementKey_(placementKey) {}

CFunPakDlg::~CFunPakDlg() = default;

bool CFunPakDlg::OnInitDialog() {
    if (auto* list = Item<platform::ListBox>(kIdcFunPakList)) {
        list->ResetContent();
        list->SetHorizontalExtent(kFunPakExtentPixels);
        // Measured before the position is restored, because Layout does nothing while the margin
        // is negative.
        margin_ = ScreenToClient(list->GetWindowRect()).left;
    }
    RestoreWindowPosition(*this, placementKey_, 1);
    Layout();
    return true;
}

void CFunPakDlg::OnCancel() {
    ShowWindow(platform::SW_HIDE);
}

std::intptr_t CFunPakDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == platform::WM_SIZE) Layout();
    if (message == platform::WM_CLOSE) {
        ShowWindow(platform::SW_HIDE);
        return 0;
    }
    if (message == platform::WM_DESTROY) SaveWindowPosition(*this, placementKey_);
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

void CFunPakDlg::Layout() {
    auto* list = Item<platform::ListBox>(kIdcFunPakList);
    if (list == nullptr || margin_ < 0) return;
    platform::Rect client = GetClientRect();
    platform::Rect at = ScreenToClient(list->GetWindowRect());
    // The left margin also serves right and bottom, while the top stays. A 400x300 client with
    // margin 10 puts the right edge at 390 and the bottom at 290.
    list->MoveWindow({margin_, at.top, client.right - margin_, client.bottom - margin_});
}

void CFunPakDlg::AddLogLine(std::string_view text) {
    auto* list = Item<platform::ListBox>(kIdcFunPakList);
    if (list == nullptr) return;
    std::uint32_t tick = platform::clock::TickCount();
    char stamp[32];
    // Tick 1234567 becomes "001234.567: ".
    std::snprintf(stamp, sizeof stamp, "%06u.%03u: ", tick / kMsPerSecond, tick % kMsPerSecond);
    std::string line = stamp;
    line.append(text.substr(0, kLineChars));
    list->AddString(line);
    while (list->GetCount() > kFunPakMaxLines) list->DeleteString(0);
    // Selecting the last line scrolls it into view, so the list follows the newest entry.
    list->SetCurSel(list->GetCount() - 1);
}

void ShowFunPak() {
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || !frame->DebugLog().IsWindow()) return;
    frame->DebugLog().ShowWindow(platform::SW_SHOW);
}

// Lines that arrive while the window does not exist are dropped; a hidden window still collects
// them.
void AddBattleLogWindowLine(std::string_view text) {
    CMainFrame* frame = MainFrame();
    if (frame != nullptr && frame->BattleLog().IsWindow()) frame->BattleLog().AddLogLine(text);
}
