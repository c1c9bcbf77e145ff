// The stock fixed font's line, block and shade characters, drawn to the cell's edges so that
// frames and bars join from cell to cell, which glyphs of an outline font rarely do.
#include <cstdint>

#include "gdi/oem_glyphs.h"

namespace platform {

namespace {

constexpr int kW = kOemFixedCellWidth;
constexpr int kH = kOemFixedCellHeight;
// Where a single line runs; a double line runs one pixel either side of it.
constexpr int kCx = 3;
constexpr int kCy = 7;

constexpr std::uint8_t kFirstLine = 0xB3;
constexpr std::uint8_t kLastLine = 0xDA;

// Arms of a line character: 0 none, 1 single, 2 double.
struct Arms {
    std::uint8_t up, down, left, right;
};
// 0xB3 to 0xDA in order.
constexpr Arms kLineArms[kLastLine - kFirstLine + 1] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0},
    {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1},
    {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1},
    {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2},
    {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
};

struct Cells {
    bool on[kH][kW] = {};
    void Fill(int x0, int y0, int x1, int y1, bool value) {  // inclusive
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) on[y][x] = value;
    }
    OemGlyph Rows() const {
        OemGlyph g{};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (on[y][x]) g[std::size_t(y)] |= std::uint8_t(0x80 >> x);
        return g;
    }
};

// A double arm is a three-pixel band with its middle taken out again; where two double arms meet
// at a corner the bands overlap by one pixel, which leaves the inner and outer corners.
OemGlyph LineGlyph(const Arms& a) {
    Cells c;
    const bool doubleAcross = a.left == 2 || a.right == 2;
    const bool doubleAlong = a.up == 2 || a.down == 2;
    if (a.up == 2) c.Fill(kCx - 1, 0, kCx + 1, doubleAcross ? kCy + 1 : kCy, true);
    if (a.down == 2) c.Fill(kCx - 1, doubleAcross ? kCy - 1 : kCy, kCx + 1, kH - 1, true);
    if (a.left == 2) c.Fill(0, kCy - 1, doubleAlong ? kCx + 1 : kCx, kCy + 1, true);
    if (a.right == 2) c.Fill(doubleAlong ? kCx - 1 : kCx, kCy - 1, kW - 1, kCy + 1, true);
    if (a.up == 2) c.Fill(kCx, 0, kCx, kCy, false);
    if (a.down == 2) c.Fill(kCx, kCy, kCx, kH - 1, false);
    if (a.left == 2) c.Fill(0, kCy, kCx, kCy, false);
    if (a.right == 2) c.Fill(kCx, kCy, kW - 1, kCy, false);
    // A single arm stops at the near line of a double one across it.
    if (a.up == 1) c.Fill(kCx, 0, kCx, doubleAcross ? kCy - 1 : kCy, true);
    if (a.down == 1) c.Fill(kCx, doubleAcross ? kCy + 1 : kCy, kCx, kH - 1, true);
    if (a.left == 1) c.Fill(0, kCy, doubleAlong ? kCx - 1 : kCx, kCy, true);
    if (a.right == 1) c.Fill(doubleAlong ? kCx + 1 : kCx, kCy, kW - 1, kCy, true);
    return c.Rows();
}

// Light, medium and dark shade: one pixel in four, two in four, three in four.
OemGlyph ShadeGlyph(int level) {
    OemGlyph g{};
    for (int y = 0; y < kH; ++y) {
        std::uint8_t row = 0;
        if (level == 0) row = y % 2 ? 0x22 : 0x88;
        if (level == 1) row = y % 2 ? 0x55 : 0xAA;
        if (level == 2) row = y % 2 ? 0xDD : 0x77;
        g[std::size_t(y)] = row;
    }
    return g;
}

OemGlyph BlockGlyph(int top, int bottom, std::uint8_t columns) {
    OemGlyph g{};
    for (int y = top; y < bottom; ++y) g[std::size_t(y)] = columns;
    return g;
}

}  // namespace

bool DrawnOemGlyph(std::uint8_t byte, OemGlyph& glyph) {
    if (byte >= kFirstLine && byte <= kLastLine) {
        glyph = LineGlyph(kLineArms[byte - kFirstLine]);
        return true;
    }
    switch (byte) {
        case 0xB0:
        case 0xB1:
        case 0xB2:
            glyph = ShadeGlyph(byte - 0xB0);
            return true;
        case 0xDB:
            glyph = BlockGlyph(0, kH, 0xFF);
            return true;
        case 0xDC:
            glyph = BlockGlyph(kH / 2, kH, 0xFF);
            return true;
        case 0xDD:
            glyph = BlockGlyph(0, kH, 0xF0);
            return true;
        case 0xDE:
            glyph = BlockGlyph(0, kH, 0x0F);
            return true;
        case 0xDF:
            glyph = BlockGlyph(0, kH / 2, 0xFF);
            return true;
        default:
            return false;
    }
}

}  // namespace platform
