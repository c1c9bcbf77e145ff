// Where the window system needs the drawing layer: the caption text of our frames and the PNG of
// the headless desktop.
#include <string>

#include "platform/device_context.h"
#include "platform/gdi.h"
#include "platform/png_file.h"
#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

namespace ws {

namespace {
constexpr int kCaptionFontTenths = 80;
constexpr const char* kCaptionFace = "MS Sans Serif";
}  // namespace

void DrawCaptionText(Surface& surface, const Rect& area, const std::string& text, Colour colour) {
    if (text.empty() || area.IsEmpty()) return;
    DeviceContext dc(surface, Point{0, 0}, area);
    dc.SelectFont(CreatePointFont(kCaptionFontTenths, kCaptionFace, kFontWeightBold));
    dc.SetTextColour(colour);
    dc.SetBkMode(BkMode::kTransparent);
    Rect r = area;
    dc.DrawText(text, r, kDtLeft | kDtVCenter | kDtSingleLine | kDtNoPrefix | kDtEndEllipsis);
}

}  // namespace ws

bool WriteDesktopScreenshot(const Surface& desktop, const std::string& path) {
    return WritePng(desktop, path);
}

}  // namespace platform
