// The stock fixed font: code page 437 cells, 8 by 16 pixels, drawn solid so that a screen of
// them is the same picture on every run. Glyphs other than the drawn line characters come from
// the installed monospace face, rendered once without smoothing.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>

#include "gdi/font_table.h"
#include "gdi/oem_glyphs.h"
#include "gdi/raster.h"
#include "system/display_libraries.h"

namespace platform {

namespace {

// Builds a table of 256 one-bit glyphs once and paints text from it. OemGlyphs triggers MakeGlyphs
// on its first call; each byte goes first to DrawnOemGlyph, and if refused there is mapped by
// Cp437CodePoint and rasterised by RenderedGlyph from the face OpenSourceFace picked. The TTF font
// is needed only while the table is made. DrawOemText afterwards only tests bits, so its cost does
// not depend on SDL_ttf, and it writes ready-made target values rather than colours.
PLATFORM_SDL_FUNCTION(SDL_FreeSurface)
PLATFORM_TTF_FUNCTION(TTF_CloseFont)
PLATFORM_TTF_FUNCTION(TTF_FontAscent)
PLATFORM_TTF_FUNCTION(TTF_FontHeight)
PLATFORM_TTF_FUNCTION(TTF_GlyphIsProvided32)
PLATFORM_TTF_FUNCTION(TTF_GlyphMetrics32)
PLATFORM_TTF_FUNCTION(TTF_Init)
PLATFORM_TTF_FUNCTION(TTF_OpenFontIndex)
PLATFORM_TTF_FUNCTION(TTF_RenderGlyph32_Solid)
PLATFORM_TTF_FUNCTION(TTF_SetFontHinting)
PLATFORM_TTF_FUNCTION(TTF_WasInit)

constexpr char kSourceFace[] = "DejaVu Sans Mono";
constexpr int kLargestSourceSize = 16;
constexpr int kSmallestSourceSize = 8;
// Rows of the cell above the baseline; the remaining 16 - 12 = 4 rows hold descenders.
// RenderedGlyph lines glyphs up on it and OemFixedMetrics reports it, so the two stay in step.
constexpr int kAscent = 12;

// Code page 437 from 0x80 up, and its pictures for the control bytes 0x01 to 0x1F.
constexpr char16_t kHighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// Indexed by the byte itself. Entry 0 is code point 0, which RenderedGlyph turns into a blank
// cell.
constexpr char16_t kControlPictures[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// Picture for 0x7F, the one byte below 0x80 that is neither a control picture nor its own code
// point.
constexpr char16_t kHouse = 0x2302;

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// The largest size whose cells fit 8 by 16.
TTF_Font* OpenSourceFace() {
    FontFace face = ResolveFontFace(kSourceFace, kFontWeightNormal, false);
    if (face.path.empty()) return nullptr;
    for (int size = kLargestSourceSize; size >= kSmallestSourceSize; --size) {
        TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), size, face.index);
        if (!font) return nullptr;
        // Hinting can change advances and heights, so it is set before the size is measured.
        TTF_SetFontHinting(font, TTF_HINTING_MONO);
        int advance = 0;
        TTF_GlyphMetrics32(font, 'M', nullptr, nullptr, nullptr, nullptr, &advance);
        // An ascent of 13 is accepted, one more than the baseline allows: RenderedGlyph then
        // shifts the glyph up by one and drops its top row, in exchange for a larger size.
        if (advance <= kOemFixedCellWidth && TTF_FontHeight(font) <= kOemFixedCellHeight &&
            TTF_FontAscent(font) <= kAscent + 1)
            return font;
        TTF_CloseFont(font);
    }
    return nullptr;
}

// Turns one character into 16 row bytes. A missing font, code point 0, a character the face lacks
// or a failed render gives a blank cell, not an error.
OemGlyph RenderedGlyph(TTF_Font* font, char32_t codePoint) {
    OemGlyph glyph{};
    if (!font || codePoint == 0 || !TTF_GlyphIsProvided32(font, Uint32(codePoint))) return glyph;
    SDL_Color white{255, 255, 255, 255};
    std::unique_ptr<SDL_Surface, SurfaceFree> s(TTF_RenderGlyph32_Solid(font, Uint32(codePoint), white));
    // The loop below reads one byte per pixel, where zero is background, so another surface layout
    // is refused.
    if (!s || s->format->BytesPerPixel != 1) return glyph;
    // A 6-pixel surface gets dx 1 and is centred; a 10-pixel one gets -1 and loses a column on
    // each side. Division rounds toward zero, so a 9-pixel one gets 0 and loses only its right
    // column.
    const int dx = (kOemFixedCellWidth - s->w) / 2;  // negative: the middle of a wider glyph
    // Moves the font's baseline to row kAscent: an ascent of 10 shifts the picture down 2 rows.
    // Rows that land outside the cell are skipped below.
    const int dy = kAscent - TTF_FontAscent(font);
    for (int y = 0; y < s->h; ++y) {
        int row = y + dy;
        if (row < 0 || row >= kOemFixedCellHeight) continue;
        const auto* pixels = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            int column = x + dx;
            if (column >= 0 && column < kOemFixedCellWidth && pixels[x])
                glyph[std::size_t(row)] |= std::uint8_t(0x80 >> column);
        }
    }
    return glyph;
}

std::array<OemGlyph, 256> MakeGlyphs() {
    std::array<OemGlyph, 256> glyphs{};
    // The order matters: no TTF call may run before the library is loaded, and TTF_Init is called
    // only if nobody has done so yet.
    bool ttfReady = TtfLibrary().Loaded() && (TTF_WasInit() || TTF_Init() == 0);
    // With no font the drawn line, block and shade cells still appear; the other cells stay blank.
    std::unique_ptr<TTF_Font, FontCloser> font(ttfReady ? OpenSourceFace() : nullptr);
    for (int byte = 0; byte < 256; ++byte) {
        OemGlyph& g = glyphs[std::size_t(byte)];
        if (!DrawnOemGlyph(std::uint8_t(byte), g))
            g = RenderedGlyph(font.get(), Cp437CodePoint(std::uint8_t(byte)));
    }
    return glyphs;
}

}  // namespace

char32_t Cp437CodePoint(std::uint8_t byte) {
    if (byte >= 0x80) return kHighHalf[byte - 0x80];
    if (byte < 0x20) return kControlPictures[byte];
    return byte == 0x7F ? kHouse : char32_t(byte);
}

const std::array<OemGlyph, 256>& OemGlyphs() {
    // A function-local static is initialised once, even with several threads calling. A font that
    // could not be opened at that moment therefore leaves its cells blank for the rest of the run.
    static const std::array<OemGlyph, 256> glyphs = MakeGlyphs();
    return glyphs;
}

Font OemFixedFont() {
    return CreateFont(kOemFixedCellHeight, kFontWeightNormal, false, false, kOemFixedFace);
}

// Only the face name counts, so a font of another height or weight with this name is also treated
// as the fixed font.
bool IsOemFixedFont(const Font& font) {
    return font.faceName == kOemFixedFace;
}

TextMetrics OemFixedMetrics() {
    TextMetrics m;
    m.height = kOemFixedCellHeight;
    m.ascent = kAscent;
    m.descent = kOemFixedCellHeight - kAscent;
    m.averageCharWidth = kOemFixedCellWidth;
    m.maxCharWidth = kOemFixedCellWidth;
    return m;
}

// The returned rectangle is the clipped text area, including pixels left alone when opaque is
// false. It is empty when nothing is visible, and the glyph table is then not even made.
Rect DrawOemText(Surface& target, const Rect& clip, int x, int y, std::string_view text, std::uint32_t ink,
                 bool opaque, std::uint32_t background) {
    Rect line{x, y, x + OemFixedWidth(text), y + kOemFixedCellHeight};
    // Clipping to the text line as well as the target keeps every index below in range: tx - x and
    // ty - y cannot be negative or pass the last cell.
    Rect r = Intersect(Intersect(clip, line), target.Bounds());
    if (r.IsEmpty()) return r;
    const auto& glyphs = OemGlyphs();
    for (int ty = r.top; ty < r.bottom; ++ty) {
        const std::size_t glyphRow = std::size_t(ty - y);
        for (int tx = r.left; tx < r.right; ++tx) {
            // With x at 10 and tx at 29 the offset is 19, giving cell 2, column 3 and mask 0x10.
            const int cell = (tx - x) / kOemFixedCellWidth;
            const int column = (tx - x) % kOemFixedCellWidth;
            // The cast to uint8_t is needed because char may be signed, and a byte from 0x80 up
            // would otherwise give a negative index.
            const bool on = glyphs[std::uint8_t(text[std::size_t(cell)])][glyphRow] & (0x80 >> column);
            if (!on && !opaque) continue;
            const std::uint32_t value = on ? ink : background;
            if (target.IsIndexed())
                target.Row(ty)[tx] = std::uint8_t(value);
            else
                target.Row32(ty)[tx] = value;
        }
    }
    return r;
}

}  // namespace platform
