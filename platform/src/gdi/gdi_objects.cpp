// Pens, brushes, fonts, palettes and the system colours table.
#include <algorithm>
#include <array>

#include "platform/gdi.h"

namespace platform {

namespace {

constexpr int kSystemColourCount = 31;
// Colours take up 24 bits, so this top bit can mark a filled slot. Without it a zeroed slot would
// pass for a cached 0x000000.
constexpr std::uint32_t kCacheUsed = 0x80000000;
constexpr int kPointsPerInchTenths = 720;

// Hashes the 24 colour bits into the cache.
std::size_t CacheSlot(std::uint32_t rgb, int size) {
    // The product wraps at 32 bits and the shift keeps its top 12, a number from 0 to 4095, before
    // the remainder brings it into range.
    return std::size_t((rgb * 2654435761u) >> 20) % std::size_t(size);
}

}  // namespace

Colour SystemColour(int index) {
    // The classic grey scheme.
    static constexpr std::array<Colour, kSystemColourCount> kColours = {
        Rgb(192, 192, 192),  // scrollbar
        Rgb(0, 128, 128),    // background
        Rgb(0, 0, 128),      // active caption
        Rgb(128, 128, 128),  // inactive caption
        Rgb(192, 192, 192),  // menu
        Rgb(255, 255, 255),  // window
        Rgb(0, 0, 0),        // window frame
        Rgb(0, 0, 0),        // menu text
        Rgb(0, 0, 0),        // window text
        Rgb(255, 255, 255),  // caption text
        Rgb(192, 192, 192),  // active border
        Rgb(192, 192, 192),  // inactive border
        Rgb(128, 128, 128),  // application workspace
        Rgb(0, 0, 128),      // highlight
        Rgb(255, 255, 255),  // highlight text
        Rgb(192, 192, 192),  // button face
        Rgb(128, 128, 128),  // button shadow
        Rgb(128, 128, 128),  // grey text
        Rgb(0, 0, 0),        // button text
        Rgb(192, 192, 192),  // inactive caption text
        Rgb(255, 255, 255),  // button highlight
        Rgb(0, 0, 0),        // 3-D dark shadow
        Rgb(223, 223, 223),  // 3-D light
        Rgb(0, 0, 0),        // tooltip text
        Rgb(255, 255, 225),  // tooltip background
        Rgb(0, 0, 0),        // (unused)
        Rgb(0, 0, 255),      // hot-tracked item
        Rgb(16, 132, 208),   // active caption gradient
        Rgb(181, 181, 181),  // inactive caption gradient
        Rgb(0, 0, 128),      // menu highlight
        Rgb(192, 192, 192),  // menu bar
    };
    if (index < 0 || index >= kSystemColourCount) return 0;
    return kColours[std::size_t(index)];
}

Brush Brush::System(int colourIndex) { return Solid(SystemColour(colourIndex)); }

Font CreateFont(int height, int weight, bool italic, bool underline, std::string faceName) {
    Font f;
    f.height = height;
    // Zero or less stands for no particular weight and becomes normal.
    f.weight = weight <= 0 ? kFontWeightNormal : weight;
    f.italic = italic;
    f.underline = underline;
    f.faceName = std::move(faceName);
    return f;
}

Font CreatePointFont(int tenthsOfPoint, std::string faceName, int weight) {
    // Rounded like a multiply-then-divide of the classic kind.
    long long num = (long long)tenthsOfPoint * kLogicalPixelsPerInch;
    // Adding half the divisor rounds to the nearest pixel for positive sizes: at 96 pixels per
    // inch, 80 tenths give (7680 + 360) / 720 = 11, for an exact 10.67.
    int pixels = int((num + kPointsPerInchTenths / 2) / kPointsPerInchTenths);
    // Negative, so that the font cache takes the size as character height and does not shrink it
    // to fit a cell.
    return CreateFont(-pixels, weight, false, false, std::move(faceName));
}

// Compares squared distances in red, green and blue; among equally near entries the lowest index
// wins. The count is held between 1 and 256, so entry 0 is examined even for a count of zero.
std::uint8_t NearestPaletteIndex(const Palette& palette, int entryCount, Colour colour) {
    int r = RedOf(colour), g = GreenOf(colour), b = BlueOf(colour);
    int best = 0;
    int bestDistance = 1 << 30;
    int count = std::clamp(entryCount, 1, 256);
    for (int i = 0; i < count; ++i) {
        const PaletteEntry& e = palette[std::size_t(i)];
        int dr = e.red - r, dg = e.green - g, db = e.blue - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            // An exact match cannot be beaten, so the search ends here.
            if (d == 0) break;
        }
    }
    return std::uint8_t(best);
}

ColourMatcher::ColourMatcher(const Palette& palette, int entryCount)
    : palette_(palette), count_(std::clamp(entryCount, 1, 256)), cache_(new std::uint32_t[kCacheSize]()) {}

std::uint8_t ColourMatcher::Nearest(Colour colour) {
    std::uint32_t rgb = colour & 0x00FFFFFF;
    // A slot is a pair of words, the marked colour and then its index, hence half the size and the
    // doubling.
    std::size_t slot = CacheSlot(rgb, kCacheSize / 2) * 2;
    if (cache_[slot] == (kCacheUsed | rgb)) return std::uint8_t(cache_[slot + 1]);
    std::uint8_t index = NearestPaletteIndex(palette_, count_, rgb);
    // A different colour that falls on the same slot simply replaces this one; the full colour is
    // compared on each lookup, so a collision costs a new search but gives no wrong index.
    cache_[slot] = kCacheUsed | rgb;
    cache_[slot + 1] = index;
    return index;
}

// Reached through a shared pointer, so palettes holding the same Data see one another's changes.
// The matcher is built at the first nearest-colour question.
struct LogicalPalette::Data {
    Palette entries{};
    int count = 0;
    std::unique_ptr<ColourMatcher> matcher;
};

LogicalPalette::LogicalPalette(std::span<const PaletteEntry> entries) : data_(std::make_shared<Data>()) {
    // Entries past 256 are dropped.
    std::size_t n = std::min<std::size_t>(entries.size(), 256);
    std::copy_n(entries.begin(), n, data_->entries.begin());
    data_->count = int(n);
}

int LogicalPalette::EntryCount() const { return data_ ? data_->count : 0; }

const Palette& LogicalPalette::Entries() const {
    static const Palette kEmpty{};
    return data_ ? data_->entries : kEmpty;
}

void LogicalPalette::SetEntries(int start, std::span<const PaletteEntry> entries) {
    if (!data_ || start < 0 || start >= data_->count) return;
    // The count is fixed at construction, and writing past it is cut short: with 16 entries and a
    // start of 10, only 6 are taken.
    std::size_t n = std::min<std::size_t>(entries.size(), std::size_t(data_->count - start));
    std::copy_n(entries.begin(), n, data_->entries.begin() + start);
    // The matcher's cached indices belong to the old colours; NearestIndex builds a new one when
    // next asked.
    data_->matcher.reset();
}

int LogicalPalette::NearestIndex(Colour colour) const {
    // An empty palette answers -1, because the matcher would raise its count to 1 and return index
    // 0.
    if (!data_ || data_->count == 0) return -1;
    if (!data_->matcher) data_->matcher = std::make_unique<ColourMatcher>(data_->entries, data_->count);
    return data_->matcher->Nearest(colour);
}

}  // namespace platform
