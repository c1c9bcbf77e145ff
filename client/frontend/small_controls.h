#pragma once
// Two small control classes: a list that reports drags to its parent and a rich edit that takes
// every key inside dialogs.

#include <cstdint>

#include "platform/controls_list_view.h"
#include "platform/controls_rich_edit.h"

inline constexpr std::uint32_t kMsgDragDrop = 0x4D4;
inline constexpr std::uint32_t kMsgDragMove = 0x4D5;

// While the owner sets dragging, mouse moves post 0x4D5 and the left button's release 0x4D4 to
// the parent, with the dragged item and the mouse's desktop position (y high, x low).
class CDragListCtrl : public platform::ListView {
public:
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    std::int32_t dragging = 0;
    std::int32_t draggedItem = 0;
};

// Tab, Enter and Escape reach the control in dialogs.
class CAllKeysRichEdit : public platform::RichEdit {
protected:
    std::uint32_t DialogCode() const override;
};
