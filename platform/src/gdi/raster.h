#pragma once
// Shared internals of the drawing layer: rectangle arithmetic, colour resolution per target and
// the painters every primitive goes through. Coordinates here are target coordinates.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi.h"
#include "platform/surface.h"

namespace platform {

inline Rect Normalized(const Rect& r) {
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}
inline Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) return Rect{};
    return r;
}
inline Rect Offset(const Rect& r, int dx, int dy) {
    return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// 0x00RRGGBB pixels and 0x00BBGGRR colours.
inline std::uint32_t PixelToColour(std::uint32_t pixel) {
    return Rgb(std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel));
}
inline Colour EntryColour(const PaletteEntry& e) {
    return Rgb(e.red, e.green, e.blue);
}

// The value stored in the target for a colour: a palette index on 8-bit targets, a pixel on 32-bit.
std::uint32_t ResolveColour(const Surface& target, const LogicalPalette& selected, Colour colour);
// The colour of a stored value.
Colour ValueColour(const Surface& target, std::uint32_t value);
// All bits of a stored value (8 or 24).
inline std::uint32_t ValueMask(const Surface& target) {
    return target.IsIndexed() ? 0xFFu : 0xFFFFFFu;
}

bool HatchBit(HatchStyle hatch, int x, int y);

// How a brush paints: solid, hatch lines over an optional background, or nothing.
struct Paint {
    enum class Kind { kNone, kSolid, kHatch } kind = Kind::kNone;
    std::uint32_t value = 0;
    std::uint32_t background = 0;
    bool fillBackground = false;
    HatchStyle hatch = HatchStyle::kHorizontal;
    Point patternOrigin{};
    // The value at a target pixel; false where nothing is painted.
    bool At(int x, int y, std::uint32_t& out) const {
        if (kind == Kind::kSolid) {
            out = value;
            return true;
        }
        if (kind == Kind::kNone) return false;
        if (HatchBit(hatch, x - patternOrigin.x, y - patternOrigin.y)) {
            out = value;
            return true;
        }
        out = background;
        return fillBackground;
    }
};

Paint MakeBrushPaint(const Surface& target, const LogicalPalette& palette, const Brush& brush,
                     Colour bkColour, bool opaque, Point patternOrigin);
inline Paint MakeSolidPaint(std::uint32_t value) {
    Paint p;
    p.kind = Paint::Kind::kSolid;
    p.value = value;
    return p;
}

// n > 0 bytes. Wide lines paint thousands of spans of a few pixels a frame: for those, two
// overlapping stores cost less than the library call.
inline void FillBytes(std::uint8_t* p, int n, std::uint8_t value) {
    if (n >= 4 && n <= 8) {
        const std::uint32_t word = value * 0x01010101u;
        std::memcpy(p, &word, sizeof word);
        std::memcpy(p + n - 4, &word, sizeof word);
    } else if (n < 4) {
        p[0] = p[n / 2] = p[n - 1] = value;
    } else {
        std::memset(p, value, std::size_t(n));
    }
}

// Fills [x0, x1) of row y, already clipped and not empty, with a stored value.
inline void FillSolidSpan(Surface& s, int y, int x0, int x1, std::uint32_t value) {
    if (s.IsIndexed())
        FillBytes(s.Row(y) + x0, x1 - x0, std::uint8_t(value));
    else
        std::fill(s.Row32(y) + x0, s.Row32(y) + x1, value & 0x00FFFFFF);
}

void StoreValue(Surface& s, int x, int y, std::uint32_t value);
std::uint32_t LoadValue(const Surface& s, int x, int y);
// Paints [x0, x1) of row y, clipped.
void PaintSpan(Surface& s, const Rect& clip, int y, int x0, int x1, const Paint& paint);
void PaintRect(Surface& s, const Rect& clip, const Rect& r, const Paint& paint);
inline void PaintPixel(Surface& s, const Rect& clip, int x, int y, std::uint32_t value) {
    if (clip.Contains(Point{x, y})) StoreValue(s, x, y, value);
}

// A set of pixels over a bounding box, for shapes that are filled and outlined.
class PixelMask {
public:
    explicit PixelMask(const Rect& box);
    const Rect& Box() const { return box_; }
    bool At(int x, int y) const {
        if (!box_.Contains(Point{x, y})) return false;
        return bits_[std::size_t(y - box_.top) * std::size_t(box_.Width()) + std::size_t(x - box_.left)] != 0;
    }
    void Set(int x, int y, bool on) {
        if (box_.Contains(Point{x, y}))
            bits_[std::size_t(y - box_.top) * std::size_t(box_.Width()) + std::size_t(x - box_.left)] = on;
    }
    // Pixels closer than width (in 4-neighbour steps) to a pixel outside.
    PixelMask Border(int width) const;
    PixelMask Minus(const PixelMask& other) const;
    void Paint(Surface& s, const Rect& clip, const struct Paint& paint) const;

private:
    Rect box_;
    std::vector<std::uint8_t> bits_;
};

}  // namespace platform
