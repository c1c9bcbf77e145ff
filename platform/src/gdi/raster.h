#pragma once
// Shared internals of the drawing layer: rectangle arithmetic, colour resolution per target and
// the pixel painters every primitive goes through.

#include <algorithm>
#include <cstdint>

#include "platform/device_context.h"
#include "platform/surface.h"

namespace platform {

inline Rect Normalized(const Rect& r) {
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}
inline Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) return Rect{};
    return r;
}
inline Rect Offset(const Rect& r, int dx, int dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace platform
