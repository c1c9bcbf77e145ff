// Temporary: drawing entry points still being written.
#include "platform/device_context.h"
#include "platform/font.h"
#include "platform/png_file.h"

namespace platform {

// Answers the text drawing, text measuring and font file calls with fixed values: false, zero,
// default-made sizes and metrics, or one family name. No argument is read, and the Rect given to
// DrawText comes back unchanged.
bool DeviceContext::TextOut(int, int, std::string_view) { return false; }
int DeviceContext::DrawText(std::string_view, Rect&, unsigned) { return 0; }
Size DeviceContext::GetTextExtent(std::string_view) const { return Size{}; }
TextMetrics DeviceContext::GetTextMetrics() const { return TextMetrics{}; }

bool AddFontFile(const std::string&, std::string_view) { return false; }
void ClearAddedFonts() {}
bool IsFaceKnown(std::string_view) { return false; }
std::string SubstituteFamily(std::string_view) { return "DejaVu Sans"; }


}  // namespace platform
