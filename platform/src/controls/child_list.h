#pragma once
// The children of a window in creation (z) order, bottom first: the order of tab stops and groups.

#include <vector>

#include "platform/window.h"
#include "window/window_system.h"

namespace platform {

inline std::vector<Window*> ChildrenOf(Window& parent) {
    return Window::Internal::Children(parent);
}

// The siblings of a control that belong to its WS_GROUP group.
inline std::vector<Window*> GroupOf(Window& control) {
    Window* parent = control.GetParent();
    if (!parent) return {&control};
    std::vector<Window*> all = ChildrenOf(*parent);
    std::size_t at = 0;
    while (at < all.size() && all[at] != &control) ++at;
    if (at == all.size()) return {&control};
    std::size_t first = at;
    while (first > 0 && !(all[first]->GetStyle() & WS_GROUP)) --first;
    std::size_t last = at + 1;
    while (last < all.size() && !(all[last]->GetStyle() & WS_GROUP)) ++last;
    return std::vector<Window*>(all.begin() + long(first), all.begin() + long(last));
}

}  // namespace platform
