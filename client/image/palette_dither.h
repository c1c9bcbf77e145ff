#pragma once
// Maps decoded RGB rows onto a colour map with Floyd-Steinberg error diffusion, giving the same
// indices as the JPEG library's own mapping to an external colour map, but keeping its table of
// nearest colours from picture to picture while the colour map stays the same.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class PaletteDither {
public:
    static constexpr int kMaxColours = 255;

    // The colour map (red, green, blue of each entry). The nearest-colour table is kept when the
    // colours are the ones it was made for.
    void SetColours(const std::uint8_t (*rgb)[3], int count);
    // Starts a picture of the given width: no error carried in, first row left to right.
    void StartPicture(int width);
    // One row of width RGB triples to colour-map indices.
    void MapRow(const std::uint8_t* rgb, std::uint8_t* out);

    // The index the table gives a colour with no error added (tests).
    int NearestIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

private:
    // Histogram cells: 5 bits of red, 6 of green, 5 of blue.
    static constexpr int kRedBits = 5, kGreenBits = 6, kBlueBits = 5;
    static constexpr int kRedShift = 8 - kRedBits, kGreenShift = 8 - kGreenBits, kBlueShift = 8 - kBlueBits;
    static constexpr int kCells = 1 << (kRedBits + kGreenBits + kBlueBits);

    static std::size_t Cell(int red, int green, int blue) {
        return (std::size_t(red >> kRedShift) << (kGreenBits + kBlueBits)) |
               (std::size_t(green >> kGreenShift) << kBlueBits) | std::size_t(blue >> kBlueShift);
    }
    // Fills the box of cells around one cell with their nearest colours.
    void FillBox(int redCell, int greenCell, int blueCell);
    int FindNearbyColours(int minRed, int minGreen, int minBlue, std::uint8_t* list) const;
    void FindBestColours(int minRed, int minGreen, int minBlue, int count, const std::uint8_t* list,
                         std::uint8_t* best) const;

    int count_ = 0;
    std::array<std::uint8_t, kMaxColours> red_{}, green_{}, blue_{};
    // 0: not worked out yet; else the colour index + 1 (so at most 255 colours are kept apart).
    std::vector<std::uint8_t> cells_;
    std::vector<std::int16_t> errors_;
    int width_ = 0;
    bool oddRow_ = false;
};

// The dither kept for the colour maps pictures are loaded with (one per thread).
PaletteDither& SharedPaletteDither();
