// Colour resolution and the span, pixel and mask painters.
#include "gdi/raster.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

// Turns colours into the values a surface stores and paints spans, rectangles and masks with them.
// ResolveColour yields a palette index or a 32-bit pixel, depending on the target; MakeBrushPaint
// resolves a brush once into a Paint, which holds for that target's format and palette. PaintRect
// and PixelMask::Paint both break their shape into horizontal runs and hand them to PaintSpan,
// where clipping and the choice between solid and patterned filling happen. Right and bottom edges
// are exclusive throughout.
constexpr int kHatchSide = 8;
// The top byte of a Colour tells how the lower bits are read: as a palette index or as red, green
// and blue.
constexpr std::uint32_t kPaletteTagMask = 0xFF000000;

// Drawing many shapes in a few colours on one palette asks the same questions again and again:
// the answers are kept with the palette they were found in, and comparing palettes is far cheaper
// than searching one.
std::uint8_t CachedNearestIndex(const Palette& palette, Colour rgb) {
    constexpr std::size_t kKept = 4;
    struct Answers {
        Palette palette{};
        bool paletteValid = false;
        std::array<Colour, kKept> rgb{};
        std::array<std::uint8_t, kKept> index{};
        std::size_t count = 0;
        std::size_t next = 0;
    };
    // One cache per thread, so no lock is needed.
    thread_local Answers kept;
    if (!kept.paletteValid || std::memcmp(&kept.palette, &palette, sizeof palette) != 0) {
        kept.palette = palette;
        kept.paletteValid = true;
        // Indices found in the old palette mean nothing in the new one, so all answers are dropped
        // together.
        kept.count = kept.next = 0;
    }
    for (std::size_t i = 0; i < kept.count; ++i)
        if (kept.rgb[i] == rgb) return kept.index[i];
    const std::uint8_t index = NearestPaletteIndex(palette, 256, rgb);
    kept.rgb[kept.next] = rgb;
    kept.index[kept.next] = index;
    // The slots are used in a ring: a fifth colour overwrites slot 0 while count stays at 4.
    kept.next = (kept.next + 1) % kKept;
    kept.count = std::min(kept.count + 1, kKept);
    return index;
}

}  // namespace

// On an indexed target a tagged colour is used directly as its low byte, and the selected palette
// plays no part; other colours go to the nearest entry of the target's own palette. On a 32-bit
// target a tagged colour is looked up in the selected palette instead, and gives 0 if there is
// none or the index is past its end.
std::uint32_t ResolveColour(const Surface& target, const LogicalPalette& selected, Colour colour) {
    std::uint32_t tag = colour & kPaletteTagMask;
    if (target.IsIndexed()) {
        if (tag == kPaletteIndexTag) return colour & 0xFF;
        return CachedNearestIndex(target.Colours(), colour & 0x00FFFFFF);
    }
    if (tag == kPaletteIndexTag) {
        int index = int(colour & 0xFFFF);
        if (selected.IsNull() || index >= selected.EntryCount()) return 0;
        return ColourToPixel32(EntryColour(selected.Entries()[std::size_t(index)]));
    }
    return ColourToPixel32(colour & 0x00FFFFFF);
}

Colour ValueColour(const Surface& target, std::uint32_t value) {
    if (target.IsIndexed()) return EntryColour(target.Colours()[value & 0xFF]);
    return PixelToColour(value);
}

bool HatchBit(HatchStyle hatch, int x, int y) {
    // The remainder of a negative number is negative in C++, so 8 is added and the remainder taken
    // again: x = -3 gives -3, then 5. The pattern thus continues unbroken across zero.
    int px = ((x % kHatchSide) + kHatchSide) % kHatchSide;
    int py = ((y % kHatchSide) + kHatchSide) % kHatchSide;
    bool horizontal = py == 0;
    bool vertical = px == 0;
    // True where px equals py, a line falling to the right; the backward one holds where px + py
    // is 7, such as (2, 5), and rises to the right.
    bool forward = ((px - py + kHatchSide) % kHatchSide) == 0;
    bool backward = ((px + py) % kHatchSide) == kHatchSide - 1;
    switch (hatch) {
        case HatchStyle::kHorizontal:
            return horizontal;
        case HatchStyle::kVertical:
            return vertical;
        case HatchStyle::kForwardDiagonal:
            return forward;
        case HatchStyle::kBackwardDiagonal:
            return backward;
        case HatchStyle::kCross:
            return horizontal || vertical;
        case HatchStyle::kDiagonalCross:
            return forward || backward;
    }
    return false;
}

Paint MakeBrushPaint(const Surface& target, const LogicalPalette& palette, const Brush& brush,
                     Colour bkColour, bool opaque, Point patternOrigin) {
    Paint p;
    switch (brush.style) {
        case BrushStyle::kNull:
            p.kind = Paint::Kind::kNone;
            break;
        case BrushStyle::kSolid:
            p.kind = Paint::Kind::kSolid;
            break;
        case BrushStyle::kHatched:
            p.kind = Paint::Kind::kHatch;
            break;
    }
    // Both colours are resolved here, once, so that painting does not search the palette for each
    // pixel.
    p.value = ResolveColour(target, palette, brush.colour);
    p.background = ResolveColour(target, palette, bkColour);
    p.fillBackground = opaque;
    p.hatch = brush.hatch;
    p.patternOrigin = patternOrigin;
    return p;
}

void StoreValue(Surface& s, int x, int y, std::uint32_t value) {
    if (s.IsIndexed())
        s.Row(y)[x] = std::uint8_t(value);
    else
        s.Row32(y)[x] = value & 0x00FFFFFF;
}

std::uint32_t LoadValue(const Surface& s, int x, int y) {
    return s.IsIndexed() ? s.Row(y)[x] : (s.Row32(y)[x] & 0x00FFFFFF);
}

// Paints x0 up to but not including x1. The clip must lie within the surface, since x and y are
// compared only with the clip.
void PaintSpan(Surface& s, const Rect& clip, int y, int x0, int x1, const Paint& paint) {
    if (y < clip.top || y >= clip.bottom || paint.kind == Paint::Kind::kNone) return;
    x0 = std::max(x0, clip.left);
    x1 = std::min(x1, clip.right);
    if (x0 >= x1) return;
    if (paint.kind == Paint::Kind::kSolid) {
        FillSolidSpan(s, y, x0, x1, paint.value);
        return;
    }
    std::uint32_t v = 0;
    // At gives the pixel's value through v, or false to leave what is there.
    for (int x = x0; x < x1; ++x)
        if (paint.At(x, y, v)) StoreValue(s, x, y, v);
}

void PaintRect(Surface& s, const Rect& clip, const Rect& r, const Paint& paint) {
    Rect c = Intersect(clip, r);
    for (int y = c.top; y < c.bottom; ++y) PaintSpan(s, c, y, c.left, c.right, paint);
}

// An empty box becomes a zero one, so that a negative width or height cannot turn into a huge
// allocation.
PixelMask::PixelMask(const Rect& box) : box_(box.IsEmpty() ? Rect{} : box) {
    bits_.assign(std::size_t(box_.Width()) * std::size_t(box_.Height()), 0);
}

// Wears the shape away by one pixel per step and returns what was lost. A filled 5 by 5 square
// with width 1 leaves a 3 by 3 core, so the border is 16 pixels.
PixelMask PixelMask::Border(int width) const {
    PixelMask inner = *this;
    for (int step = 0; step < width; ++step) {
        // A small shape is worn away before a wide pen's last steps: they would change nothing.
        if (std::find(inner.bits_.begin(), inner.bits_.end(), 1) == inner.bits_.end()) break;
        // Neighbours are tested in inner while changes go to next; clearing in place would expose
        // the following pixel and eat through the shape in one pass.
        PixelMask next = inner;
        for (int y = box_.top; y < box_.bottom; ++y)
            for (int x = box_.left; x < box_.right; ++x)
                if (inner.At(x, y) &&
                    !(inner.At(x - 1, y) && inner.At(x + 1, y) && inner.At(x, y - 1) && inner.At(x, y + 1)))
                    next.Set(x, y, false);
        inner = std::move(next);
    }
    return Minus(inner);
}

PixelMask PixelMask::Minus(const PixelMask& other) const {
    PixelMask out = *this;
    for (int y = box_.top; y < box_.bottom; ++y)
        for (int x = box_.left; x < box_.right; ++x)
            if (other.At(x, y)) out.Set(x, y, false);
    return out;
}

// Each row is cut into runs of set pixels: 0110111 gives the spans 1 to 3 and 4 to 7, ends
// exclusive. The parameter says struct Paint because the method's own name hides the type.
void PixelMask::Paint(Surface& s, const Rect& clip, const struct Paint& paint) const {
    for (int y = box_.top; y < box_.bottom; ++y) {
        int x = box_.left;
        while (x < box_.right) {
            while (x < box_.right && !At(x, y)) ++x;
            int start = x;
            while (x < box_.right && At(x, y)) ++x;
            // After a row's last set pixel the search runs to the box edge, leaving an empty run
            // that is not painted.
            if (x > start) PaintSpan(s, clip, y, start, x, paint);
        }
    }
}

}  // namespace platform
