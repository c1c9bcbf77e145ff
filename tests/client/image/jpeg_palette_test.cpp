// JPEG pictures mapped to the palette: the same indices as the JPEG library's own mapping to an
// external colour map with its dither, on many-coloured pictures and changing palettes; and the
// kept nearest-colour table against a search of every colour for every cell.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/cdib.h"
#include "image/palette_dither.h"
#include "test_support.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

constexpr int kFirst = 10;
constexpr int kColours = 236;

int Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// Something of every hue and brightness, with edges and smooth runs.
void WriteManyColours(const std::string& path, int w, int h) {
    std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s.push_back(char(x * 255 / (w - 1)));
            s.push_back(char(y * 255 / (h - 1)));
            s.push_back(char(((x / 8 + y / 8) % 2) ? (x * y) & 255 : 255 - ((x + y) & 255)));
        }
    test_support::WriteWholeFile(path, s);
}

platform::LogicalPalette CubePalette() {
    platform::Palette p = platform::SystemPalette();
    int i = kFirst;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[std::size_t(i++)] = {std::uint8_t(r * 51), std::uint8_t(g * 51), std::uint8_t(b * 51), 0};
    for (int k = 0; k < 20; ++k)
        p[std::size_t(i++)] = {std::uint8_t(12 + 12 * k), std::uint8_t(12 + 12 * k),
                               std::uint8_t(12 + 12 * k), 0};
    return platform::LogicalPalette::FromPalette(p);
}

// Uneven colours with repeats, so ties and far cells are met.
platform::LogicalPalette ScatteredPalette() {
    platform::Palette p = platform::SystemPalette();
    std::uint32_t state = 12345;
    for (int i = kFirst; i < kFirst + kColours; ++i) {
        state = state * 1103515245u + 12345u;
        p[std::size_t(i)] = {std::uint8_t(state >> 24), std::uint8_t(state >> 16), std::uint8_t(state >> 8),
                             0};
        if (i % 17 == 0) p[std::size_t(i)] = p[std::size_t(i - 1)];
    }
    return platform::LogicalPalette::FromPalette(p);
}

// The library mapping to the palette's entries 10..245 by itself, with its default dither.
std::vector<std::uint8_t> LibraryMapping(const std::string& path, const platform::Palette& table, int& w,
                                         int& h) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    cinfo.quantize_colors = TRUE;
    cinfo.colormap =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, kColours, 3);
    for (int i = 0; i < kColours; ++i) {
        cinfo.colormap[0][i] = table[std::size_t(i + kFirst)].red;
        cinfo.colormap[1][i] = table[std::size_t(i + kFirst)].green;
        cinfo.colormap[2][i] = table[std::size_t(i + kFirst)].blue;
    }
    cinfo.actual_number_of_colors = kColours;
    jpeg_start_decompress(&cinfo);
    w = int(cinfo.output_width);
    h = int(cinfo.output_height);
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.data() + std::size_t(cinfo.output_scanline) * std::size_t(w);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    for (auto& v : out) v = std::uint8_t(v + kFirst);
    return out;
}

TEST(JpegPalette, SameIndicesAsTheLibrarysOwnMapping) {
    test_support::TempDir dir;
    // Odd sizes: rows of both directions end on a partial block.
    WriteManyColours(dir / "src.ppm", 203, 77);
    ASSERT_EQ(Shell("cjpeg -quality 90 -outfile " + dir / "a.jpg " + dir / "src.ppm"), 0);
    ASSERT_EQ(Shell("cjpeg -progressive -quality 75 -outfile " + dir / "p.jpg " + dir / "src.ppm"), 0);
    const platform::LogicalPalette cube = CubePalette(), scattered = ScatteredPalette();
    // The kept table must follow a change of palette and a change back.
    const platform::LogicalPalette* palettes[] = {&cube, &scattered, &cube};
    for (const char* name : {"a.jpg", "p.jpg"})
        for (const platform::LogicalPalette* palette : palettes) {
            SCOPED_TRACE(std::string(name) + (palette == &cube ? " cube" : " scattered"));
            int w = 0, h = 0;
            const std::vector<std::uint8_t> want = LibraryMapping(dir / name, palette->Entries(), w, h);
            CDIB dib;
            ASSERT_EQ(dib.Load(dir / name, palette), 1);
            ASSERT_EQ(dib.GetWidth(), w);
            ASSERT_EQ(dib.GetHeight(), h);
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (dib.Pixel(x, y) != want[std::size_t(y * w + x)]) ++differ;
            EXPECT_EQ(differ, 0);
        }
}

TEST(JpegPalette, KeptTableHoldsTheNearestColourOfEveryCell) {
    const platform::LogicalPalette palette = ScatteredPalette();
    const platform::Palette& table = palette.Entries();
    std::uint8_t colours[kColours][3];
    for (int i = 0; i < kColours; ++i) {
        colours[i][0] = table[std::size_t(i + kFirst)].red;
        colours[i][1] = table[std::size_t(i + kFirst)].green;
        colours[i][2] = table[std::size_t(i + kFirst)].blue;
    }
    PaletteDither dither;
    dither.SetColours(colours, kColours);
    // Cells of 8 red, 4 green and 8 blue levels, judged at their centres; green weighs 3, red 2,
    // blue 1; the lowest index wins a tie.
    int wrong = 0;
    for (int r = 4; r < 256; r += 8)
        for (int g = 2; g < 256; g += 4)
            for (int b = 4; b < 256; b += 8) {
                int best = 0;
                long bestDist = -1;
                for (int i = 0; i < kColours; ++i) {
                    const long dr = 2 * (r - colours[i][0]), dg = 3 * (g - colours[i][1]),
                               db = b - colours[i][2];
                    const long d = dr * dr + dg * dg + db * db;
                    if (bestDist < 0 || d < bestDist) {
                        bestDist = d;
                        best = i;
                    }
                }
                // Any colour of the cell gives the cell's answer.
                for (int dr : {-4, 3})
                    if (dither.NearestIndex(std::uint8_t(r + dr), std::uint8_t(g), std::uint8_t(b)) != best)
                        ++wrong;
            }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
