// picfit: writes a JPEG picture resized so that it fits a square of the given size, keeping its
// proportions. Usage: picfit <size> <source.jpg> <copy.jpg>. Exit status 0 only when the copy is
// written whole.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

// clang-format off
#include <jpeglib.h>  // after <cstdio> and <cstddef>: it uses FILE and size_t without declaring them
// clang-format on

namespace {

// Reads a JPEG into memory as RGB, scales it and writes the result as a new JPEG. main checks the
// arguments, works out the target size from the source's proportions and passes the pixels from
// Read through Resize to Write. Both file functions rely on libjpeg's error hook, which jumps back
// into them so that they can release everything and return false.
constexpr int kQuality = 90;
// Bounds both the requested size and the source's sides, which keeps a pixel buffer within 8192 *
// 8192 * 3 bytes, about 201 million.
constexpr int kMaxSide = 8192;
constexpr int kChannels = 3;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// The manager must stay the first member: libjpeg hands back a pointer to it, and OnError casts
// that to the whole struct to find the jump buffer.
struct ErrorExit {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
    // libjpeg's own error_exit ends the process, and a replacement must not return to the library,
    // hence the jump.
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

bool Read(const char* path, Picture& p) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    jpeg_decompress_struct info{};
    ErrorExit err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnError;
    // Must be set before the first libjpeg call that can fail. Any later error lands here with a
    // nonzero value.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(f);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    // Has to stand between reading the header, which fills in the defaults, and starting the
    // decompression, which acts on them. Greyscale sources are expanded to three channels this
    // way.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Checked before the buffer is allocated. The decompressor is destroyed without being
    // finished, because finishing with rows still unread is itself an error.
    if (int(info.output_width) > kMaxSide || int(info.output_height) > kMaxSide ||
        info.output_components != kChannels) {
        jpeg_destroy_decompress(&info);
        std::fclose(f);
        return false;
    }
    p.width = int(info.output_width);
    p.height = int(info.output_height);
    p.rgb.resize(std::size_t(p.width) * p.height * kChannels);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = p.rgb.data() + std::size_t(info.output_scanline) * p.width * kChannels;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    return true;
}

bool Write(const char* path, const Picture& p) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    jpeg_compress_struct info{};
    ErrorExit err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnError;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(f);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = JDIMENSION(p.width);
    info.image_height = JDIMENSION(p.height);
    info.input_components = kChannels;
    info.in_color_space = JCS_RGB;
    // Needs the colour space set above, and resets the quality, so jpeg_set_quality must follow
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<unsigned char*>(p.rgb.data()) + std::size_t(info.next_scanline) * p.width * kChannels;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered bytes may reach the disk only on closing, so a full disk can first show up here.
    return std::fclose(f) == 0;
}

// Each target pixel averages the source area it covers (exact box filter), or samples the nearest
// source pixel when enlarging.
Picture Resize(const Picture& s, int w, int h) {
    Picture d;
    d.width = w;
    d.height = h;
    d.rgb.assign(std::size_t(w) * h * kChannels, 0);
    for (int y = 0; y < h; ++y) {
        const double y0 = double(y) * s.height / h, y1 = double(y + 1) * s.height / h;
        for (int x = 0; x < w; ++x) {
            const double x0 = double(x) * s.width / w, x1 = double(x + 1) * s.width / w;
            double sum[kChannels] = {}, area = 0;
            // The + 1 takes in a last row that is only partly covered; when y1 is a whole number
            // that row has no weight and is skipped.
            for (int sy = int(y0); sy < std::min(s.height, int(y1) + 1); ++sy) {
                const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                if (wy <= 0) continue;
                for (int sx = int(x0); sx < std::min(s.width, int(x1) + 1); ++sx) {
                    // The weight is the overlap of the two pixels. Going from 3 columns to 2, the
                    // first target pixel covers 0 to 1.5: column 0 counts 1 and column 1 counts
                    // 0.5.
                    const double wx = std::min(x1, sx + 1.0) - std::max(x0, double(sx));
                    if (wx <= 0) continue;
                    const unsigned char* px = &s.rgb[(std::size_t(sy) * s.width + sx) * kChannels];
                    for (int c = 0; c < kChannels; ++c) sum[c] += px[c] * wx * wy;
                    area += wx * wy;
                }
            }
            unsigned char* out = &d.rgb[(std::size_t(y) * w + x) * kChannels];
            for (int c = 0; c < kChannels; ++c)
                out[c] = (unsigned char)std::clamp(int(sum[c] / area + 0.5), 0, 255);
        }
    }
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: picfit <size> <source.jpg> <copy.jpg>\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, which the range check then turns away.
    const int size = std::atoi(argv[1]);
    if (size < 1 || size > kMaxSide) {
        std::fprintf(stderr, "picfit: size must be 1 to %d\n", kMaxSide);
        return 2;
    }
    Picture source;
    if (!Read(argv[2], source) || source.width < 1 || source.height < 1) {
        std::fprintf(stderr, "picfit: cannot read %s\n", argv[2]);
        return 1;
    }
    // The longer side becomes the size; the other keeps the proportion (at least one pixel).
    int w, h;
    if (source.width >= source.height) {
        w = size;
        // Doubling, adding one and halving rounds to the nearest whole number: 300 by 200 at size
        // 100 gives 133, then 134, then 67. A very flat picture would round to 0, hence the lower
        // limit of 1.
        h = std::max(1, int((long long)source.height * size * 2 / source.width + 1) / 2);
    } else {
        h = size;
        w = std::max(1, int((long long)source.width * size * 2 / source.height + 1) / 2);
    }
    if (!Write(argv[3], Resize(source, w, h))) {
        std::fprintf(stderr, "picfit: cannot write %s\n", argv[3]);
        // Leaves no half-written copy behind.
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
