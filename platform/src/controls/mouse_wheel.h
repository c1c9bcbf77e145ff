#pragma once
// How far one notch of the mouse wheel scrolls the controls that scroll by rows or lines.

#include <cstdint>

#include "platform/message_ids.h"

namespace platform::controls {

inline constexpr int kWheelRows = 3;

// WM_MOUSEWHEEL's wParam to rows: turning away from the user shows earlier rows.
inline int WheelRows(std::uintptr_t wParam) {
    return HighSigned(std::intptr_t(wParam)) > 0 ? -kWheelRows : kWheelRows;
}

}  // namespace platform::controls
