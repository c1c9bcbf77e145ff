/*
 * Adapts two stock controls by overriding one method each: the list posts drag news to its parent
 * and then lets the base class handle the message too, and the rich edit claims all keys from the
 * dialog.
 */
#include "frontend/small_controls.h"

#include "platform/controls_common.h"
#include "platform/input.h"
#include "platform/message_ids.h"

std::intptr_t CDragListCtrl::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Moves are posted only while dragging is set; a release is posted whatever dragging holds.
    if (message == platform::WM_LBUTTONUP || (message == platform::WM_MOUSEMOVE && dragging)) {
        platform::Point p = platform::GetCursorPos();
        if (platform::Window* parent = GetParent())
            parent->PostMessage(message == platform::WM_LBUTTONUP ? kMsgDragDrop : kMsgDragMove,
                                std::uintptr_t(draggedItem), platform::MakeLParam(p.x, p.y));
    }
    return platform::ListView::WindowProc(message, wParam, lParam);
}

std::uint32_t CAllKeysRichEdit::DialogCode() const {
    return platform::DLGC_WANTALLKEYS;
}
