#pragma once
// The row a list's selection moves to for a navigation key, shared by the list box and the list view.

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

}  // namespace platform::controls
