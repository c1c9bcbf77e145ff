// Text drawing and measuring for device contexts: solid glyphs on 8-bit targets, so pictures stay
// exact, blended glyphs on 32-bit ones.
#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <memory>

#include "gdi/font_cache.h"
#include "gdi/oem_glyphs.h"
#include "gdi/raster.h"
#include "gdi/text_layout.h"
#include "platform/device_context.h"
#include "platform/glyph_cost.h"
#include "platform/text_encoding.h"
#include "system/display_libraries.h"

namespace platform {

namespace {

// Measures and draws Windows-1252 text for a device context, with one path for the OEM fixed font
// and one for SDL_ttf fonts. TextOut places a single line; DrawText has LayoutText break its input
// into lines, then aligns and places them one by one. Both add the context's origin, resolve the
// colours for the target and hand the line to DrawOemText or RenderLine, whose result goes to
// Drawn. RenderLine works in target coordinates and does its own cutting, clipping and blending of
// glyphs.
PLATFORM_SDL_FUNCTION(SDL_FreeSurface)
PLATFORM_TTF_FUNCTION(TTF_RenderUTF8_Blended)
PLATFORM_TTF_FUNCTION(TTF_RenderUTF8_Solid)

constexpr int kUnderlineGap = 1;
constexpr int kUnderlineThicknessDivisor = 16;

// Text stops at a terminator byte, as a C string would.
std::string_view UpToNul(std::string_view text) {
    std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Windows-1252 has one byte per character, so a prefix of any length can be measured; VisiblePart
// and the prefix underline rely on that.
int Measure(const OpenFont& font, std::string_view text) {
    return MeasureUtf8(font, text::Cp1252ToUtf8(UpToNul(text)).c_str());
}

// Deleter for glyph surfaces that also adds their area to a running total. A surface counts only
// once it is freed, and the width is widened first so that the product is formed in 64 bits.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const {
        if (s) g_glyphPixels += std::int64_t(s->w) * s->h;
        SDL_FreeSurface(s);
    }
    static inline std::atomic<std::int64_t> g_glyphPixels{0};
};

// The part of text that can reach the clip's right edge from x: the rest is never rendered.
std::string_view VisiblePart(const OpenFont& font, std::string_view text, int x, const Rect& clip) {
    const int room = clip.right - x;
    if (room <= 0) return {};
    if (Measure(font, text) <= room) return text;
    // The first fits bytes are no wider than room and the first over bytes are wider. With
    // 10-pixel characters and a room of 95 the search ends at fits 9 and over 10, so ten
    // characters are kept.
    std::size_t fits = 0, over = text.size();
    while (over - fits > 1) {
        const std::size_t mid = (fits + over) / 2;
        (Measure(font, text.substr(0, mid)) <= room ? fits : over) = mid;
    }
    // One character more: the one the edge cuts through.
    return text.substr(0, over);
}

// Draws one line with its cell's top-left corner at (x, y), in target coordinates; returns the
// rectangle it may have painted.
Rect RenderLine(Surface& target, const Rect& clip, const OpenFont& font, int x, int y, std::string_view text,
                int underlined, std::uint32_t textValue, bool opaque, std::uint32_t bkValue) {
    const TextMetrics& m = font.metrics;
    // Measured on the whole text, not the visible part, so the background and the font's underline
    // run the full length of the line.
    int width = Measure(font, text);
    // Starts as the text cell and grows through add, since glyph surfaces and underlines may reach
    // outside it.
    Rect painted{x, y, x + std::max(width, 0), y + m.height};
    const auto add = [&painted](const Rect& r) {
        painted = {std::min(painted.left, r.left), std::min(painted.top, r.top),
                   std::max(painted.right, r.right), std::max(painted.bottom, r.bottom)};
    };
    // Must come before the glyphs, or it would cover them. It also precedes the early return, so
    // the cell is filled even when there is no font to draw with.
    if (opaque) PaintRect(target, clip, Rect{x, y, x + width, y + m.height}, MakeSolidPaint(bkValue));
    if (!font.font || y >= clip.bottom || y + m.height <= clip.top) return painted;
    std::string utf8 = text::Cp1252ToUtf8(VisiblePart(font, text, x, clip));
    if (!utf8.empty()) {
        // This colour never reaches the target: both branches take only coverage from the surface
        // and the ink from textValue.
        SDL_Color white{255, 255, 255, 255};
        if (target.IsIndexed()) {
            std::unique_ptr<SDL_Surface, SurfaceFree> glyphs(
                TTF_RenderUTF8_Solid(font.font, utf8.c_str(), white));
            if (glyphs) {
                add({x, y, x + glyphs->w, y + glyphs->h});
                // r lies inside both the clip and the glyph surface, so ty - y and r.left - x stay
                // valid offsets even when the line starts above or left of the clip.
                Rect r = Intersect(clip, Rect{x, y, x + glyphs->w, y + glyphs->h});
                const std::uint8_t ink = std::uint8_t(textValue);
                for (int ty = r.top; ty < r.bottom; ++ty) {
                    const auto* row = static_cast<const std::uint8_t*>(glyphs->pixels) +
                                      (ty - y) * glyphs->pitch + (r.left - x);
                    std::uint8_t* out = target.Row(ty) + r.left;
                    // A select rather than a branch: glyph edges are too irregular to predict, and
                    // this way the row is done a vector at a time.
                    for (int i = 0, n = r.right - r.left; i < n; ++i) out[i] = row[i] ? ink : out[i];
                }
            }
        } else {
            std::unique_ptr<SDL_Surface, SurfaceFree> glyphs(
                TTF_RenderUTF8_Blended(font.font, utf8.c_str(), white));
            // The loop reads whole 32-bit pixels, so a failed render or another pixel size draws
            // no glyphs; the underlines below are still painted.
            if (glyphs && glyphs->format->BytesPerPixel == 4) {
                int fr = int(textValue >> 16) & 0xFF, fg = int(textValue >> 8) & 0xFF,
                    fb = int(textValue) & 0xFF;
                Uint32 aMask = glyphs->format->Amask;
                int aShift = glyphs->format->Ashift;
                add({x, y, x + glyphs->w, y + glyphs->h});
                Rect r = Intersect(clip, Rect{x, y, x + glyphs->w, y + glyphs->h});
                for (int ty = r.top; ty < r.bottom; ++ty) {
                    const auto* row = reinterpret_cast<const Uint32*>(
                        static_cast<const std::uint8_t*>(glyphs->pixels) + (ty - y) * glyphs->pitch);
                    std::uint32_t* out = target.Row32(ty);
                    for (int tx = r.left; tx < r.right; ++tx) {
                        int a = int((row[tx - x] & aMask) >> aShift);
                        if (a == 0) continue;
                        if (a == 255) {
                            out[tx] = textValue;
                            continue;
                        }
                        std::uint32_t d = out[tx];
                        int dr = int(d >> 16) & 0xFF, dg = int(d >> 8) & 0xFF, db = int(d) & 0xFF;
                        // Moves the channel a/255 of the way towards the ink. From 100 to 200 with
                        // a at 128, 100 * 128 / 255 gives 50 and the result is 150. The ints must
                        // be signed, as the difference is negative for a darker ink.
                        dr += (fr - dr) * a / 255;
                        dg += (fg - dg) * a / 255;
                        db += (fb - db) * a / 255;
                        out[tx] = ToPixel32(std::uint8_t(dr), std::uint8_t(dg), std::uint8_t(db));
                    }
                }
            }
        }
    }
    // At least one pixel: a cell height of 13 divides to 0 and gives 1, a height of 40 gives 2.
    int thickness = std::max(1, m.height / kUnderlineThicknessDivisor);
    int lineY = y + m.ascent + kUnderlineGap;
    Paint ink = MakeSolidPaint(textValue);
    if (font.underline && width > 0) {
        PaintRect(target, clip, Rect{x, lineY, x + width, lineY + thickness}, ink);
        add({x, lineY, x + width, lineY + thickness});
    }
    if (underlined >= 0 && underlined < int(text.size())) {
        // The marked character's edges are the width of the text before it and the width with it
        // included.
        int from = Measure(font, text.substr(0, std::size_t(underlined)));
        int to = Measure(font, text.substr(0, std::size_t(underlined) + 1));
        PaintRect(target, clip, Rect{x + from, lineY, x + to, lineY + thickness}, ink);
        add(Normalized({x + from, lineY, x + to, lineY + thickness}));
    }
    return painted;
}

}  // namespace

std::int64_t RenderedGlyphPixels() {
    return SurfaceFree::g_glyphPixels.load();
}

// The height is that of one line whatever the text holds; DrawText with kDtCalcRect sizes several
// lines.
Size DeviceContext::GetTextExtent(std::string_view text) const {
    if (IsOemFixedFont(font_)) return Size{OemFixedWidth(UpToNul(text)), kOemFixedCellHeight};
    const OpenFont& font = GetOpenFont(font_);
    return Size{Measure(font, text), font.metrics.height};
}

TextMetrics DeviceContext::GetTextMetrics() const {
    if (IsOemFixedFont(font_)) return OemFixedMetrics();
    return GetFontMetrics(font_);
}

bool DeviceContext::TextOut(int x, int y, std::string_view text) {
    text = UpToNul(text);
    if (IsOemFixedFont(font_)) {
        Drawn(DrawOemText(*target_, DrawClip(), x + origin_.x, y + origin_.y, text,
                          ResolveColour(*target_, palette_, textColour_), bkMode_ == BkMode::kOpaque,
                          ResolveColour(*target_, palette_, bkColour_)));
        return true;
    }
    const OpenFont& font = GetOpenFont(font_);
    Drawn(RenderLine(*target_, DrawClip(), font, x + origin_.x, y + origin_.y, text, -1,
                     ResolveColour(*target_, palette_, textColour_), bkMode_ == BkMode::kOpaque,
                     ResolveColour(*target_, palette_, bkColour_)));
    return true;
}

int DeviceContext::DrawText(std::string_view text, Rect& rect, unsigned flags) {
    text = UpToNul(text);
    const bool oem = IsOemFixedFont(font_);
    // With the OEM font the reference is bound to a default font merely to have something to refer
    // to; measuring and drawing then go round it.
    const OpenFont& font = GetOpenFont(oem ? Font{} : font_);
    int lineHeight = oem ? kOemFixedCellHeight : font.metrics.height;
    MeasureText measure = [&font, oem](std::string_view s) {
        return oem ? OemFixedWidth(s) : Measure(font, s);
    };
    std::vector<TextLine> lines;
    // The incoming width of rect is the wrap width, also when only measuring. Empty text gives no
    // lines and a total of 0.
    if (!text.empty()) lines = LayoutText(text, flags, rect.Width(), measure);
    int total = int(lines.size()) * lineHeight;
    // Keeps the top-left corner and moves the other two edges to fit the lines. It returns before
    // any ellipsis is applied, so the widths are those of the uncut lines.
    if (flags & kDtCalcRect) {
        int widest = 0;
        for (const TextLine& l : lines) widest = std::max(widest, l.width);
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total;
        return total;
    }
    bool singleLine = flags & kDtSingleLine;
    // Only a single line is placed vertically. In a rect 20 high, a centred line of 13 starts (20
    // - 13) / 2 = 3 pixels below the top.
    int y = rect.top;
    if (singleLine && (flags & kDtVCenter))
        y = rect.top + (rect.Height() - lineHeight) / 2;
    else if (singleLine && (flags & kDtBottom))
        y = rect.bottom - lineHeight;

    // The clip is narrowed to rect for this call only and put back after the loop.
    Rect savedClip = clip_;
    if (!(flags & kDtNoClip)) IntersectClipRect(rect);
    std::uint32_t textValue = ResolveColour(*target_, palette_, textColour_);
    std::uint32_t bkValue = ResolveColour(*target_, palette_, bkColour_);
    int lineY = y;
    for (TextLine& line : lines) {
        // Has to run before x is worked out, because shortening changes line.width, which centring
        // and right alignment use.
        if (flags & kDtEndEllipsis) FitWithEllipsis(line, rect.Width(), measure);
        int x = rect.left;
        if (flags & kDtCenter)
            x = rect.left + (rect.Width() - line.width) / 2;
        else if (flags & kDtRight)
            x = rect.right - line.width;
        if (oem)
            Drawn(DrawOemText(*target_, DrawClip(), x + origin_.x, lineY + origin_.y, line.text, textValue,
                              bkMode_ == BkMode::kOpaque, bkValue));
        else
            Drawn(RenderLine(*target_, DrawClip(), font, x + origin_.x, lineY + origin_.y, line.text,
                             line.underlined, textValue, bkMode_ == BkMode::kOpaque, bkValue));
        lineY += lineHeight;
    }
    clip_ = savedClip;
    // For a line moved down, the result is the distance from the rect's top to the text's bottom:
    // 3 + 13 = 16 in a rect 20 high with a line of 13.
    if (singleLine && (flags & (kDtVCenter | kDtBottom))) return y + total - rect.top;
    return total;
}

}  // namespace platform
