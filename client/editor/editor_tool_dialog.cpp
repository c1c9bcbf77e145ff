/*
 * Shared behaviour of the editor's tool windows: WindowProc turns raw messages into the virtual
 * OnClose, OnPaint, OnClick and OnSized calls that a derived window overrides. The placement is
 * restored at initialisation and saved on destruction.
 */
#include "editor/editor_tool_dialog.h"

#include "core/window_positions.h"
#include "platform/message_ids.h"
#include "platform/message_map.h"

bool EditorToolDialog::OnInitDialog() {
    const bool focus = platform::Dialog::OnInitDialog();
    RestoreWindowPosition(*this, placementKey_);
    return focus;
}

platform::Size EditorToolDialog::WindowSizeForUnits(int cx, int cy) const {
    const platform::Rect client = MapDialogRect({0, 0, cx, cy});
    const platform::Rect window = GetWindowRect();
    const platform::Rect inside = GetClientRect();
    // Adds the frame's share: a window 400 wide with a client area 384 wide adds 16 to the
    // converted width.
    return {client.Width() + window.Width() - inside.Width(),
            client.Height() + window.Height() - inside.Height()};
}

platform::Size EditorToolDialog::SmallestWindowSize() const {
    return WindowSizeForUnits(templateUnits_.cx, templateUnits_.cy);
}

void EditorToolDialog::OnClose() {
    // Hiding keeps the window and its contents for the next showing; the placement is not saved
    // here.
    ShowWindow(platform::SW_HIDE);
}

std::intptr_t EditorToolDialog::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case platform::WM_CLOSE:
            OnClose();
            return 0;
        case platform::WM_PAINT:
            // The base never sees this message, so the override does the whole painting.
            OnPaint();
            return 0;
        case platform::WM_LBUTTONUP: {
            const platform::Point p = platform::message_map_detail::PointOf(lParam);
            OnClick(p.x, p.y);
            break;
        }
        case platform::WM_SIZE:
            OnSized();
            break;
        case platform::WM_DESTROY:
            SaveWindowPosition(*this, placementKey_);
            break;
        default:
            break;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}
