// Pictures made by outside tools read pixel-exact, ours read back by them, and broken files refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "image/cdib.h"
#include "test_support.h"

namespace {

// Plain ints let the JPEG test subtract channels without casts. The helpers keep pixels in one
// vector, row by row from the top, with (x, y) at y * w + x.
struct Rgb {
    int r, g, b;
};

// A 7 x 5 picture (odd width, so rows carry padding) of a few colours.
std::vector<Rgb> Pattern(const std::vector<Rgb>& colours) {
    std::vector<Rgb> px;
    // With four colours, (1, 0) gives 3 % 4 = 3 and (0, 1) gives 5 % 4 = 1. The x * y term makes
    // each row step differently, so swapped or shifted rows show up as wrong pixels.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            px.push_back(colours[std::size_t((x * 3 + y * 5 + x * y) % int(colours.size()))]);
    return px;
}

void WritePpm(const std::string& path, const std::vector<Rgb>& px, int w, int h) {
    // A binary PPM is this text header, ended by a single newline, then three raw bytes per pixel
    // without row padding.
    std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (const auto& p : px) {
        s.push_back(char(p.r));
        s.push_back(char(p.g));
        s.push_back(char(p.b));
    }
    test_support::WriteWholeFile(path, s);
}

int Shell(const std::string& command) {
    // The tools' output is dropped and their status returned. A tool that is not installed also
    // gives a nonzero status, so tests that need it fail at their ASSERT instead of reading a file
    // nobody wrote.
    return std::system((command + " >/dev/null 2>&1").c_str());
}

void ExpectPixels(const CDIB& dib, const std::vector<Rgb>& px, int w, int h) {
    ASSERT_EQ(dib.GetWidth(), w);
    ASSERT_EQ(dib.GetHeight(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The comparison goes through the colour table because an outside tool may number its
            // palette in any order; only the resulting colours must agree.
            const auto& e = dib.Colours()[dib.Pixel(x, y)];
            const Rgb& want = px[std::size_t(y * w + x)];
            ASSERT_EQ(platform::Rgb(e.red, e.green, e.blue), platform::Rgb(want.r, want.g, want.b))
                << "at " << x << "," << y;
        }
}

const std::vector<Rgb> kFour = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
const std::vector<Rgb> kTwo = {{0, 0, 0}, {255, 255, 255}};

// Every source colour is in the system palette, so deep files map back exactly.
TEST(CdibFiles, OutsideToolBmpsReadPixelExact) {
    test_support::TempDir dir;
    struct Case {
        const char* name;
        const char* options;
        // Points at one of the constant colour lists above, which outlive the table of cases.
        const std::vector<Rgb>* colours;
    };
    const Case cases[] = {
        {"1 bit", "-type bilevel", &kTwo},
        {"4 bit", "-type palette -colors 4 -compress none -define bmp:format=bmp3", &kFour},
        {"8 bit", "-type palette -compress none", &kFour},
        {"RLE8", "-type palette -compress RLE", &kFour},
        {"24 bit", "-type truecolor", &kFour},
        {"32 bit", "-alpha on -define bmp3:alpha=true", &kFour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto px = Pattern(*c.colours);
        WritePpm(dir / "src.ppm", px, 7, 5);
        // The / binds tighter than the +, so each path is built first, and the blank inside
        // "src.ppm " is what separates it from the options. The bmp3: prefix picks the output
        // format whatever the file is called.
        ASSERT_EQ(Shell("convert " + dir / "src.ppm " + c.options + " bmp3:" + dir / "out.bmp"), 0);
        CDIB dib;
        ASSERT_EQ(dib.Load(dir / "out.bmp", nullptr), 1);
        ExpectPixels(dib, px, 7, 5);
    }
}

TEST(CdibFiles, DeepBmpTakesThePaletteGiven) {
    test_support::TempDir dir;
    auto px = Pattern(kFour);
    WritePpm(dir / "src.ppm", px, 7, 5);
    ASSERT_EQ(Shell("convert " + dir / "src.ppm -type truecolor bmp3:" + dir / "out.bmp"), 0);
    platform::Palette entries{};
    // Every filler entry has a green of 128, which none of the four colours has, so a filler can
    // never be an exact match.
    for (int i = 0; i < 256; ++i) entries[std::size_t(i)] = {std::uint8_t(i), 128, 7, 0};
    // The four colours sit at 40..43, where only a search of the given palette would find them.
    for (std::size_t i = 0; i < kFour.size(); ++i)
        entries[40 + i] = {std::uint8_t(kFour[i].r), std::uint8_t(kFour[i].g), std::uint8_t(kFour[i].b), 0};
    auto palette = platform::LogicalPalette::FromPalette(entries);
    CDIB dib;
    ASSERT_EQ(dib.Load(dir / "out.bmp", &palette), 1);
    EXPECT_EQ(dib.Colours()[40], entries[40]);
    // All entries below 40 are fillers, so a smaller index would mean that the pixel was matched
    // against another palette.
    for (int x = 0; x < 7; ++x) EXPECT_GE(dib.Pixel(x, 0), 40);
    ExpectPixels(dib, px, 7, 5);
}

TEST(CdibFiles, OurBmpAndRle8ReadBackByImageMagickAndUs) {
    test_support::TempDir dir;
    CDIB dib;
    ASSERT_EQ(dib.Create(9, 4, 0, nullptr), 1);
    // Row 0 reads 249 four times, then 255, 255, 252, 255, 255: a long run, pairs and a single
    // pixel for the RLE8 encoder. A width of nine also leaves padding in the uncompressed rows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) dib.Row(y)[x] = std::uint8_t(x < 4 ? 249 : (x + y) % 3 == 0 ? 252 : 255);
    for (int format : {kDibFormatBmp, kDibFormatRle8}) {
        SCOPED_TRACE(format);
        std::string path = dir / "ours.bmp";
        ASSERT_EQ(dib.Save(path, format), 1);
        CDIB back;
        ASSERT_EQ(back.Load(path, nullptr), 1);
        // Our own files keep the indexes themselves, so here the pixels are compared without going
        // through the colours.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) EXPECT_EQ(back.Pixel(x, y), dib.Pixel(x, y));
        ASSERT_EQ(Shell("convert " + path + " " + dir / "back.ppm"), 0);
        std::string ppm = test_support::ReadWholeFile(dir / "back.ppm");
        // The pixels are the last 108 bytes. Counting from the end avoids parsing a header whose
        // length is up to the tool.
        std::string raw = ppm.substr(ppm.size() - 9 * 4 * 3);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) {
                const auto& e = dib.Colours()[dib.Pixel(x, y)];
                // Pixel (2, 1) starts at (9 + 2) * 3 = 33.
                std::size_t at = std::size_t(y * 9 + x) * 3;
                // The cast matters where char is signed: a stored 255 would otherwise compare as
                // -1.
                EXPECT_EQ(std::uint8_t(raw[at]), e.red);
                EXPECT_EQ(std::uint8_t(raw[at + 1]), e.green);
                EXPECT_EQ(std::uint8_t(raw[at + 2]), e.blue);
            }
    }
}

TEST(CdibFiles, Rle8EncodesRunsAndLiterals) {
    auto encoded = [](std::vector<std::uint8_t> row) {
        CDIB dib;
        // The picture is one row high and exactly as wide as the data, so the result holds that
        // row's codes and the end of the file only.
        dib.Create(int(row.size()), 1, 0, nullptr);
        for (std::size_t i = 0; i < row.size(); ++i) dib.Row(0)[i] = row[i];
        return EncodeRle8(dib);
    };
    // Appends the end-of-bitmap code 0, 1 and zeros up to a multiple of four bytes. The end-of-row
    // code 0, 0 belongs to the rows and is spelled out in each expectation.
    auto withEnd = [](std::initializer_list<int> v) {
        std::string s;
        for (int b : v) s.push_back(char(b));
        s.push_back(0);
        s.push_back(1);
        while (s.size() % 4) s.push_back(0);
        return s;
    };
    // A run's count is one byte, so 300 pixels split into 255 and 45.
    EXPECT_EQ(encoded(std::vector<std::uint8_t>(300, 7)), withEnd({255, 7, 45, 7, 0, 0}));
    // The single pixels 1 and 2 become runs of one: an absolute stretch needs at least three
    // pixels, as 0 followed by 0, 1 or 2 is an escape code.
    EXPECT_EQ(encoded({1, 2, 3, 3}), withEnd({1, 1, 1, 2, 2, 3, 0, 0}));
    // Five different pixels form an absolute stretch: 0, the count, the five bytes, then one zero
    // to keep the stretch at an even length. The two zeros after it end the row.
    EXPECT_EQ(encoded({1, 2, 3, 4, 5}), withEnd({0, 5, 1, 2, 3, 4, 5, 0, 0, 0}));
}

TEST(CdibFiles, Rle8RoundTripsAtEveryNarrowWidth) {
    test_support::TempDir dir;
    for (int w = 1; w <= 9; ++w) {
        SCOPED_TRACE(w);
        CDIB dib;
        ASSERT_EQ(dib.Create(w, 3, 0, nullptr), 1);
        // The rows are one run of 5s, a rising sequence without repeats, and pairs such as 0, 0,
        // 3, 3, 6. Over widths 1 to 9 this gives stretches on both sides of the three-pixel
        // minimum, odd and even lengths, and rows that end inside a pair.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) dib.Row(y)[x] = std::uint8_t(y == 0 ? 5 : y == 1 ? x : (x / 2) * 3);
        ASSERT_EQ(dib.Save(dir / "r.bmp", kDibFormatRle8), 1);
        CDIB back;
        ASSERT_EQ(back.Load(dir / "r.bmp", nullptr), 1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(back.Pixel(x, y), dib.Pixel(x, y)) << x << "," << y;
    }
}

void Patch32(std::string& s, std::size_t at, std::uint32_t v) {
    // BMP fields are little-endian, so the low byte goes first: -2 is stored as FE FF FF FF. The
    // bytes are overwritten in place, so the string must already reach at + 4.
    for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// A BMP file of the given depth, compression and pixel data with a 16-entry grey colour table.
std::string HandMadeBmp(int w, int h, int bits, int compression, const std::string& data) {
    std::string s = "BM";
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    };
    // The pixel data starts after the 14-byte file header, the 40-byte info header and 16 colours
    // of four bytes, at byte 118.
    const std::uint32_t offset = 14 + 40 + 16 * 4;
    put(offset + std::uint32_t(data.size()), 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    // Width lands at byte 18, height at 22 and depth at 28; the tests patch these positions
    // directly.
    put(std::uint32_t(w), 4);
    put(std::uint32_t(h), 4);
    put(1, 2);
    put(std::uint32_t(bits), 2);
    put(std::uint32_t(compression), 4);
    put(std::uint32_t(data.size()), 4);
    put(0, 4);
    put(0, 4);
    put(16, 4);
    put(0, 4);
    // Multiplying by 0x010101 copies the grey into three bytes and leaves the fourth 0. Entry 3
    // becomes 51, and entry 15 becomes 255.
    for (int i = 0; i < 16; ++i) put(std::uint32_t(i * 17) * 0x010101u, 4);
    return s + data;
}

TEST(CdibFiles, Rle4AndTopDownRowsDecode) {
    test_support::TempDir dir;
    // Bottom row: a run of 5 alternating 1,2 then an absolute stretch 3,4,5; top row: a delta skip
    // over two pixels then a run of 7s.
    const std::string rle4("\x05\x12\x00\x03\x34\x50\x00\x00\x00\x02\x02\x00\x04\x77\x00\x01", 16);
    // In the data, 05 12 is the run and 00 03 34 50 the stretch, whose last half byte is filler.
    // 00 00 ends the row, 00 02 02 00 moves two right and none up, 04 77 is the second run and 00
    // 01 ends the picture. The string is given its length because it contains zero bytes.
    test_support::WriteWholeFile(dir / "rle4.bmp", HandMadeBmp(8, 2, 4, 2, rle4));
    CDIB dib;
    ASSERT_EQ(dib.Load(dir / "rle4.bmp", nullptr), 1);
    const int bottom[8] = {1, 2, 1, 2, 1, 3, 4, 5};
    // Pixels that the data never reaches, before and after the run, read as 0.
    const int top[8] = {0, 0, 7, 7, 7, 7, 0, 0};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(dib.Pixel(x, 1), bottom[x]) << x;
        EXPECT_EQ(dib.Pixel(x, 0), top[x]) << x;
    }
    EXPECT_EQ(dib.Colours()[3].red, 51);

    // Negative height: rows are stored from the top.
    const std::string rows("\x01\x02\x03\x00\x04\x05\x06\x00", 8);
    std::string topDown = HandMadeBmp(3, 2, 8, 0, rows);
    // The helper's height sits at byte 22. Each stored row is three pixels and one padding byte.
    Patch32(topDown, 22, std::uint32_t(-2));
    test_support::WriteWholeFile(dir / "td.bmp", topDown);
    ASSERT_EQ(dib.Load(dir / "td.bmp", nullptr), 1);
    // The sign gives only the row order, so the height comes back positive. The first stored row,
    // 1, 2, 3, is the top one.
    EXPECT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(dib.Pixel(0, 0), 1);
    EXPECT_EQ(dib.Pixel(2, 1), 6);
}

TEST(CdibFiles, LyingOrTruncatedBmpHeadersAreRefused) {
    test_support::TempDir dir;
    CDIB good;
    good.Create(8, 8, 3, nullptr);
    ASSERT_EQ(good.Save(dir / "good.bmp", kDibFormatBmp), 1);
    const std::string file = test_support::ReadWholeFile(dir / "good.bmp");
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"only the file header", file.substr(0, 14)});
    // 8 x 8 pixels at one byte each need 64 bytes, and ten of them are gone.
    cases.push_back({"short pixel data", file.substr(0, file.size() - 10)});
    // Each case starts again from the good file, so exactly one field is wrong and no other check
    // can be what refuses it.
    std::string s = file;
    Patch32(s, 2, 0x7FFFFFFF);
    cases.push_back({"file size beyond the file", s});
    s = file;
    Patch32(s, 10, std::uint32_t(file.size() + 100));
    cases.push_back({"data offset beyond the file", s});
    s = file;
    Patch32(s, 18, 100000);
    cases.push_back({"huge width", s});
    s = file;
    Patch32(s, 22, 0);
    cases.push_back({"zero height", s});
    s = file;
    // Read as a signed 32-bit number this is -16. Unlike a negative height, a negative width has
    // no meaning.
    Patch32(s, 18, 0xFFFFFFF0);
    cases.push_back({"negative width", s});
    s = file;
    // Only the low byte of the two-byte depth is set; the high one is already 0.
    s[28] = 7;
    cases.push_back({"seven bits", s});
    s = file;
    Patch32(s, 14, 12);
    cases.push_back({"old header size", s});
    s = file;
    // 4000 rows of eight bytes would need 32000 bytes of pixels, and the file has 64.
    Patch32(s, 22, 4000);
    cases.push_back({"height beyond the data", s});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::WriteWholeFile(dir / "bad.bmp", c.bytes);
        // A new picture per case, so that IsLoaded reports on this load alone.
        CDIB dib;
        EXPECT_EQ(dib.Load(dir / "bad.bmp", nullptr), 0);
        EXPECT_FALSE(dib.IsLoaded());
    }
    CDIB dib;
    EXPECT_EQ(dib.Load(dir / "missing.bmp", nullptr), 0);
    EXPECT_EQ(dib.Load("", nullptr), 0);
}

// A palette of the cube and greys at 10..245, as the game's.
platform::LogicalPalette CubePalette() {
    // Entries 0..9 and 246..255 keep the system colours, since the loops below fill 10..245 only.
    platform::Palette p = platform::SystemPalette();
    int i = 10;
    // The cube takes 216 entries, with (r, g, b) at 10 + 36 * r + 6 * g + b; the 20 greys follow
    // at 226..245.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[std::size_t(i++)] = {std::uint8_t(r * 51), std::uint8_t(g * 51), std::uint8_t(b * 51), 0};
    for (int k = 0; k < 20; ++k)
        p[std::size_t(i++)] = {std::uint8_t(12 + 12 * k), std::uint8_t(12 + 12 * k),
                               std::uint8_t(12 + 12 * k), 0};
    return platform::LogicalPalette::FromPalette(p);
}

TEST(CdibFiles, JpegsFromCjpegDecodeCloseToTheSource) {
    test_support::TempDir dir;
    const int w = 32;
    const int h = 16;
    std::vector<Rgb> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(x < 16 ? Rgb{204, 51, 51} : Rgb{51, 102, 204});
    WritePpm(dir / "src.ppm", px, w, h);
    const auto palette = CubePalette();
    struct Case {
        const char* name;
        const char* options;
        bool grey;
    };
    const Case cases[] = {
        {"baseline", "", false}, {"progressive", "-progressive", false}, {"greyscale", "-grayscale", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Shell(std::string("cjpeg -quality 95 ") + c.options + " -outfile " + dir / "a.jpg " +
                        dir / "src.ppm"),
                  0);
        CDIB dib;
        ASSERT_EQ(dib.Load(dir / "a.jpg", &palette), 1);
        ASSERT_EQ(dib.GetWidth(), w);
        ASSERT_EQ(dib.GetHeight(), h);
        // Columns 3 and 28 and the trimmed rows stay clear of the picture's edges and of the
        // colour change at x = 16, where JPEG blurs.
        for (int y = 2; y < h - 2; ++y)
            for (int x : {3, 28}) {
                int v = dib.Pixel(x, y);
                // Decoded pixels must land on the cube and greys, not on the system colours at
                // either end of the palette.
                ASSERT_GE(v, 10);
                ASSERT_LE(v, 245);
                const auto& e = dib.Colours()[std::size_t(v)];
                const Rgb& s = px[std::size_t(y * w + x)];
                // The greyscale file stores brightness, so the expected value is the weighted sum
                // of the channels: (204, 51, 51) gives 96747 / 1000 = 96.
                int want = c.grey ? (s.r * 299 + s.g * 587 + s.b * 114) / 1000 : 0;
                int dr = int(e.red) - (c.grey ? want : s.r);
                int dg = int(e.green) - (c.grey ? want : s.g);
                int db = int(e.blue) - (c.grey ? want : s.b);
                // The limit of 768 equals an error of 16 in each channel, which leaves room for
                // JPEG loss and for rounding to a palette entry.
                EXPECT_LE(dr * dr + dg * dg + db * db, 3 * 16 * 16) << x << "," << y;
            }
    }
}

TEST(CdibFiles, BrokenJpegsFailWithoutCrashing) {
    test_support::TempDir dir;
    std::vector<Rgb> px(64 * 64, Rgb{10, 200, 30});
    WritePpm(dir / "src.ppm", px, 64, 64);
    ASSERT_EQ(Shell("cjpeg -outfile " + dir / "a.jpg " + dir / "src.ppm"), 0);
    const std::string jpeg = test_support::ReadWholeFile(dir / "a.jpg");
    const auto palette = CubePalette();

    // Truncated: the source supplies the end marker, so the picture still comes out whole-sized.
    test_support::WriteWholeFile(dir / "cut.jpg", jpeg.substr(0, jpeg.size() - 8));
    CDIB cut;
    EXPECT_EQ(cut.Load(dir / "cut.jpg", &palette), 1);
    EXPECT_EQ(cut.GetWidth(), 64);

    // A few hundred bytes of a tall picture: only the rows its data reaches are decoded, the rest is
    // left as made, so a short file claiming a large picture costs what it holds.
    std::vector<Rgb> noise(64 * 2048);
    // Noise compresses badly, so 700 bytes cover only the first rows; a flat picture of this size
    // would get much further. The casts wrap each product to 0..255.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = Rgb{std::uint8_t(i * 37), std::uint8_t(i * 91), std::uint8_t(i * 13)};
    WritePpm(dir / "tall.ppm", noise, 64, 2048);
    ASSERT_EQ(Shell("cjpeg -outfile " + dir / "tall.jpg " + dir / "tall.ppm"), 0);
    test_support::WriteWholeFile(dir / "short.jpg", test_support::ReadWholeFile(dir / "tall.jpg").substr(0, 700));
    CDIB tall;
    ASSERT_EQ(tall.Load(dir / "short.jpg", &palette), 1);
    EXPECT_EQ(tall.GetHeight(), 2048);
    // Decoding into this palette gives 10 or more, while a row never reached keeps 0, so the index
    // tells the two apart.
    EXPECT_GE(tall.Pixel(5, 0), 10) << "the rows the data holds are decoded";
    for (int y : {1024, 2047}) EXPECT_EQ(tall.Pixel(5, y), 0) << "row " << y << " lies past the data";

    // Garbage after the header makes the coder give up: a failed load, not an exception.
    std::string garbage = jpeg.substr(0, 30) + std::string(200, '\x55');
    // The 30 bytes kept include the "JFIF" text, so the file is still taken for a JPEG and it is
    // the decoder that fails.
    test_support::WriteWholeFile(dir / "bad.jpg", garbage);
    CDIB bad;
    EXPECT_EQ(bad.Load(dir / "bad.jpg", &palette), 0);
    EXPECT_FALSE(bad.IsLoaded());

    // Without the "JFIF" text in its first 100 bytes a file is not taken for a picture.
    std::string nojfif = jpeg;
    for (std::size_t i = 0; i + 4 <= 100; ++i)
        if (nojfif.compare(i, 4, "JFIF") == 0) nojfif[i] = 'X';
    // The rest of the file is an intact JPEG, so the missing text is the only reason for the
    // refusal.
    test_support::WriteWholeFile(dir / "nojfif.jpg", nojfif);
    CDIB refused;
    EXPECT_EQ(refused.Load(dir / "nojfif.jpg", &palette), 0);

    // Four-component pictures are refused rather than decoded into indexes past the palette.
    ASSERT_EQ(
        Shell("convert " + dir / "a.jpg -colorspace CMYK -define jpeg:write-jfif=true " + dir / "cmyk.jpg"),
        0);
    CDIB cmyk;
    // The file was written with a JFIF header, so it gets past the text check and is refused for
    // its four components.
    EXPECT_EQ(cmyk.Load(dir / "cmyk.jpg", &palette), 0);
}

TEST(CdibFiles, JpegSavedByUsReadsBack) {
    test_support::TempDir dir;
    const auto palette = CubePalette();
    CDIB dib;
    ASSERT_EQ(dib.Create(40, 24, 10 + 5 * 36 + 0 * 6 + 0, &palette), 1);  // pure red
    ASSERT_EQ(dib.Save(dir / "ours.jpg", kDibFormatJpeg), 1);
    // An outside decoder has to accept the file too; its output is not compared.
    ASSERT_EQ(Shell("djpeg -outfile " + dir / "back.ppm " + dir / "ours.jpg"), 0);
    CDIB back;
    ASSERT_EQ(back.Load(dir / "ours.jpg", &palette), 1);
    EXPECT_EQ(back.GetWidth(), 40);
    // JPEG is lossy, but a flat colour comes back close enough for the nearest entry to be index
    // 190 again.
    EXPECT_EQ(back.Pixel(20, 12), dib.Pixel(20, 12));
    // Format 4 is none that Save writes, and a picture never created has nothing to save: both
    // answer 0.
    EXPECT_EQ(dib.Save(dir / "x.bmp", 4), 0);
    CDIB empty;
    EXPECT_EQ(empty.Save(dir / "x.bmp", kDibFormatBmp), 0);
}

}  // namespace

namespace {

TEST(CdibFiles, PicturesOverTheirUsesPixelBudgetAreRefusedFromTheHeader) {
    // A few hundred bytes that claim 8192 x 8192 would cost 64 MB and seconds of decoding.
    const std::string hostile = test_support::TestDataDir() + "/hostile/";
    for (const char* name :
         {"jpeg-8192x8192-344-bytes.jpg", "jpeg-progressive-8192x8192.jpg", "bmp-rle8-8192x8192.bmp"}) {
        // The claimed 67108864 pixels must exceed every use's budget, the largest included.
        for (std::int64_t budget :
             {kSkinPixelBudget, kScenePixelBudget, kMapPixelBudget, kDefaultPixelBudget}) {
            SCOPED_TRACE(std::string(name) + " budget " + std::to_string(budget));
            CDIB picture;
            picture.SetPixelBudget(budget);
            EXPECT_EQ(picture.Load(hostile + name, nullptr), 0);
            EXPECT_FALSE(picture.IsLoaded());
        }
    }
    // The budget is the use's: the same file loads where it fits and is refused where it does not.
    test_support::TempDir dir;
    CDIB source;
    ASSERT_EQ(source.Create(64, 48, 7, nullptr), 1);
    for (int format : {kDibFormatBmp, kDibFormatRle8, kDibFormatJpeg}) {
        SCOPED_TRACE(format);
        // The name has no extension, so Load has to tell the three formats apart by content.
        const std::string path = dir / ("picture" + std::to_string(format));
        ASSERT_EQ(source.Save(path, format), 1);
        CDIB picture;
        // The budget is inclusive: 3072 pixels load at exactly 3072 and are refused at 3071.
        picture.SetPixelBudget(64 * 48);
        EXPECT_EQ(picture.Load(path, nullptr), 1);
        picture.SetPixelBudget(64 * 48 - 1);
        EXPECT_EQ(picture.Load(path, nullptr), 0);
    }
}

}  // namespace
