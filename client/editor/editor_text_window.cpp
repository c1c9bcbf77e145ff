/*
 * Gives a rich edit control its font, text limit and evenly spaced tab stops, with the spacing
 * measured from the font itself.
 */
#include "editor/editor_text_window.h"

#include "core/frame_services.h"
#include "platform/device_context.h"

namespace {
constexpr int kTextFontTenths = 100;
constexpr int kStepPerCharWidth = 64;
constexpr int kStepLess = 30;
}  // namespace

int EditorTabStep(const platform::Font& font) {
    platform::MemoryDeviceContext dc;
    dc.SelectFont(font);
    const int average = dc.GetTextMetrics().averageCharWidth;
    // An average width of 8 gives 64 * 8 - 30 = 482; a width of 0 gives -30, so the fixed step is
    // used.
    const int step = kStepPerCharWidth * average - kStepLess;
    return step > 0 ? step : kEditorTabStepWithoutDc;
}

void SetUpEditorTextWindow(platform::RichEdit& text, platform::Font& font) {
    text.LimitText(kEditorTextLimit);
    font = platform::CreatePointFont(ScaleFont(kTextFontTenths), "Courier New");
    text.SetFont(font);
    platform::ParaFormat stops;
    stops.mask = platform::PFM_TABSTOPS;
    stops.tabCount = kEditorTabStops;
    const int step = EditorTabStep(font);
    for (int i = 0; i < kEditorTabStops; ++i) stops.tabs[std::size_t(i)] = step * (i + 1);
    // Paragraph formatting applies to the selection, so the whole text is selected first and the
    // caret then returns to the start.
    text.SetSel(0, -1);
    text.SetParaFormat(stops);
    text.SetSel(0, 0);
}
