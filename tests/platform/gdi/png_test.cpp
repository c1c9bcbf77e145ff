/*
 * Checks the PNG reader and writer in both directions, with ImageMagick's convert program as the
 * independent second party. Surfaces are written and read back, and pictures made by ImageMagick
 * are read by both sides and compared pixel by pixel. Damaged bytes and an unsupported kind of
 * file must be refused. The two helpers run convert through the shell, so the tests that use it
 * need the program to be installed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "gdi_fixtures.h"
#include "platform/png_file.h"
#include "test_support.h"

using namespace platform;

namespace {

// The channels are int because sscanf stores into them through %d and the comparisons subtract
// them.
struct Rgb8 {
    int r, g, b;
};

// What ImageMagick itself reads from a picture, pixel by pixel.
std::map<std::pair<int, int>, Rgb8> ReadWithImageMagick(const std::string& path) {
    std::map<std::pair<int, int>, Rgb8> pixels;
    // The txt: format prints one line per pixel, such as "4,2: (25,230,12)", and the depth of 8
    // keeps the channels within 0 to 255.
    std::string command = "convert '" + path + "' -depth 8 txt:- 2>/dev/null";
    // The deleter closes the pipe on every way out. It is not run for a null pointer, so a failed
    // popen needs no special care.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return pixels;
    char line[512];
    while (fgets(line, sizeof line, pipe.get())) {
        int x, y, r, g, b;
        // Only lines that give all five numbers count, which skips the heading line. Whatever
        // follows blue is ignored, so lines with an alpha value are read as well. If convert
        // fails, the map stays empty and the callers' size checks catch it.
        if (std::sscanf(line, "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) == 5) pixels[{x, y}] = Rgb8{r, g, b};
    }
    return pixels;
}

// True only when the command ends with status 0. The path may carry a format prefix such as
// "png24:", which tells convert which kind of PNG to write.
bool MakeWithImageMagick(const std::string& args, const std::string& path) {
    return std::system(("convert " + args + " '" + path + "' 2>/dev/null").c_str()) == 0;
}

TEST(Png, EightBitRoundTripKeepsIndexesAndPalette) {
    test_support::TempDir dir;
    Surface s = gdi_test::Numbered(5, 3);
    // Changes one entry away from the ramp, so the palette read back has to come from the file.
    s.Colours()[7] = PaletteEntry{1, 2, 3, 0};
    ASSERT_TRUE(WritePng(s, dir / "a.png"));
    Surface back;
    std::string error;
    ASSERT_TRUE(ReadPng(dir / "a.png", back, &error)) << error;
    ASSERT_TRUE(back.IsIndexed());
    EXPECT_EQ(gdi_test::Dump(back), gdi_test::Dump(s));
    EXPECT_EQ(back.Colours(), s.Colours());
    // Another reader sees the same colours.
    auto seen = ReadWithImageMagick(dir / "a.png");
    ASSERT_EQ(seen.size(), 15u);
    // The last pixel of the 5 by 3 picture holds 10 * 2 + 4 + 1 = 25, whose ramp colour is (25,
    // 230, 12). The three channels differ, so a swap would show.
    const PaletteEntry& e = s.Colours()[s.Row(2)[4]];
    const Rgb8 corner = seen[std::make_pair(4, 2)];
    EXPECT_EQ(corner.r, e.red);
    EXPECT_EQ(corner.g, e.green);
    EXPECT_EQ(corner.b, e.blue);
}

TEST(Png, ThirtyTwoBitRoundTripAndEmptySurface) {
    Surface s(3, 2, Surface::Format::kRgb32);
    // Red follows x, green follows y and blue stays at 7: pixel (2, 1) is (160, 200, 7). Mixed-up
    // channels or axes would change the values.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) s.Row32(y)[x] = ToPixel32(std::uint8_t(x * 80), std::uint8_t(y * 200), 7);
    Surface back;
    ASSERT_TRUE(DecodePng(EncodePng(s), back));
    ASSERT_FALSE(back.IsIndexed());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(back.Row32(y)[x], s.Row32(y)[x]);
    // A surface without pixels encodes to no bytes at all instead of a file without a picture.
    EXPECT_TRUE(EncodePng(Surface()).empty());
}

TEST(Png, ReadsWhatImageMagickWrites) {
    test_support::TempDir dir;
    struct Case {
        const char* args;
        const char* name;
        bool indexed;
        // The greatest difference allowed per channel. Only the 16-bit picture gets 1, since two
        // programs may round differently when reducing to 8 bits.
        int tolerance;
    };
    const Case cases[] = {
        {"-size 7x5 gradient:red-blue", "png24:", false, 0},
        {"-size 7x5 gradient:red-blue -depth 16", "png48:", false, 1},
        {"-size 6x4 gradient:white-black -colorspace Gray", "png:", false, 0},
        {"-size 5x5 xc:red -fill blue -draw 'point 1,1' -alpha set", "png32:", false, 0},
        {"-size 9x3 xc:red -fill blue -draw 'point 1,1' -fill lime -draw 'point 8,2'", "png8:", true, 0},
    };
    for (const Case& c : cases) {
        std::string path = dir / "magick.png";
        ASSERT_TRUE(MakeWithImageMagick(c.args, std::string(c.name) + path)) << c.args;
        Surface s;
        std::string error;
        ASSERT_TRUE(ReadPng(path, s, &error)) << c.args << ": " << error;
        EXPECT_EQ(s.IsIndexed(), c.indexed) << c.args;
        auto seen = ReadWithImageMagick(path);
        // Also guards the loop below: an empty map would otherwise compare nothing and pass.
        ASSERT_EQ(seen.size(), std::size_t(s.Width() * s.Height())) << c.args;
        for (const auto& [at, want] : seen) {
            std::uint32_t p = 0;
            if (s.IsIndexed()) {
                const PaletteEntry& e = s.Colours()[s.Row(at.second)[at.first]];
                p = ToPixel32(e.red, e.green, e.blue);
            } else {
                p = s.Row32(at.second)[at.first];
            }
            // Red is taken without a mask, so this also requires the pixel's top byte to be 0,
            // even for the picture that has an alpha channel.
            EXPECT_NEAR(int(p >> 16), want.r, c.tolerance)
                << c.args << " at " << at.first << "," << at.second;
            EXPECT_NEAR(int((p >> 8) & 0xFF), want.g, c.tolerance) << c.args;
            EXPECT_NEAR(int(p & 0xFF), want.b, c.tolerance) << c.args;
        }
    }
}

TEST(Png, RefusesDamagedAndUnsupportedFiles) {
    test_support::TempDir dir;
    Surface good = gdi_test::Numbered(4, 4);
    std::vector<std::uint8_t> bytes = EncodePng(good);
    Surface out;
    std::string error;

    // Each kind of damage is done to a fresh copy of the good bytes, so a refusal can have only
    // the one cause.
    std::vector<std::uint8_t> badSignature = bytes;
    badSignature[1] = 'Q';
    EXPECT_FALSE(DecodePng(badSignature, out, &error));

    // The closing chunk of a PNG takes 12 bytes, so losing 20 also cuts 8 bytes off the chunk
    // before it.
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 20);
    EXPECT_FALSE(DecodePng(cut, out, &error));

    std::vector<std::uint8_t> badCrc = bytes;
    // The signature takes 8 bytes and the chunk's length and type another 8, then the width 4, so
    // byte 20 is the first of the height. The stored checksum no longer fits, and the message must
    // name that and not the odd size.
    badCrc[20] ^= 1;  // inside the header chunk
    EXPECT_FALSE(DecodePng(badCrc, out, &error));
    EXPECT_NE(error.find("checksum"), std::string::npos);

    std::vector<std::uint8_t> hugeLength = bytes;
    // Byte 8 is the high byte of the big-endian length: 13 becomes 0x7F00000D, far more than the
    // data holds.
    hugeLength[8] = 0x7F;  // header chunk length runs past the end
    EXPECT_FALSE(DecodePng(hugeLength, out, &error));

    std::string interlaced = dir / "i.png";
    ASSERT_TRUE(MakeWithImageMagick("-size 8x8 gradient:red-blue -interlace PNG", "png24:" + interlaced));
    // The file itself is valid. The message must say why it is refused, so it cannot be mistaken
    // for damage.
    EXPECT_FALSE(ReadPng(interlaced, out, &error));
    EXPECT_NE(error.find("interlaced"), std::string::npos);

    EXPECT_FALSE(ReadPng(dir / "missing.png", out, &error));
    EXPECT_FALSE(DecodePng({}, out, &error));
}

}  // namespace
