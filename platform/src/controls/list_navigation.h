#pragma once
// Where a list's selection and first visible row go for a navigation key, a scroll or a deleted
// row, shared by the list box, the list view and the combo box.

#include <algorithm>
#include <cstdint>

#include "platform/message_ids.h"

namespace platform::controls {

// False for keys that do not move the selection; to may come out -1 for an empty list.
inline bool ListNavigationTarget(std::uint32_t vk, int current, int count, int pageRows, int& to) {
    switch (vk) {
        case VK_UP:
            to = std::max(0, current - 1);
            return true;
        case VK_DOWN:
            to = std::min(count - 1, current + 1);
            return true;
        case VK_PRIOR:
            to = std::max(0, current - pageRows);
            return true;
        case VK_NEXT:
            to = std::min(count - 1, current + pageRows);
            return true;
        case VK_HOME:
            to = 0;
            return true;
        case VK_END:
            to = count - 1;
            return true;
        default:
            return false;
    }
}

// The selection (or mark) once the row at index is gone: none if it was that row.
inline int SelectionAfterDelete(int selected, int index) {
    if (selected == index) return -1;
    return selected > index ? selected - 1 : selected;
}

// The first visible row after scrolling by rows, kept where a full page still shows.
inline int ScrolledTop(int top, int rows, int count, int pageRows) {
    return std::clamp(top + rows, 0, std::max(0, count - pageRows));
}

}  // namespace platform::controls
