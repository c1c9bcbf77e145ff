#pragma once
// Drawing objects: pens, brushes, fonts and palettes, the raster operations, drawing flags and the
// classic system colours. Objects are small values; selecting one into a device context copies it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

// Colour forms beside plain 0x00BBGGRR: a palette index, and a colour matched in the palette.
constexpr Colour kPaletteIndexTag = 0x01000000;
constexpr Colour kPaletteRgbTag = 0x02000000;
constexpr Colour kInvalidColour = 0xFFFFFFFF;
constexpr Colour PaletteIndex(std::uint8_t index) { return kPaletteIndexTag | index; }
constexpr Colour PaletteRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return kPaletteRgbTag | Rgb(r, g, b); }

// ---- pens ----
enum class PenStyle { kSolid = 0, kDash = 1, kDot = 2, kDashDot = 3, kDashDotDot = 4, kNull = 5, kInsideFrame = 6 };

struct Pen {
    PenStyle style = PenStyle::kSolid;
    int width = 1;  // below 1 counts as 1
    Colour colour = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// ---- brushes ----
enum class BrushStyle { kSolid, kNull, kHatched };
enum class HatchStyle { kHorizontal = 0, kVertical = 1, kForwardDiagonal = 2, kBackwardDiagonal = 3, kCross = 4, kDiagonalCross = 5 };

struct Brush {
    BrushStyle style = BrushStyle::kSolid;
    Colour colour = Rgb(255, 255, 255);
    HatchStyle hatch = HatchStyle::kHorizontal;

    static Brush Solid(Colour c) { return Brush{BrushStyle::kSolid, c, HatchStyle::kHorizontal}; }
    static Brush Hatched(HatchStyle h, Colour c) { return Brush{BrushStyle::kHatched, c, h}; }
    static Brush Null() { return Brush{BrushStyle::kNull, 0, HatchStyle::kHorizontal}; }
    static Brush System(int colourIndex);
    friend bool operator==(const Brush&, const Brush&) = default;
};

// ---- fonts ----
constexpr int kFontWeightNormal = 400;
constexpr int kFontWeightBold = 700;
constexpr int kLogicalPixelsPerInch = 96;

// Height: negative is the character (em) height in pixels, positive the cell height
// (ascent + descent), 0 a default size.
struct Font {
    int height = 0;
    int weight = kFontWeightNormal;
    bool italic = false;
    bool underline = false;
    std::string faceName = "System";
    friend bool operator==(const Font&, const Font&) = default;
};

Font CreateFont(int height, int weight, bool italic, bool underline, std::string faceName);
// A font of a size in tenths of a point on a 96-pixels-per-inch display.
Font CreatePointFont(int tenthsOfPoint, std::string faceName, int weight = kFontWeightNormal);

struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
    int weight = kFontWeightNormal;
};

// ---- palettes ----
// Nearest palette index by squared RGB distance, lowest index on ties; remembers recent answers.
class ColourMatcher {
public:
    explicit ColourMatcher(const Palette& palette, int entryCount = 256);
    std::uint8_t Nearest(Colour colour);

private:
    static constexpr int kCacheSize = 4096;
    Palette palette_;
    int count_;
    std::unique_ptr<std::uint32_t[]> cache_;  // pairs of words: used bit | rgb, then the index
};

// The search without cache, for one-off questions.
std::uint8_t NearestPaletteIndex(const Palette& palette, int entryCount, Colour colour);

// A logical palette shared by every device context it is selected into.
class LogicalPalette {
public:
    LogicalPalette() = default;  // no palette
    explicit LogicalPalette(std::span<const PaletteEntry> entries);
    static LogicalPalette FromPalette(const Palette& palette) { return LogicalPalette(std::span(palette)); }

    bool IsNull() const { return !data_; }
    int EntryCount() const;
    const Palette& Entries() const;  // unused entries are black
    void SetEntries(int start, std::span<const PaletteEntry> entries);
    int NearestIndex(Colour colour) const;  // -1 for no palette
    friend bool operator==(const LogicalPalette& a, const LogicalPalette& b) { return a.data_ == b.data_; }

private:
    struct Data;
    std::shared_ptr<Data> data_;
};

// ---- raster operations (classic ternary codes; any code works) ----
using RasterOp = std::uint32_t;
constexpr RasterOp kSrcCopy = 0x00CC0020;
constexpr RasterOp kSrcPaint = 0x00EE0086;
constexpr RasterOp kSrcAnd = 0x008800C6;
constexpr RasterOp kSrcInvert = 0x00660046;
constexpr RasterOp kSrcErase = 0x00440328;
constexpr RasterOp kNotSrcCopy = 0x00330008;
constexpr RasterOp kNotSrcErase = 0x001100A6;
constexpr RasterOp kMergeCopy = 0x00C000CA;
constexpr RasterOp kMergePaint = 0x00BB0226;
constexpr RasterOp kPatCopy = 0x00F00021;
constexpr RasterOp kPatPaint = 0x00FB0A09;
constexpr RasterOp kPatInvert = 0x005A0049;
constexpr RasterOp kDstInvert = 0x00550009;
constexpr RasterOp kBlackness = 0x00000042;
constexpr RasterOp kWhiteness = 0x00FF0062;

// Transparent colour for TransparentBlt: a palette index of an 8-bit source, or a colour.
struct ColourKey {
    bool isIndex = false;
    std::uint32_t value = 0;
    static ColourKey Index(std::uint8_t index) { return ColourKey{true, index}; }
    static ColourKey Rgb(Colour colour) { return ColourKey{false, colour & 0x00FFFFFF}; }
};

// ---- modes and flags ----
enum class BkMode { kTransparent = 1, kOpaque = 2 };
enum class PolyFillMode { kAlternate = 1, kWinding = 2 };

constexpr unsigned kDtTop = 0x0000;
constexpr unsigned kDtLeft = 0x0000;
constexpr unsigned kDtCenter = 0x0001;
constexpr unsigned kDtRight = 0x0002;
constexpr unsigned kDtVCenter = 0x0004;
constexpr unsigned kDtBottom = 0x0008;
constexpr unsigned kDtWordBreak = 0x0010;
constexpr unsigned kDtSingleLine = 0x0020;
constexpr unsigned kDtExpandTabs = 0x0040;
constexpr unsigned kDtNoClip = 0x0100;
constexpr unsigned kDtCalcRect = 0x0400;
constexpr unsigned kDtNoPrefix = 0x0800;
constexpr unsigned kDtEndEllipsis = 0x8000;

constexpr unsigned kBdrRaisedOuter = 0x0001;
constexpr unsigned kBdrSunkenOuter = 0x0002;
constexpr unsigned kBdrRaisedInner = 0x0004;
constexpr unsigned kBdrSunkenInner = 0x0008;
constexpr unsigned kEdgeRaised = kBdrRaisedOuter | kBdrRaisedInner;
constexpr unsigned kEdgeSunken = kBdrSunkenOuter | kBdrSunkenInner;
constexpr unsigned kEdgeEtched = kBdrSunkenOuter | kBdrRaisedInner;
constexpr unsigned kEdgeBump = kBdrRaisedOuter | kBdrSunkenInner;
constexpr unsigned kBfLeft = 0x0001;
constexpr unsigned kBfTop = 0x0002;
constexpr unsigned kBfRight = 0x0004;
constexpr unsigned kBfBottom = 0x0008;
constexpr unsigned kBfRect = kBfLeft | kBfTop | kBfRight | kBfBottom;
constexpr unsigned kBfMiddle = 0x0800;
constexpr unsigned kBfAdjust = 0x2000;

// ---- system colours (classic indexes and values) ----
constexpr int kColorScrollbar = 0;
constexpr int kColorBackground = 1;
constexpr int kColorActiveCaption = 2;
constexpr int kColorInactiveCaption = 3;
constexpr int kColorMenu = 4;
constexpr int kColorWindow = 5;
constexpr int kColorWindowFrame = 6;
constexpr int kColorMenuText = 7;
constexpr int kColorWindowText = 8;
constexpr int kColorCaptionText = 9;
constexpr int kColorActiveBorder = 10;
constexpr int kColorInactiveBorder = 11;
constexpr int kColorAppWorkspace = 12;
constexpr int kColorHighlight = 13;
constexpr int kColorHighlightText = 14;
constexpr int kColorBtnFace = 15;
constexpr int kColorBtnShadow = 16;
constexpr int kColorGrayText = 17;
constexpr int kColorBtnText = 18;
constexpr int kColorInactiveCaptionText = 19;
constexpr int kColorBtnHighlight = 20;
constexpr int kColor3dDkShadow = 21;
constexpr int kColor3dLight = 22;
constexpr int kColorInfoText = 23;
constexpr int kColorInfoBk = 24;
constexpr int kColorHotLight = 26;
constexpr int kColorGradientActiveCaption = 27;
constexpr int kColorGradientInactiveCaption = 28;
constexpr int kColorMenuHilight = 29;
constexpr int kColorMenuBar = 30;
constexpr int kColor3dFace = kColorBtnFace;
constexpr int kColor3dShadow = kColorBtnShadow;
constexpr int kColor3dHilight = kColorBtnHighlight;

// The classic colour of a system colour index; black for an unknown index.
Colour SystemColour(int index);

}  // namespace platform
