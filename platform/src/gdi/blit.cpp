// Blits between any mix of 8-bit and 32-bit surfaces: copies with raster operations, nearest-pixel
// stretches and colour-keyed copies.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "gdi/raster.h"
#include "platform/device_context.h"

namespace platform {

namespace {

// Turns the device context blit calls into one BlitRequest in surface coordinates and runs it
// pixel by pixel or by whole rows. StretchBlt and TransparentBlt build the request, and RunBlit
// clips it and picks a path: no source, same size, or stretched. On the way from source to
// destination a pixel is tested against the key, converted by SourceConverter and, unless the
// operation is a plain copy, combined by ApplyRop. The row loops in CopyRows and StretchRow do no
// bounds checks, so RunBlit must settle the ranges first.
constexpr int kRopShift = 16;
constexpr std::uint32_t kRopCopy = 0xCC;
constexpr std::uint32_t kRopBlack = 0x00;
constexpr std::uint32_t kRopWhite = 0xFF;
constexpr std::uint32_t kRopPattern = 0xF0;
constexpr std::uint32_t kRopNotDest = 0x55;
constexpr std::uint32_t kRopNotSource = 0x33;
constexpr std::uint32_t kRopOr = 0xEE;
constexpr std::uint32_t kRopAnd = 0x88;
constexpr std::uint32_t kRopXor = 0x66;

std::uint32_t RopCode(RasterOp rop) {
    return (rop >> kRopShift) & 0xFF;
}
// Compares the result bits where the source bit is 0 with those where it is 1; any difference
// means the source matters. 0xCC gives 0x33, so it does; 0x55 gives 0, so it does not.
bool RopUsesSource(std::uint32_t code) {
    return ((code >> 2) ^ code) & 0x33;
}
// The same test for the pattern, comparing the low four result bits with the high four: 0xF0 gives
// 0x0F, while 0xCC gives 0.
bool RopUsesPattern(std::uint32_t code) {
    return ((code >> 4) ^ code) & 0x0F;
}

// Any ternary operation: bit k of the code is the result for pattern, source and destination
// bits (k >> 2, k >> 1, k) & 1.
std::uint32_t ApplyRop(std::uint32_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d,
                       std::uint32_t mask) {
    // Shortcuts for common codes. Several return their operands without masking, so p, s and d
    // must already fit the mask.
    switch (code) {
        case kRopCopy:
            return s;
        case kRopBlack:
            return 0;
        case kRopWhite:
            return mask;
        case kRopPattern:
            return p;
        case kRopNotDest:
            return ~d & mask;
        case kRopNotSource:
            return ~s & mask;
        case kRopOr:
            return s | d;
        case kRopAnd:
            return s & d;
        case kRopXor:
            return s ^ d;
        default:
            break;
    }
    // Ors together one term for each set bit of the code. For 0x5A, bits 1, 3, 4 and 6 are set,
    // and the four terms reduce to p ^ d. The complements set high bits, which the final mask
    // removes.
    std::uint32_t r = 0;
    for (int k = 0; k < 8; ++k) {
        if (!((code >> k) & 1)) continue;
        r |= (k & 4 ? p : ~p) & (k & 2 ? s : ~s) & (k & 1 ? d : ~d);
    }
    return r & mask;
}

// Looks at red, green and blue only, so entries that differ in some other member still count as
// equal.
bool SameColours(const Palette& a, const Palette& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) return false;
    return true;
}

// Turns source values into destination values: as they are, through a 256-entry table of the
// source palette, or through the nearest index of the destination palette.
class SourceConverter {
public:
    SourceConverter(const Surface& src, const Surface& dst) {
        if (src.IsIndexed() && dst.IsIndexed()) {
            // Equal palettes leave the kind at raw, so indexes pass through unchanged even where
            // the palette holds duplicate colours.
            if (SameColours(src.Colours(), dst.Colours())) return;
            kind_ = Kind::kTable;
            ColourMatcher match(dst.Colours());
            // Matching the 256 entries once up front makes each pixel a table read instead of a
            // nearest-colour search.
            for (int i = 0; i < 256; ++i)
                table_[std::size_t(i)] = match.Nearest(EntryColour(src.Colours()[std::size_t(i)]));
        } else if (src.IsIndexed()) {
            kind_ = Kind::kTable;
            for (int i = 0; i < 256; ++i) {
                const PaletteEntry& e = src.Colours()[std::size_t(i)];
                table_[std::size_t(i)] = ToPixel32(e.red, e.green, e.blue);
            }
        } else if (dst.IsIndexed()) {
            // There are too many 32-bit values for a table, so each pixel is matched as it comes.
            // Two 32-bit surfaces reach none of these branches and stay raw.
            kind_ = Kind::kMatch;
            matcher_.emplace(dst.Colours());
        }
    }
    bool IsRaw() const { return kind_ == Kind::kRaw; }
    bool IsTable() const { return kind_ == Kind::kTable; }
    bool IsMatch() const { return kind_ == Kind::kMatch; }
    const std::array<std::uint32_t, 256>& Table() const { return table_; }
    std::uint32_t operator()(std::uint32_t v) {
        switch (kind_) {
            case Kind::kRaw:
                return v;
            case Kind::kTable:
                return table_[v & 0xFF];
            case Kind::kMatch:
                return matcher_->Nearest(PixelToColour(v));
        }
        return v;
    }

private:
    enum class Kind { kRaw, kTable, kMatch } kind_ = Kind::kRaw;
    std::array<std::uint32_t, 256> table_{};
    // Filled only for kMatch, the one kind that dereferences it.
    std::optional<ColourMatcher> matcher_;
};

// Which source pixels a colour key leaves out.
class KeyTest {
public:
    // The key is tested on source values before conversion. On an indexed source it becomes a
    // table of 256 flags: an index key marks one entry, a colour key marks each entry of that
    // colour. An index key on a 32-bit source leaves the test inactive, so no pixel is skipped.
    KeyTest(const Surface& src, std::optional<ColourKey> key) {
        if (!key) return;
        if (src.IsIndexed()) {
            active_ = true;
            for (int i = 0; i < 256; ++i)
                skip_[std::size_t(i)] =
                    key->isIndex ? i == int(key->value & 0xFF)
                                 : EntryColour(src.Colours()[std::size_t(i)]) == (key->value & 0xFFFFFF);
        } else if (!key->isIndex) {
            active_ = true;
            pixel_ = ColourToPixel32(key->value & 0xFFFFFF);
            direct_ = true;
        }
    }
    bool Active() const { return active_; }
    // Call only while Active() holds: an inactive test still has default members and decides
    // nothing.
    bool Skip(std::uint32_t v) const { return direct_ ? v == pixel_ : skip_[v & 0xFF]; }

private:
    bool active_ = false;
    bool direct_ = false;
    std::uint32_t pixel_ = 0;
    std::array<bool, 256> skip_{};
};

// rop holds the 8-bit code from RopCode, not the full RasterOp. A key makes RunBlit read the
// source and ignore the pattern.
struct BlitRequest {
    Rect dest;    // target coordinates, normalised
    Rect source;  // source surface coordinates, normalised
    bool flipX = false;
    bool flipY = false;
    std::uint32_t rop = kRopCopy;
    std::optional<ColourKey> key;
};

// The presentation loop: four pixels a step so the loads and stores overlap.
void LookUpRow(const std::uint8_t* in, std::uint32_t* out, int w, const std::uint32_t* table) {
    int i = 0;
    // The bound i + 4 <= w keeps each step inside the row. With w = 10 the steps start at 0 and 4,
    // and the loop below finishes 8 and 9.
    for (; i + 4 <= w; i += 4) {
        std::uint32_t a = table[in[i]], b = table[in[i + 1]], c = table[in[i + 2]], d = table[in[i + 3]];
        out[i] = a;
        out[i + 1] = b;
        out[i + 2] = c;
        out[i + 3] = d;
    }
    for (; i < w; ++i) out[i] = table[in[i]];
}

// Fast rows for the common case: same size, no flip, plain copy.
void CopyRows(Surface& dst, const Rect& d, const Surface& src, Point s, SourceConverter& convert,
              const KeyTest& key) {
    // The caller has clipped d to both surfaces, so no pixel here needs a bounds check.
    int w = d.Width();
    for (int row = 0; row < d.Height(); ++row) {
        int dy = d.top + row, sy = s.y + row;
        // Raw conversion implies that both surfaces have the same pixel size, so one byte count
        // serves both sides of the memcpy.
        if (!key.Active() && convert.IsRaw()) {
            int bytes = dst.IsIndexed() ? 1 : 4;
            std::memcpy(dst.Row(dy) + std::size_t(d.left) * bytes, src.Row(sy) + std::size_t(s.x) * bytes,
                        std::size_t(w) * bytes);
            continue;
        }
        if (!key.Active() && convert.IsTable() && !dst.IsIndexed()) {
            const std::uint8_t* in = src.Row(sy) + s.x;
            std::uint32_t* out = dst.Row32(dy) + d.left;
            const auto& table = convert.Table();
            LookUpRow(in, out, w, table.data());
            continue;
        }
        if (key.Active() && src.IsIndexed() && dst.IsIndexed()) {
            // Sprites: indexes through the table (or as they are), key pixels left out.
            const std::uint8_t* in = src.Row(sy) + s.x;
            std::uint8_t* out = dst.Row(dy) + d.left;
            for (int i = 0; i < w; ++i)
                if (!key.Skip(in[i])) out[i] = convert.IsRaw() ? in[i] : std::uint8_t(convert.Table()[in[i]]);
            continue;
        }
        // What remains is 32-bit to indexed, which needs matching, and keyed copies with a 32-bit
        // surface on either side.
        for (int i = 0; i < w; ++i) {
            std::uint32_t v = LoadValue(src, s.x + i, sy);
            if (key.Active() && key.Skip(v)) continue;
            StoreValue(dst, d.left + i, dy, convert(v));
        }
    }
}

// One destination row from source columns, for plain copies without a key.
void StretchRow(Surface& dst, int y, int left, const Surface& src, int sy, const std::vector<int>& columns,
                const SourceConverter& convert) {
    // columns holds absolute source columns, one for each destination pixel from left on, all of
    // them inside the source.
    std::size_t n = columns.size();
    if (src.IsIndexed()) {
        const std::uint8_t* in = src.Row(sy);
        if (dst.IsIndexed()) {
            std::uint8_t* out = dst.Row(y) + left;
            if (convert.IsRaw())
                for (std::size_t i = 0; i < n; ++i) out[i] = in[columns[i]];
            else
                for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(convert.Table()[in[columns[i]]]);
        } else {
            // An indexed source with a 32-bit destination has a table in every case, so raw need
            // not be considered.
            std::uint32_t* out = dst.Row32(y) + left;
            const auto& table = convert.Table();
            for (std::size_t i = 0; i < n; ++i) out[i] = table[in[columns[i]]];
        }
    } else {
        // The destination must be 32-bit here, because the caller keeps matching conversions out.
        // The mask clears the top byte.
        const std::uint32_t* in = src.Row32(sy);
        std::uint32_t* out = dst.Row32(y) + left;
        for (std::size_t i = 0; i < n; ++i) out[i] = in[columns[i]] & 0x00FFFFFF;
    }
}

void RunBlit(Surface& dst, const Rect& clip, const Surface* srcSurface, const BlitRequest& req,
             const Paint& pattern) {
    Rect d = Intersect(clip, req.dest);
    // Leaving on an empty destination also keeps dw and dh, the divisors further down, above zero.
    if (d.IsEmpty() || req.dest.IsEmpty()) return;
    bool usesSource = req.key.has_value() || RopUsesSource(req.rop);
    bool usesPattern = !req.key && RopUsesPattern(req.rop);
    std::uint32_t mask = ValueMask(dst);

    // Without a source only the pattern and the destination's own pixels matter, so this path
    // never touches srcSurface, which may be null.
    if (!usesSource) {
        std::uint32_t p = 0;
        for (int y = d.top; y < d.bottom; ++y)
            for (int x = d.left; x < d.right; ++x) {
                // At reports false for a gap in the pattern, and the background value stands in
                // for it.
                if (usesPattern && !pattern.At(x, y, p)) p = pattern.background;
                StoreValue(dst, x, y, ApplyRop(req.rop, p, 0, LoadValue(dst, x, y), mask));
            }
        return;
    }

    // Blitting a surface onto itself: read from a copy so overlapping rows stay right.
    Surface copy;
    const Surface* src = srcSurface;
    Rect srcRect = req.source;
    if (srcSurface == &dst) {
        // Only the part of the source that exists is copied. A source from 90 to 110 on a surface
        // 100 wide gives a copy 10 wide.
        Rect s = Intersect(srcRect, srcSurface->Bounds());
        if (s.IsEmpty()) return;
        copy.Reset(s.Width(), s.Height(), srcSurface->PixelFormat());
        // The converter and the key test read the palette of src, so the copy needs the same
        // colours; conversion is then raw.
        copy.Colours() = srcSurface->Colours();
        int bytes = srcSurface->IsIndexed() ? 1 : 4;
        for (int y = 0; y < s.Height(); ++y)
            std::memcpy(copy.Row(y), srcSurface->Row(s.top + y) + std::size_t(s.left) * bytes,
                        std::size_t(s.Width()) * bytes);
        // Moves the request into the copy's coordinates without shrinking it, so the scale stays
        // the same. In the example above it becomes 0 to 20, and columns from 10 on fall outside
        // the copy's bounds and are skipped.
        srcRect = Offset(srcRect, -s.left, -s.top);
        src = &copy;
    }

    SourceConverter convert(*src, dst);
    KeyTest key(*src, req.key);
    int dw = req.dest.Width(), dh = req.dest.Height();
    int sw = srcRect.Width(), sh = srcRect.Height();
    if (sw <= 0 || sh <= 0) return;
    Rect srcBounds = src->Bounds();

    if (dw == sw && dh == sh && !req.flipX && !req.flipY) {
        // Only where both the clip and the source have pixels.
        Rect mapped = Offset(srcBounds, req.dest.left - srcRect.left, req.dest.top - srcRect.top);
        // mapped is the source's extent in destination coordinates. With a source 10 wide read
        // from column 4 to destination 100, it spans 96 to 106, so a 10-wide blit shrinks to 100
        // to 106 and s.x is 4.
        Rect r = Intersect(d, mapped);
        if (r.IsEmpty()) return;
        Point s{r.left - req.dest.left + srcRect.left, r.top - req.dest.top + srcRect.top};
        if (req.rop == kRopCopy) {
            CopyRows(dst, r, *src, s, convert, key);
            return;
        }
        std::uint32_t p = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                std::uint32_t sv = LoadValue(*src, s.x + x - r.left, s.y + y - r.top);
                // The key is tested on the raw value, before conversion could merge different
                // source colours.
                if (key.Active() && key.Skip(sv)) continue;
                if (usesPattern && !pattern.At(x, y, p)) p = pattern.background;
                StoreValue(dst, x, y, ApplyRop(req.rop, p, convert(sv), LoadValue(dst, x, y), mask));
            }
        return;
    }

    // Nearest pixel: destination column i takes source column i * sw / dw.
    std::vector<int> columns(std::size_t(d.Width()));
    // i counts from the unclipped left edge, so clipping does not shift the sampling. Going from 4
    // columns to 8 takes 0, 0, 1, 1, 2, 2, 3, 3, and flipX reverses that. The product is formed in
    // long long to avoid int overflow.
    for (int x = d.left; x < d.right; ++x) {
        long long i = x - req.dest.left;
        long long c = i * sw / dw;
        if (req.flipX) c = sw - 1 - c;
        columns[std::size_t(x - d.left)] = srcRect.left + int(c);
    }
    // Plain copies run on whole rows; a row that samples the same source row as the one above is
    // the same row again.
    bool fastRows = req.rop == kRopCopy && !key.Active() && !convert.IsMatch() &&
                    std::all_of(columns.begin(), columns.end(),
                                [&](int c) { return c >= srcBounds.left && c < srcBounds.right; });
    int lastSourceRow = -1;
    std::uint32_t p = 0;
    for (int y = d.top; y < d.bottom; ++y) {
        long long j = y - req.dest.top;
        long long r = j * sh / dh;
        if (req.flipY) r = sh - 1 - r;
        int sy = srcRect.top + int(r);
        // Source rows outside the surface leave the destination row as it was.
        if (sy < srcBounds.top || sy >= srcBounds.bottom) continue;
        if (fastRows) {
            std::size_t bytes = std::size_t(d.Width()) * (dst.IsIndexed() ? 1 : 4);
            std::size_t offset = std::size_t(d.left) * (dst.IsIndexed() ? 1 : 4);
            // Source rows run in one direction, so equal rows are neighbours and row y - 1 already
            // holds the finished pixels. Going from 2 rows to 4, rows 0 and 2 are built, and 1 and
            // 3 are copied.
            if (sy == lastSourceRow) {
                std::memcpy(dst.Row(y) + offset, dst.Row(y - 1) + offset, bytes);
                continue;
            }
            lastSourceRow = sy;
            StretchRow(dst, y, d.left, *src, sy, columns, convert);
            continue;
        }
        for (int x = d.left; x < d.right; ++x) {
            int sx = columns[std::size_t(x - d.left)];
            // Here the columns were not all proved valid, so each is checked and a bad one leaves
            // its pixel untouched.
            if (sx < srcBounds.left || sx >= srcBounds.right) continue;
            std::uint32_t sv = LoadValue(*src, sx, sy);
            if (key.Active() && key.Skip(sv)) continue;
            std::uint32_t v = convert(sv);
            // A plain copy skips reading the destination.
            if (req.rop != kRopCopy) {
                if (usesPattern && !pattern.At(x, y, p)) p = pattern.background;
                v = ApplyRop(req.rop, p, v, LoadValue(dst, x, y), mask);
            }
            StoreValue(dst, x, y, v);
        }
    }
}

// A rectangle from a corner and signed extents; a negative extent runs back from the corner.
Rect SignedRect(int x, int y, int w, int h, bool& flipX, bool& flipY) {
    Rect r{x, y, x + w, y + h};
    // The corner pixel itself belongs to the run: x = 10 with w = -3 covers columns 8, 9 and 10,
    // so left is 8 and right is 11.
    if (w < 0) {
        r.left = x + w + 1;
        r.right = x + 1;
        // Toggled rather than set, because StretchBlt passes the same flags for destination and
        // source: two negative widths cancel out.
        flipX = !flipX;
    }
    if (h < 0) {
        r.top = y + h + 1;
        r.bottom = y + 1;
        flipY = !flipY;
    }
    return r;
}

}  // namespace

bool DeviceContext::BitBlt(int x, int y, int width, int height, const DeviceContext* source, int sx, int sy,
                           RasterOp rop) {
    // Equal extents on both sides cancel any flips, so this ends on the same-size path of RunBlit.
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool DeviceContext::StretchBlt(int x, int y, int width, int height, const DeviceContext* source, int sx,
                               int sy, int sourceWidth, int sourceHeight, RasterOp rop) {
    std::uint32_t code = RopCode(rop);
    bool usesSource = RopUsesSource(code);
    // Operations that ignore the source accept a null one; the rest fail before any drawing.
    if (usesSource && !source) return false;
    if (width == 0 || height == 0) return true;
    BlitRequest req;
    req.rop = code;
    req.dest = SignedRect(x + origin_.x, y + origin_.y, width, height, req.flipX, req.flipY);
    if (usesSource) {
        // An empty destination has already returned true above, while an empty source for a real
        // destination is a failure.
        if (sourceWidth == 0 || sourceHeight == 0) return false;
        req.source = SignedRect(sx + source->origin_.x, sy + source->origin_.y, sourceWidth, sourceHeight,
                                req.flipX, req.flipY);
    }
    // Blits paint hatch gaps with the background colour whatever the background mode.
    Paint pattern = MakeBrushPaint(*target_, palette_, brush_, bkColour_, true, origin_);
    // With no brush to paint, an operation that needs the pattern draws nothing and still reports
    // success.
    if (RopUsesPattern(code) && pattern.kind == Paint::Kind::kNone) return true;
    Drawn(req.dest);
    RunBlit(*target_, DrawClip(), usesSource ? source->target_ : nullptr, req, pattern);
    return true;
}

bool DeviceContext::TransparentBlt(int x, int y, int width, int height, const DeviceContext& source, int sx,
                                   int sy, int sourceWidth, int sourceHeight, ColourKey key) {
    // Negative extents are refused here instead of mirrored, so the rectangles below can be built
    // directly without SignedRect.
    if (width < 0 || height < 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
    if (width == 0 || height == 0) return true;
    BlitRequest req;
    req.dest = Rect{x + origin_.x, y + origin_.y, x + origin_.x + width, y + origin_.y + height};
    req.source = Rect{sx + source.origin_.x, sy + source.origin_.y, sx + source.origin_.x + sourceWidth,
                      sy + source.origin_.y + sourceHeight};
    req.key = key;
    Drawn(req.dest);
    // rop keeps its default of plain copy and the key switches the pattern off, so an empty Paint
    // is enough.
    RunBlit(*target_, DrawClip(), source.target_, req, Paint{});
    return true;
}

}  // namespace platform
