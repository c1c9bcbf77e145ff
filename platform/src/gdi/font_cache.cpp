/*
 * Opens fonts through SDL_ttf and keeps the handles with their metrics in one process-wide cache,
 * keyed by lower-case face, height, weight, italic and underline. GetOpenFont turns a face into a
 * file, fits the size, applies the styles and fills the metrics. GetFontMetrics reads the same
 * entries, but while SDL_ttf is not ready and painting is deferred it may take the numbers from a
 * forked copy and store them separately. A change of the font table's generation empties both
 * stores before the next lookup, which ends the references handed out earlier.
 */
#include "gdi/font_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "gdi/font_table.h"
#include "system/display_libraries.h"
#include "system/forked_call.h"
#include "window/window_system.h"

namespace platform {

namespace {

PLATFORM_TTF_FUNCTION(TTF_CloseFont)
PLATFORM_TTF_FUNCTION(TTF_FontAscent)
PLATFORM_TTF_FUNCTION(TTF_FontDescent)
PLATFORM_TTF_FUNCTION(TTF_FontLineSkip)
PLATFORM_TTF_FUNCTION(TTF_Init)
PLATFORM_TTF_FUNCTION(TTF_OpenFontIndexDPI)
PLATFORM_TTF_FUNCTION(TTF_SetFontKerning)
PLATFORM_TTF_FUNCTION(TTF_SetFontStyle)
PLATFORM_TTF_FUNCTION(TTF_SizeUTF8)
PLATFORM_TTF_FUNCTION(TTF_WasInit)

constexpr int kDefaultCellHeight = 16;
constexpr const char* kFallbackFace = "DejaVu Sans";
constexpr int kMaxPixelHeight = 2048;
constexpr std::size_t kMaxOpenFonts = 128;
constexpr const char* kAverageSample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kAverageSampleLength = 52;

using Key = std::tuple<std::string, int, int, bool, bool>;

struct Closer {
    void operator()(TTF_Font* f) const {
        if (f) TTF_CloseFont(f);
    }
};

// The handle owns the font, and open.font borrows the same pointer. That pointer is set only after
// every step of opening has succeeded, so a failed entry keeps it null.
struct Entry {
    std::unique_ptr<TTF_Font, Closer> handle;
    OpenFont open;
};

struct Cache {
    std::map<Key, Entry> entries;
    std::map<Key, TextMetrics> measuredAside;  // fonts only measured, by a copy of the process
    unsigned generation = 0;
    bool ttfReady = false;
};

// Allocated once and not deleted, so no destructor closes fonts while the process is shutting
// down.
Cache& TheCache() {
    static Cache* cache = new Cache;
    return *cache;
}

std::string LowerFace(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

constexpr unsigned kPointsPerInch = 72;  // so that a size in points is a size in pixels

// Only the horizontal resolution follows widthPercent: 70 percent gives 72 * 70 / 100 = 50 across
// against 72 down, which narrows the glyphs and keeps their height.
TTF_Font* OpenAt(const FontFace& face, int pixels) {
    const unsigned across = std::max(1u, kPointsPerInch * unsigned(face.widthPercent) / 100);
    return TTF_OpenFontIndexDPI(face.path.c_str(), pixels, face.index, across, kPointsPerInch);
}

void FillMetrics(Entry& e, int emPixels, int weight) {
    TTF_Font* f = e.handle.get();
    TextMetrics& m = e.open.metrics;
    m.ascent = TTF_FontAscent(f);
    // SDL_ttf reports the descent as a negative number below the baseline; the metrics hold it as
    // a positive one.
    m.descent = -TTF_FontDescent(f);
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - emPixels);
    m.externalLeading = std::max(0, TTF_FontLineSkip(f) - m.height);
    int w = 0, h = 0;
    // A sample 390 pixels wide gives 390 / 26 = 15, then (15 + 1) / 2 = 8 for a true average of
    // 7.5.
    TTF_SizeUTF8(f, kAverageSample, &w, &h);
    // Rounded the way dialog units are.
    m.averageCharWidth = (w / (kAverageSampleLength / 2) + 1) / 2;
    int maxW = 0;
    TTF_SizeUTF8(f, "W", &maxW, &h);
    m.maxCharWidth = maxW;
    m.weight = weight;
}

// The sign survives the clamp because it carries meaning: above zero is a cell height, below zero
// a character size. Zero becomes the default cell.
int CellHeight(const Font& font) {
    const int height = std::clamp(font.height, -kMaxPixelHeight, kMaxPixelHeight);
    return height == 0 ? kDefaultCellHeight : height;
}

Key KeyOf(const Font& font) {
    return Key{LowerFace(font.faceName), CellHeight(font), font.weight, font.italic, font.underline};
}

void DropIfFontsChanged(Cache& cache) {
    if (cache.generation != FontTableGeneration()) {
        cache.entries.clear();
        cache.measuredAside.clear();
        cache.generation = FontTableGeneration();
    }
}

constexpr int kAsideMeasureTimeoutMs = 20000;  // only catches a copy that hangs

}  // namespace

// A failed open stays in the cache with a null font, so the same request is not tried again until
// the entries are cleared.
const OpenFont& GetOpenFont(const Font& font) {
    Cache& cache = TheCache();
    if (!cache.ttfReady) {
        // The library check comes first, so no SDL_ttf function is called unless it has loaded.
        cache.ttfReady = TtfLibrary().Loaded() && (TTF_WasInit() || TTF_Init() == 0);
    }
    DropIfFontsChanged(cache);
    const int height = CellHeight(font);
    Key key = KeyOf(font);
    auto it = cache.entries.find(key);
    if (it != cache.entries.end()) return it->second.open;
    // Trimming drops all entries at once and closes their handles, so an OpenFont reference must
    // not be held across another call.
    if (cache.entries.size() >= kMaxOpenFonts) cache.entries.clear();

    Entry& e = cache.entries[key];
    e.open.underline = font.underline;
    if (!cache.ttfReady) return e.open;
    FontFace face = ResolveFontFace(font.faceName, font.weight, font.italic);
    int em = std::abs(height);
    if (!face.path.empty()) e.handle.reset(OpenAt(face, std::max(em, 1)));
    if (!e.handle) {
        // A match the renderer cannot open (a bitmap font, a broken file) falls back.
        face = ResolveFontFace(kFallbackFace, font.weight, font.italic);
        if (face.path.empty()) return e.open;
        e.handle.reset(OpenAt(face, std::max(em, 1)));
        if (!e.handle) return e.open;
    }
    if (height > 0) {
        // A positive height is the cell: scale the character size until the cell fits.
        int cell = TTF_FontAscent(e.handle.get()) - TTF_FontDescent(e.handle.get());
        if (cell > 0 && cell != height) {
            // For a height of 16, a font opened at 16 whose cell measures 19 is reopened at 16 *
            // 16 / 19 = 13.5, rounded to 13.
            em = std::max(1, int(std::lround(double(height) * height / cell)));
            e.handle.reset(OpenAt(face, em));
            if (!e.handle) return e.open;
        }
    }
    // Style and kerning belong to the handle, so they are set after the last reopening.
    int style = TTF_STYLE_NORMAL;
    if (face.syntheticBold) style |= TTF_STYLE_BOLD;
    if (face.syntheticItalic) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(e.handle.get(), style);
    TTF_SetFontKerning(e.handle.get(), 1);
    e.open.font = e.handle.get();
    FillMetrics(e, em, font.weight);
    return e.open;
}

const TextMetrics& GetFontMetrics(const Font& font) {
    Cache& cache = TheCache();
    if (cache.ttfReady || !ws::PaintingDeferred()) return GetOpenFont(font).metrics;
    DropIfFontsChanged(cache);
    const Key key = KeyOf(font);
    if (auto it = cache.entries.find(key); it != cache.entries.end()) return it->second.open.metrics;
    if (auto it = cache.measuredAside.find(key); it != cache.measuredAside.end()) return it->second;
    static_assert(std::is_trivially_copyable_v<TextMetrics>);
    // The copy fills its own cache and loads its own libraries; only the bytes of the metrics come
    // back to this process.
    const std::optional<std::string> answer = CallInForkedCopy(
        [&font] {
            const TextMetrics m = GetOpenFont(font).metrics;
            return std::string(reinterpret_cast<const char*>(&m), sizeof m);
        },
        kAsideMeasureTimeoutMs);
    // If the copy fails, times out or answers with the wrong size, the font is opened here after
    // all.
    if (!answer || answer->size() != sizeof(TextMetrics)) return GetOpenFont(font).metrics;
    if (cache.measuredAside.size() >= kMaxOpenFonts) cache.measuredAside.clear();
    TextMetrics& m = cache.measuredAside[key];
    std::memcpy(&m, answer->data(), sizeof m);
    return m;
}

int MeasureUtf8(const OpenFont& font, const char* utf8) {
    if (!font.font || !utf8 || !*utf8) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font.font, utf8, &w, &h) != 0) return 0;
    return w;
}

}  // namespace platform
