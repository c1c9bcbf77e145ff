#pragma once
// Small surfaces and palettes for the drawing tests.

#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace gdi_test {

using platform::Surface;

// Index i is the colour (i, 255 - i, i / 2): every entry distinct.
inline platform::Palette RampPalette() {
    platform::Palette p{};
    for (int i = 0; i < 256; ++i)
        p[std::size_t(i)] = platform::PaletteEntry{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0};
    return p;
}

inline Surface Indexed(int w, int h, std::uint8_t fill = 0) {
    Surface s(w, h, Surface::Format::kIndexed8);
    s.Colours() = RampPalette();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.Row(y)[x] = fill;
    return s;
}

// Pixel (x, y) holds 10 * y + x + 1, so any misplaced copy shows.
inline Surface Numbered(int w, int h) {
    Surface s = Indexed(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.Row(y)[x] = std::uint8_t(10 * y + x + 1);
    return s;
}

// Rows of an 8-bit surface as text: one hex byte per pixel, rows joined by '|'.
inline std::string Dump(const Surface& s) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (int y = 0; y < s.Height(); ++y) {
        if (y) out += '|';
        for (int x = 0; x < s.Width(); ++x) {
            if (x) out += ' ';
            std::uint8_t v = s.Row(y)[x];
            out += kHex[v >> 4];
            out += kHex[v & 15];
        }
    }
    return out;
}

// Rows of an 8-bit surface as one character per pixel: '.' for 0, '#' for anything else.
inline std::string Shape(const Surface& s) {
    std::string out;
    for (int y = 0; y < s.Height(); ++y) {
        if (y) out += '|';
        for (int x = 0; x < s.Width(); ++x) out += s.Row(y)[x] ? '#' : '.';
    }
    return out;
}

}  // namespace gdi_test
