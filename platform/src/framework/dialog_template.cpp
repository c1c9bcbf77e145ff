// Dialog units and the template check.
#include "platform/dialog_template.h"

#include <algorithm>
#include <map>

#include "platform/device_context.h"
#include "platform/gdi.h"

namespace platform {

// Measures the dialog's own font in a memory device context. Both results are at least 1, so a
// font with empty metrics can't collapse every mapped rectangle to nothing.
Size DialogBaseUnits(const DialogTemplate& dialog) {
    MemoryDeviceContext dc;
    dc.SelectFont(CreatePointFont(dialog.fontPointSize * 10, dialog.fontFace));
    const TextMetrics m = dc.GetTextMetrics();
    return Size{std::max(1, m.averageCharWidth), std::max(1, m.height)};
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height.
// Multiplying first keeps precision: with base 6 by 13, x 10 gives 15 and y 10 gives 130 / 8 = 16.
Rect MapDialogUnits(const Rect& u, Size base) {
    auto x = [&](int v) { return v * base.cx / 4; };
    auto y = [&](int v) { return v * base.cy / 8; };
    return Rect{x(u.left), y(u.top), x(u.right), y(u.bottom)};
}

std::vector<TemplateProblem> CheckDialogTemplate(const DialogTemplate& dialog) {
    std::vector<TemplateProblem> problems;
    if (dialog.cx <= 0 || dialog.cy <= 0) problems.push_back({0, "dialog has no size"});
    std::map<int, int> seen;
    for (const DialogItemTemplate& item : dialog.items) {
        // Testing for exactly 2 reports a repeated id once, however often it recurs; IDC_STATIC
        // may repeat freely.
        if (item.id != IDC_STATIC && ++seen[item.id] == 2)
            problems.push_back({item.id, "duplicate control id"});
        if (item.cx <= 0 || item.cy <= 0) problems.push_back({item.id, "control has no size"});
        // Combo boxes give their dropped height; only their edit line must fit.
        const int bottom = item.kind == ControlKind::kComboBox ? item.y + 1 : item.y + item.cy;
        if (item.x < 0 || item.y < 0 || item.x + item.cx > dialog.cx || bottom > dialog.cy)
            problems.push_back({item.id, "control outside the dialog"});
    }
    return problems;
}

}  // namespace platform
