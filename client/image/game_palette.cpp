/*
 * Holds the palette, a plain copy of its colours and the recolouring tables in one static state
 * shared by every function here. LoadGamePalette replaces the palette and colours, then has the
 * tables read from a picture or computed from the new colours. RecolorDib later maps a picture's
 * pixels through one of those tables in place. The tables depend on the palette, so it has to be
 * set before they are loaded or built.
 */
#include "image/game_palette.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "image/cdib.h"
#include "platform/files.h"
#include "platform/path.h"

namespace {

constexpr std::size_t kPaletteReadLimit = 3000;
constexpr std::size_t kMinPaletteFileBytes = 1025;  // 1,024 bytes or fewer hold no palette
constexpr std::size_t kRiffHeaderBytes = 24;
constexpr int kPaletteEntries = 256;
constexpr int kGhostMode = 1000;
constexpr int kLoneTransparentIndex = 6;
constexpr int kLoneTransparentStandIn = 107;

// Starts with the system colours and identity tables, so lookups and recolouring give defined
// results before anything is loaded.
struct PaletteState {
    platform::LogicalPalette palette;
    platform::Palette colours = platform::SystemPalette();
    std::vector<std::uint8_t> tables;
    PaletteState() { Identity(); }
    void Identity() {
        tables.resize(std::size_t(kColorIndexTableCount) * kPaletteEntries);
        for (int t = 0; t < kColorIndexTableCount; ++t)
            for (int i = 0; i < kPaletteEntries; ++i)
                tables[std::size_t(t) * kPaletteEntries + std::size_t(i)] = std::uint8_t(i);
    }
};

// Made on the first call, so it does not depend on the order in which other static objects are
// initialised.
PaletteState& State() {
    static PaletteState state;
    return state;
}

struct Rgb3 {
    int r, g, b;
};

// Gives the colour that table t wants, before it is matched to the palette. Results may exceed
// 255: table 20 triples each component, so 200 becomes 600, and the caller has to clamp. Division
// truncates, so table 16 turns 255 into 318.
Rgb3 Transform(int t, Rgb3 c) {
    const int grey = (c.r + c.g + c.b) / 3;
    auto all = [](int v) { return Rgb3{v, v, v}; };
    auto scale = [&](int num, int den) { return Rgb3{c.r * num / den, c.g * num / den, c.b * num / den}; };
    switch (t) {
        case 1:
            return {c.g, c.r, c.b};
        case 2:
            return {c.b, c.g, c.r};
        case 3:
            return {c.r, c.b, c.g};
        case 4:
            return {c.r, c.r, c.b};
        case 5:
            return {c.r, c.g, c.r};
        case 6:
            return {c.g, c.g, c.b};
        case 7:
            return {c.r, c.g, c.g};
        case 8:
            return {c.b, c.g, c.b};
        case 9:
            return {c.r, c.b, c.b};
        case 10:
            return {c.r * 3 / 4, c.g, c.b};
        case 11:
            return {c.r, c.g * 3 / 4, c.b};
        case 12:
            return {c.r, c.g, c.b * 3 / 4};
        case 13:
            return scale(3, 4);
        case 14:
            return scale(1, 2);
        case 15:
            return scale(1, 4);
        case 16:
            return scale(5, 4);
        case 17:
            return scale(6, 4);
        case 18:
            return scale(7, 4);
        case 19:
            return scale(9, 4);
        case 20:
            return scale(12, 4);
        case 21:
            // The grey tables drop the hue and keep scaled brightness: {30, 60, 90} has grey 60,
            // so table 21 gives 30 for all three components.
            return all(grey * 2 / 4);
        case 22:
            return all(grey * 3 / 4);
        case 23:
            return all(grey);
        case 24:
            return all(grey * 6 / 4);
        case 25:
            return all(grey * 12 / 4);
        // The remaining tables invert one, two or all three components: a red of 30 becomes 225.
        case 26:
            return {255 - c.r, c.g, c.b};
        case 27:
            return {c.r, 255 - c.g, c.b};
        case 28:
            return {c.r, c.g, 255 - c.b};
        case 29:
            return {255 - c.r, 255 - c.g, c.b};
        case 30:
            return {255 - c.r, c.g, 255 - c.b};
        case 31:
            return {c.r, 255 - c.g, 255 - c.b};
        case 32:
            return {255 - c.r, 255 - c.g, 255 - c.b};
        default:
            return c;
    }
}

std::uint8_t Clamp255(int v) {
    return std::uint8_t(std::clamp(v, 0, 255));
}

}  // namespace

const platform::LogicalPalette& GamePalette() {
    return State().palette;
}

const platform::LogicalPalette* GamePalettePointer() {
    return State().palette.IsNull() ? nullptr : &State().palette;
}

platform::Colour PaletteColor(int index) {
    // The mask wraps any index into the table: 256 reads entry 0 and -1 reads entry 255.
    const auto& e = State().colours[std::size_t(index & 0xFF)];
    return platform::Rgb(e.red, e.green, e.blue);
}

int NearestPaletteIndex(platform::Colour colour) {
    return platform::NearestPaletteIndex(State().colours, kPaletteEntries, colour);
}

// Asks the palette object itself when there is one, whereas NearestPaletteIndex searches the
// copied colours.
int GdiNearestPaletteIndex(platform::Colour colour) {
    const auto& palette = State().palette;
    if (palette.IsNull())
        return platform::NearestPaletteIndex(platform::SystemPalette(), kPaletteEntries, colour);
    return palette.NearestIndex(colour);
}

int LoadGamePalette(std::string_view programFolder) {
    std::string path = std::string(programFolder) + "\\art\\vessas.pal";
    std::FILE* file = platform::fs::Open(path, "rb");
    if (!file) return 0;
    // Zero-filled, so a file of 1,025 to 1,047 bytes, which passes the size check but ends inside
    // the entries, yields zeros for what is absent.
    std::array<std::uint8_t, kPaletteReadLimit> bytes{};
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // Returning before the state is touched keeps the current palette and tables when the file is
    // absent or too short.
    if (got < kMinPaletteFileBytes) return 0;
    platform::Palette entries{};
    for (int i = 0; i < kPaletteEntries; ++i) {
        // Entries are four bytes each after the 24-byte header: entry 0 starts at byte 24 and
        // entry 255 at byte 1,044.
        const std::uint8_t* p = bytes.data() + kRiffHeaderBytes + 4 * std::size_t(i);
        entries[std::size_t(i)] = {p[0], p[1], p[2], p[3]};
    }
    auto& state = State();
    state.palette = platform::LogicalPalette::FromPalette(entries);
    state.colours = entries;
    // Has to follow the two assignments: both the picture load and the table builder read the
    // palette from the state.
    LoadColorIndexTables(programFolder);
    return 1;
}

void BuildColorIndexTables(CDIB& tables) {
    const auto& colours = State().colours;
    for (int t = 0; t < kColorIndexTableCount; ++t) {
        std::uint8_t* row = tables.Row(t);
        for (int i = 0; i < kPaletteEntries; ++i) {
            // Row 0 and rows 33 to 255 map every index to itself, so using them changes no colour.
            if (t == 0 || t > kDistinctColorIndexTables) {
                row[i] = std::uint8_t(i);
                continue;
            }
            const auto& e = colours[std::size_t(i)];
            Rgb3 c = Transform(t, {e.red, e.green, e.blue});
            int nearest = GdiNearestPaletteIndex(platform::Rgb(Clamp255(c.r), Clamp255(c.g), Clamp255(c.b)));
            row[i] = std::uint8_t(std::min(nearest, 255));
        }
    }
}

void LoadColorIndexTables(std::string_view programFolder) {
    CDIB picture;
    std::string path = std::string(programFolder) + "\\art\\colorIndexTables.bmp";
    // Load is tested first, so the size is only asked of a picture that loaded. The pixels are
    // used directly as table entries, which is why the dimensions must match exactly.
    if (!picture.Load(path, GamePalettePointer()) || picture.GetWidth() != kPaletteEntries ||
        picture.GetHeight() != kColorIndexTableCount) {
        picture.Create(kPaletteEntries, kColorIndexTableCount, 0, GamePalettePointer());
        BuildColorIndexTables(picture);
    }
    auto& tables = State().tables;
    for (int t = 0; t < kColorIndexTableCount; ++t)
        std::copy_n(picture.Row(t), kPaletteEntries, tables.begin() + std::ptrdiff_t(t) * kPaletteEntries);
}

// Points into the shared state and stays valid across reloads, because the vector keeps its 65,536
// entries; the contents do change.
const std::uint8_t* ColorIndexTable(int table) {
    return State().tables.data() + std::size_t(table & 0xFF) * kPaletteEntries;
}

// Code 5 applies table 5; 1005 does so with the checkerboard; 1000 gives the checkerboard alone,
// as table 0 is the identity; 0 does nothing.
void RecolorDib(CDIB& dib, int code) {
    const int mode = code / kGhostMode;
    const int table = code % kGhostMode;
    if ((table < 1 && mode == 0) || table < 0 || table >= kColorIndexTableCount || !dib.IsLoaded()) return;
    const std::uint8_t* map = ColorIndexTable(table);
    // The top left pixel defines the transparent index. It is read once, before any pixel changes,
    // and index 0 is left alone as well.
    const std::uint8_t transparent = dib.Pixel(0, 0);
    for (int y = 0; y < dib.GetHeight(); ++y) {
        std::uint8_t* row = dib.Row(y);
        for (int x = 0; x < dib.GetWidth(); ++x) {
            std::uint8_t v = row[x];
            if (v == transparent || v == 0) continue;
            // Pixels with an odd x + y become transparent, so half the picture shows what lies
            // behind it.
            if (mode != 0 && ((x + y) & 1)) {
                row[x] = transparent;
                continue;
            }
            std::uint8_t to = map[v];
            // Writing the transparent index would punch a hole in the picture. The pixel keeps its
            // old colour instead, except that with transparent index 6 it takes 107.
            if (to == transparent) {
                if (transparent == kLoneTransparentIndex) row[x] = kLoneTransparentStandIn;
                continue;
            }
            row[x] = to;
        }
    }
}

void ResetGamePalette() {
    auto& state = State();
    state.palette = platform::LogicalPalette();
    state.colours = platform::SystemPalette();
    state.Identity();
}
