/*
 * Shows hot keys as lines of a sorted list box and turns a click on a line into a call of
 * OnFunctionKey. Each line carries its key number as item data, by which UpdateKeyEntry, KeyLine
 * and the click handler identify it whatever the sort order. The window starts hidden, closing it
 * only hides it again, and activation it receives is handed back through a posted message.
 */
#include "play/items/hot_keys_dlg.h"

#include <string>

#include "core/window_positions.h"
#include "frontend/view_panels.h"
#include "platform/controls_common.h"
#include "platform/controls_lists.h"
#include "platform/message_ids.h"
#include "play/items/hot_keys.h"

namespace {

constexpr char kPositionKey[] = "HotKeys";

constexpr platform::DialogItemTemplate kItems[] = {
    {platform::ControlKind::kListBox, kHotKeysListId, "", 0, 0, 67, 73,
     platform::WS_VISIBLE | platform::LBS_NOTIFY | platform::LBS_SORT | platform::WS_VSCROLL},
};
const platform::DialogTemplate kTemplate{
    177, "Hot Keys", platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU, 0, 0, 67, 73, kItems};

}  // namespace

const platform::DialogTemplate& HotKeysDialogTemplate() {
    return kTemplate;
}

CHotKeysDlg::CHotKeysDlg() : Dialog(kTemplate) {}

// Destroying the window here, while the object is still a CHotKeysDlg, lets WM_DESTROY reach the
// WindowProc below and save the position; in a base destructor the override would no longer be
// called.
CHotKeysDlg::~CHotKeysDlg() {
    if (IsWindow()) DestroyWindow();
}

bool CHotKeysDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    RestoreWindowPosition(*this, kPositionKey);
    ShowWindow(platform::SW_HIDE);
    return false;
}

void CHotKeysDlg::UpdateKeyEntry(int key, int kind, int id) {
    auto* list = Item<platform::ListBox>(kHotKeysListId);
    if (list == nullptr) return;
    // Counting down keeps the indices still to be visited valid when a line is deleted.
    for (int i = list->GetCount() - 1; i >= 0; --i)
        if (int(list->GetItemData(i)) == key) list->DeleteString(i);
    if (kind < 1) return;
    const int at = list->AddString(HotKeyEntryText(key, kind, id));
    // AddString returns the place the sorted list chose, which need not be the end, so the key
    // number is attached to that index.
    if (at >= 0) list->SetItemData(at, std::uintptr_t(key));
}

std::string CHotKeysDlg::KeyLine(int key) const {
    auto* list = Item<platform::ListBox>(kHotKeysListId);
    if (list == nullptr) return {};
    for (int i = 0; i < list->GetCount(); ++i)
        if (int(list->GetItemData(i)) == key) return list->GetText(i);
    return {};
}

int CHotKeysDlg::LineCount() const {
    auto* list = Item<platform::ListBox>(kHotKeysListId);
    return list ? list->GetCount() : 0;
}

std::intptr_t CHotKeysDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    using namespace platform;
    switch (message) {
        case WM_COMMAND:
            if (LowWord(wParam) == kHotKeysListId && HighWord(wParam) == LBN_SELCHANGE) {
                auto* list = Item<ListBox>(kHotKeysListId);
                const int line = list ? list->GetCurSel() : -1;
                if (line >= 0) {
                    const int key = int(list->GetItemData(line));
                    // The key is read first, then the selection is cleared, so a line behaves like
                    // a button and does not stay highlighted.
                    list->SetCurSel(-1);
                    OnFunctionKey(key);
                }
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // The keys belong to the game: give the focus back to the window that had it.
            if (LowWord(wParam) != WA_INACTIVE) {
                lostActivation_ = Window::FromHandle(WindowHandle(lParam));
                // Posted rather than done at once, so that the current activation finishes before
                // another window is made active.
                PostMessage(kMsgGiveBackActivation);
            }
            break;
        case kMsgGiveBackActivation:
            if (lostActivation_ && lostActivation_->IsWindow() && lostActivation_ != this)
                lostActivation_->SetActiveWindow();
            lostActivation_ = nullptr;
            return 0;
        case WM_CLOSE:
            // Hiding keeps the list and its lines, so later UpdateKeyEntry calls still have
            // something to update.
            ShowWindow(SW_HIDE);
            return 0;
        case WM_DESTROY:
            SaveWindowPosition(*this, kPositionKey);
            break;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
