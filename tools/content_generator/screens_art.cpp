// The front-end screens' pictures (title, main menu, network choice, world choice) and the
// mini-map's border: painted from code as simple night landscapes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// After the headers that declare size_t and FILE, which it needs.
#include <jpeglib.h>

#include "generator_registry.h"
#include "platform/files.h"

namespace {

// Paints each picture in memory as a Picture, back to front, and then encodes it to a file. The
// painters start from a gradient or a frame and lay simple shapes over it, so swapping two calls
// changes what hides what. Gradient pictures go through WriteJpeg; the borders, which have few
// flat colours, go through WriteBmp8 and keep those colours exactly. The scatter comes from Hash
// instead of a random source, so each run paints the same pictures. MakeScreensArt ties the steps
// together and stops at the first file that fails.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kJpegQuality = 90;
constexpr int kBorderSide = 256;
constexpr int kBorderWidth = 10;
constexpr int kCardWidth = 320;
constexpr int kCardHeight = 400;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct Picture {
    int width;
    int height;
    std::vector<Rgb> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h) {}
    // Pixels are stored row by row from the top. At does no bounds check, so its callers must stay
    // inside the picture; Put drops outside pixels, which lets shapes overlap the edges.
    Rgb& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    void Put(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height) At(x, y) = c;
    }
};

Rgb Mix(Rgb a, Rgb b, double t) {
    // Clamping keeps each channel between the two ends, so the narrowing to a byte can't wrap. The
    // differences are computed as int and may be negative: 70 to 40 at t = 0.5 gives 55.
    t = std::clamp(t, 0.0, 1.0);
    return {std::uint8_t(a.r + (b.r - a.r) * t), std::uint8_t(a.g + (b.g - a.g) * t),
            std::uint8_t(a.b + (b.b - a.b) * t)};
}

// A repeatable scatter for stars and leaves.
std::uint32_t Hash(std::uint32_t x) {
    // The multiplications rely on unsigned wraparound. The shifts fold high bits into the low
    // ones, which matter most to callers that take a small remainder.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Overwrites the whole picture, so it has to come before any other shape. Star i hashes seed + 2i
// for x and seed + 2i + 1 for y, so no input is used twice in one call; stars stay in the upper
// two thirds, above row 320 on a 480-row screen.
void Sky(Picture& p, Rgb top, Rgb bottom, int stars, std::uint32_t seed) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.At(x, y) = Mix(top, bottom, double(y) / p.height);
    for (int i = 0; i < stars; ++i) {
        int x = int(Hash(seed + std::uint32_t(i) * 2) % std::uint32_t(p.width));
        int y = int(Hash(seed + std::uint32_t(i) * 2 + 1) % std::uint32_t(p.height * 2 / 3));
        p.Put(x, y, {230, 230, 255});
    }
}

void Disc(Picture& p, int cx, int cy, int radius, Rgb c) {
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) p.Put(x, y, c);
}

// A ridge line from layered sines; everything below it takes the colour.
void Hills(Picture& p, int base, int amplitude, double frequency, double phase, Rgb c) {
    for (int x = 0; x < p.width; ++x) {
        double u = double(x) / p.width;
        // The weights 0.6 and 0.4 add up to 1, so the ridge stays within amplitude of base: 330
        // and 60 give rows 270 to 390. A smaller y is higher on the screen, hence the subtraction.
        int top = base - int(amplitude * (0.6 * std::sin(u * frequency * 2 * kPi + phase) +
                                          0.4 * std::sin(u * frequency * 5.3 * kPi + phase * 1.7)));
        // The clamp to 0 is needed because At is unchecked; a ridge below the picture simply
        // paints nothing.
        for (int y = std::max(top, 0); y < p.height; ++y) p.At(x, y) = c;
    }
}

void Tree(Picture& p, int x, int groundY, int height, Rgb c) {
    for (int y = 0; y < height; ++y) {
        // Here y counts upwards from the ground. For height 40 the half-width is 9 at the foot and
        // 1 at the tip, so even the top row is three pixels wide.
        int half = (height - y) * height / 5 / height + 1;
        for (int dx = -half; dx <= half; ++dx) p.Put(x + dx, groundY - y, c);
    }
    for (int y = 0; y < height / 6; ++y) p.Put(x, groundY + y, {40, 25, 15});
}

Picture TitleScreen() {
    Picture p(kScreenWidth, kScreenHeight);
    Sky(p, {8, 10, 40}, {70, 40, 90}, 180, 11);
    Disc(p, 500, 90, 40, {240, 235, 200});
    Hills(p, 330, 60, 1.5, 0.3, {30, 30, 60});
    Hills(p, 390, 35, 2.5, 1.1, {18, 35, 30});
    // The trees stand 46 pixels apart, from x = 20 to 618, with their feet on rows 430 to 449 and
    // heights of 40 to 69.
    for (int i = 0; i < 14; ++i)
        Tree(p, 20 + i * 46, 430 + int(Hash(99 + i) % 20), 40 + int(Hash(7 + i) % 30), {10, 25, 15});
    return p;
}

Picture MainMenuScreen() {
    Picture p(kScreenWidth, kScreenHeight);
    Sky(p, {40, 30, 80}, {230, 130, 70}, 40, 23);
    // The sun spans rows 230 to 370 and must be drawn before the hills, which then cover its lower
    // part.
    Disc(p, 160, 300, 70, {250, 200, 90});
    Hills(p, 320, 40, 1.2, 2.0, {60, 40, 70});
    Hills(p, 380, 25, 3.0, 0.5, {35, 50, 35});
    // A road winding to the hills.
    for (int y = 380; y < kScreenHeight; ++y) {
        // t runs from 0 at the horizon to 0.99 at the bottom row. The road widens with it from a
        // half-width of 4 to 73, while its centre swings right to about x = 380 and back to 330.
        double t = double(y - 380) / (kScreenHeight - 380);
        int centre = 320 + int(60 * std::sin(t * 3));
        int half = 4 + int(t * 70);
        for (int x = centre - half; x <= centre + half; ++x)
            p.Put(x, y, Mix({120, 100, 70}, {170, 140, 90}, t));
    }
    return p;
}

Picture NetworkScreen() {
    Picture p(kScreenWidth, kScreenHeight);
    Sky(p, {5, 20, 40}, {20, 70, 90}, 120, 37);
    // A compass rose over the sea.
    const int cx = 320, cy = 260;
    for (int ring = 0; ring < 3; ++ring) {
        int r = 90 + ring * 30;
        for (int a = 0; a < 720; ++a) {
            double t = a * kPi / 360;
            p.Put(cx + int(r * std::cos(t)), cy + int(r * std::sin(t)), {200, 180, 120});
        }
    }
    // Even k gives the long points along the axes, odd k the short diagonal ones. Each is drawn
    // outwards from the hub as strips across its direction, with half-width falling from 11 (or 7)
    // to 0.
    for (int k = 0; k < 8; ++k) {
        double t = k * kPi / 4;
        int length = k % 2 ? 100 : 160;
        for (int s = 0; s < length; ++s) {
            int w = (length - s) / 14;
            for (int d = -w; d <= w; ++d)
                p.Put(cx + int(s * std::cos(t) - d * std::sin(t)),
                      cy + int(s * std::sin(t) + d * std::cos(t)),
                      k % 2 ? Rgb{150, 120, 70} : Rgb{230, 200, 130});
        }
    }
    Hills(p, 440, 10, 4.0, 0.0, {10, 40, 60});
    return p;
}

Picture WorldChoiceScreen() {
    Picture p(kScreenWidth, kScreenHeight);
    Sky(p, {30, 15, 10}, {80, 45, 25}, 0, 0);
    // An open book on the desk, below the screen's title and above its line at the foot, which
    // are drawn over the picture.
    constexpr int kTop = 110, kBottom = 405;
    const Rgb page{235, 222, 190};
    const Rgb ink{120, 95, 70};
    for (int side = 0; side < 2; ++side) {
        // The pages cover x = 70 to 317 and 322 to 569, leaving a gap for the spine at 320, which
        // is drawn last.
        int left = side ? 322 : 70;
        for (int y = kTop; y < kBottom; ++y) {
            int sag = int(12 * std::sin(double(y - kTop) / (kBottom - kTop) * kPi));
            for (int x = left; x < left + 248; ++x) p.Put(x, y + (side ? -sag / 2 : sag / 2) / 4, page);
        }
        for (int line = 0; line < 12; ++line)
            for (int x = left + 20; x < left + 228; ++x)
                if (Hash(std::uint32_t(line * 1000 + x + side * 77)) % 9)
                    p.Put(x, kTop + 25 + line * 22, ink);
    }
    for (int y = kTop - 5; y < kBottom + 5; ++y) p.Put(320, y, {90, 60, 40});
    return p;
}

bool WriteJpeg(const std::string& path, const Picture& p) {
    std::FILE* f = platform::fs::Open(path, "wb");
    if (!f) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error manager must be set before jpeg_create_compress, which may already report through
    // it. The standard one ends the program on a fatal error, so a false result here comes only
    // from opening or closing the file.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = JDIMENSION(p.width);
    info.image_height = JDIMENSION(p.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after them
    // because they would reset it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(p.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        const Rgb* src = &p.pixels[std::size_t(info.next_scanline) * p.width];
        for (int x = 0; x < p.width; ++x) {
            row[std::size_t(x) * 3] = src[x].r;
            row[std::size_t(x) * 3 + 1] = src[x].g;
            row[std::size_t(x) * 3 + 2] = src[x].b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_finish_compress has already flushed its buffer to the stream; the close can still fail
    // when the last bytes reach the disk, so its result counts.
    return std::fclose(f) == 0;
}

// Emits the lowest byte first whatever the host's byte order: 1078 (0x436) becomes 36 04 00 00.
void Le32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void Le16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

// An 8-bit bitmap whose colour table holds the picture's distinct colours (at most 256).
bool WriteBmp8(const std::string& path, const Picture& p) {
    std::vector<Rgb> table;
    std::vector<std::uint8_t> indexes(p.pixels.size());
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        const Rgb c = p.pixels[i];
        auto it = std::find_if(table.begin(), table.end(),
                               [&](const Rgb& t) { return t.r == c.r && t.g == c.g && t.b == c.b; });
        if (it == table.end()) {
            // A 257th colour would not fit a one-byte index, so the function fails before anything
            // is written.
            if (table.size() == 256) return false;
            table.push_back(c);
            // push_back may move the table's storage, so the iterator is taken afresh.
            it = table.end() - 1;
        }
        indexes[i] = std::uint8_t(it - table.begin());
    }
    // Bitmap rows are padded to a multiple of four bytes: width 256 stays 256, 257 would become
    // 260.
    const std::uint32_t pitch = (std::uint32_t(p.width) + 3) & ~3u;
    // The pixels start at 1078, after both headers and a colour table that is written with all 256
    // entries however few are used.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::string out;
    out += "BM";
    Le32(out, offset + pitch * std::uint32_t(p.height));
    Le32(out, 0);
    Le32(out, offset);
    Le32(out, 40);
    Le32(out, std::uint32_t(p.width));
    Le32(out, std::uint32_t(p.height));
    Le16(out, 1);
    Le16(out, 8);
    Le32(out, 0);
    Le32(out, pitch * std::uint32_t(p.height));
    Le32(out, 2835);
    Le32(out, 2835);
    Le32(out, 256);
    Le32(out, 0);
    for (int i = 0; i < 256; ++i) {
        Rgb c = i < int(table.size()) ? table[std::size_t(i)] : Rgb{};
        out.push_back(char(c.b));
        out.push_back(char(c.g));
        out.push_back(char(c.r));
        out.push_back(0);
    }
    // A positive height in the header means the rows are stored from the bottom up.
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x) out.push_back(char(indexes[std::size_t(y) * p.width + x]));
        for (std::uint32_t pad = std::uint32_t(p.width); pad < pitch; ++pad) out.push_back(0);
    }
    return platform::fs::WriteAllAtomic(path, out);
}

// A frame of carved wood around a clear centre; the top-left pixel's colour is the clear one.
Picture MapBorder() {
    Picture p(kBorderSide, kBorderSide);
    const Rgb clear{255, 0, 255};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // The distance to the nearest side, 0 on the outermost ring. The wood lightens
            // inwards, from (90, 60, 30) to (162, 108, 54) at distance 9.
            int edge = std::min({x, y, p.width - 1 - x, p.height - 1 - y});
            if (edge >= kBorderWidth) {
                p.At(x, y) = clear;
                continue;
            }
            std::uint8_t shade = std::uint8_t(90 + edge * 8);
            p.At(x, y) = {shade, std::uint8_t(shade * 2 / 3), std::uint8_t(shade / 3)};
        }
    // Has to follow the loop, which paints this corner as wood. As the first pixel WriteBmp8
    // reads, it also gives the clear colour index 0.
    p.At(0, 0) = clear;
    return p;
}

// The message box's border: a dark field inside a gold and wine frame, stretched over each box.
// A framed panel: an outer and inner gold line around a coloured band, the middle dark.
Picture FramedBorder(Rgb band, Rgb middle) {
    Picture p(kBorderSide, kBorderSide);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int edge = std::min({x, y, p.width - 1 - x, p.height - 1 - y});
            // From the outside in: three pixels of gold, five of band, two of gold. These widths
            // are separate from kBorderWidth.
            Rgb c = edge < 3 ? Rgb{200, 160, 60} : edge < 8 ? band : edge < 10 ? Rgb{200, 160, 60} : middle;
            p.At(x, y) = c;
        }
    return p;
}

// The character card's backdrop: a dusky hall with a floor the sprites stand on.
Picture CardBackground() {
    Picture p(kCardWidth, kCardHeight);
    Sky(p, {20, 12, 36}, {60, 36, 70}, 30, 51);
    // The floor starts at row 300; Sky puts its stars above row 266, so none is covered.
    for (int y = kCardHeight * 3 / 4; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x)
            p.At(x, y) = Mix({70, 50, 40}, {40, 28, 22}, double(y - kCardHeight * 3 / 4) / (kCardHeight / 4));
    return p;
}

bool MakeScreensArt(const std::string& gameDir) {
    std::string art = gameDir + "/art";
    if (!platform::fs::CreateFolderChain(art)) return false;
    // The && chain paints and writes one picture at a time; after a failure the later ones are
    // skipped and the earlier files stay.
    bool ok = WriteJpeg(art + "/title.jpg", TitleScreen()) && WriteJpeg(art + "/beg.jpg", MainMenuScreen()) &&
              WriteJpeg(art + "/where.jpg", NetworkScreen()) &&
              WriteJpeg(art + "/chapter.jpg", WorldChoiceScreen()) &&
              WriteBmp8(art + "/mapBorder256.bmp", MapBorder()) &&
              WriteBmp8(art + "/shopBorder256.bmp", FramedBorder({110, 20, 40}, {24, 16, 40})) &&
              WriteBmp8(art + "/missionBorder256.bmp", FramedBorder({30, 70, 40}, {20, 30, 24})) &&
              WriteJpeg(art + "/createVessa.jpg", CardBackground());
    if (!ok)
        std::fprintf(stderr, "screens_art: could not write the screens' pictures under %s\n", art.c_str());
    return ok;
}

}  // namespace

MORVANE_GENERATOR("screens", MakeScreensArt);
