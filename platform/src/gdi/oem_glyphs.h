#pragma once
// Internal: the stock fixed font's glyphs, one byte per pixel row (bit 7 the leftmost pixel), and
// the drawing of its cells.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/gdi.h"
#include "platform/oem_font.h"
#include "platform/surface.h"

namespace platform {

using OemGlyph = std::array<std::uint8_t, kOemFixedCellHeight>;

// The 256 glyphs, made on first use: the line, block and shade characters drawn to fill their
// cells (so they join), the others taken from the installed monospace face.
const std::array<OemGlyph, 256>& OemGlyphs();
// Line, block and shade characters; false for the others.
bool DrawnOemGlyph(std::uint8_t byte, OemGlyph& glyph);
// The Unicode character a code page 437 byte stands for.
char32_t Cp437CodePoint(std::uint8_t byte);

TextMetrics OemFixedMetrics();
inline int OemFixedWidth(std::string_view text) {
    return int(text.size()) * kOemFixedCellWidth;
}
// One line of cells with its top-left corner at (x, y), target coordinates; ink and background
// are values stored in the target. Returns the rectangle painted.
Rect DrawOemText(Surface& target, const Rect& clip, int x, int y, std::string_view text, std::uint32_t ink,
                 bool opaque, std::uint32_t background);

}  // namespace platform
