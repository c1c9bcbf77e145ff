#pragma once
// Painting pieces the controls share beyond the public classic-look helpers: labels that grey
// out with their control, and owner-drawn items handed to the parent.

#include <cstdint>
#include <string_view>

#include "platform/controls_common.h"

namespace platform::controls {

// The label in ink, or greyed out with its shadow while the control is disabled.
inline void DrawLabel(DeviceContext& dc, std::string_view text, Rect rect, unsigned flags, bool enabled,
                      Colour ink) {
    if (enabled) {
        dc.SetTextColour(ink);
        dc.DrawText(text, rect, flags);
    } else {
        DrawDisabledText(dc, text, rect, flags);
    }
}

// Fills in who sends the record and asks the parent to draw it (WM_DRAWITEM).
inline void DrawItemByParent(Window& control, DrawItemStruct& dis) {
    dis.ctlId = control.GetDlgCtrlID();
    dis.hwndItem = control.Handle();
    if (Window* parent = control.GetParent())
        parent->SendMessage(WM_DRAWITEM, std::uintptr_t(control.GetDlgCtrlID()),
                            reinterpret_cast<std::intptr_t>(&dis));
}

}  // namespace platform::controls
