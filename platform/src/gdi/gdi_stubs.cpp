// Temporary: drawing entry points still being written.
#include "platform/device_context.h"
#include "platform/font.h"
#include "platform/png_file.h"

namespace platform {

Colour DeviceContext::SetPixel(Point, Colour) { return kInvalidColour; }
Colour DeviceContext::GetPixel(Point) const { return kInvalidColour; }
bool DeviceContext::LineTo(Point p) { position_ = p; return false; }
bool DeviceContext::Polyline(std::span<const Point>) { return false; }
void DeviceContext::FillRect(const Rect&, const Brush&) {}
void DeviceContext::FillSolidRect(const Rect&, Colour) {}
void DeviceContext::FillSystemColour(const Rect&, int) {}
void DeviceContext::FrameRect(const Rect&, const Brush&) {}
void DeviceContext::InvertRect(const Rect&) {}
bool DeviceContext::DrawEdge(Rect&, unsigned, unsigned) { return false; }
bool DeviceContext::Rectangle(const Rect&) { return false; }
bool DeviceContext::Ellipse(const Rect&) { return false; }
bool DeviceContext::RoundRect(const Rect&, int, int) { return false; }
bool DeviceContext::Chord(const Rect&, Point, Point) { return false; }
bool DeviceContext::Pie(const Rect&, Point, Point) { return false; }
bool DeviceContext::Polygon(std::span<const Point>) { return false; }
bool DeviceContext::BitBlt(int, int, int, int, const DeviceContext*, int, int, RasterOp) { return false; }
bool DeviceContext::StretchBlt(int, int, int, int, const DeviceContext*, int, int, int, int, RasterOp) { return false; }
bool DeviceContext::TransparentBlt(int, int, int, int, const DeviceContext&, int, int, int, int, ColourKey) { return false; }
bool DeviceContext::TextOut(int, int, std::string_view) { return false; }
int DeviceContext::DrawText(std::string_view, Rect&, unsigned) { return 0; }
Size DeviceContext::GetTextExtent(std::string_view) const { return Size{}; }
TextMetrics DeviceContext::GetTextMetrics() const { return TextMetrics{}; }

bool AddFontFile(const std::string&, std::string_view) { return false; }
void ClearAddedFonts() {}
bool IsFaceKnown(std::string_view) { return false; }
std::string SubstituteFamily(std::string_view) { return "DejaVu Sans"; }

std::vector<std::uint8_t> EncodePng(const Surface&) { return {}; }
bool WritePng(const Surface&, const std::string&) { return false; }
bool DecodePng(const std::vector<std::uint8_t>&, Surface&, std::string*) { return false; }
bool ReadPng(const std::string&, Surface&, std::string*) { return false; }

}  // namespace platform
