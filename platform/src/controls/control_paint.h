#pragma once
// Painting pieces the controls share beyond the public classic-look helpers: labels that grey
// out with their control, and owner-drawn items handed to the parent.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/controls_common.h"
#include "platform/device_context.h"
#include "platform/gdi.h"

namespace platform::controls {

// The label in ink, or greyed out with its shadow while the control is disabled.
inline void DrawLabel(DeviceContext& dc, std::string_view text, Rect rect, unsigned flags, bool enabled,
                      Colour ink) {
    // The face drawn in place of the one a control was sized for may be wider: a one-line label that
    // does not fit is drawn a little smaller, down to three quarters, rather than cut at its ends.
    const Font chosen = dc.CurrentFont();
    if ((flags & kDtSingleLine) && chosen.height != 0) {
        const int sign = chosen.height < 0 ? -1 : 1;
        const int smallest = std::abs(chosen.height) * 3 / 4;
        Font fitted = chosen;
        auto width = [&] {
            Rect calc{0, 0, 0, 0};
            dc.DrawText(text, calc, (flags & ~(kDtCenter | kDtRight | kDtVCenter | kDtBottom)) | kDtCalcRect);
            return calc.Width();
        };
        while (width() > rect.Width() && std::abs(fitted.height) > smallest) {
            fitted.height -= sign;
            dc.SelectFont(fitted);
        }
    }
    if (enabled) {
        dc.SetTextColour(ink);
        dc.DrawText(text, rect, flags);
    } else {
        DrawDisabledText(dc, text, rect, flags);
    }
    dc.SelectFont(chosen);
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
