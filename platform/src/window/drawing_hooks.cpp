// Where the window system needs the drawing layer: the caption text of our frames and the PNG of
// the headless desktop.
#include <string>

#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

namespace ws {
void DrawCaptionText(Surface&, const Rect&, const std::string&, Colour) {}
}  // namespace ws

bool WriteDesktopScreenshot(const Surface&, const std::string&) { return false; }

}  // namespace platform
