// stand-in definitions of the image class's loading and drawing.
#include "core/dib.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

// After the headers that declare size_t and FILE, which it needs.
#include <jpeglib.h>

#include "core/game_palette.h"
#include "platform/files.h"
#include "platform/gdi.h"

namespace {

// DecodeBmp turns away a file shorter than 14 + 40 = 54 bytes before it reads a field, so its
// fixed offsets, the last covering bytes 46 to 49, stay inside the string.
constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::size_t kBmpInfoHeaderMinBytes = 40;
// At this limit a 24-bit picture needs 8192 * 3 * 8192 = 201,326,592 bytes, so the size product in
// DecodeBmp fits even a 32-bit size_t.
constexpr int kMaxPictureSide = 8192;

// Reads four bytes, lowest first. Each goes through uint8_t because a signed char of 0x80 or more
// would spread its sign over the higher bytes. The caller must have checked that at + 3 is inside
// the string.
std::uint32_t Le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t Le16(const std::string& b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

// The picture carries the game palette, so the bytes written to its rows must be indices into
// GamePalette().
std::unique_ptr<platform::Surface> NewPicture(int width, int height) {
    auto s = std::make_unique<platform::Surface>(width, height, platform::Surface::Format::kIndexed8);
    s->Colours() = GamePalette();
    return s;
}

// Checks the headers, turns the file's own colours into game palette indices and copies the rows
// top first. Returns null for a compressed file, a depth other than 8 or 24 bits, or pixel data
// that runs past the end.
std::unique_ptr<platform::Surface> DecodeBmp(const std::string& b) {
    if (b.size() < kBmpFileHeaderBytes + kBmpInfoHeaderMinBytes || b[0] != 'B' || b[1] != 'M') return nullptr;
    std::uint32_t dataOffset = Le32(b, 10);
    std::uint32_t infoSize = Le32(b, 14);
    std::int32_t width = std::int32_t(Le32(b, 18));
    std::int32_t height = std::int32_t(Le32(b, 22));
    std::uint16_t bits = Le16(b, 28);
    std::uint32_t compression = Le32(b, 30);
    std::uint32_t colours = Le32(b, 46);
    // A negative height marks rows stored top first; otherwise the bottom row comes first.
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (compression != 0 || width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return nullptr;
    if (bits != 8 && bits != 24) return nullptr;
    // Stored rows are padded to a multiple of 4 bytes: a width of 5 takes 8 bytes at 8 bits and 16
    // at 24 bits.
    std::size_t pitch = bits == 8 ? (std::size_t(width) + 3) & ~std::size_t(3)
                                  : (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    // The offset is tested first so that the unsigned subtraction cannot wrap.
    if (dataOffset > b.size() || b.size() - dataOffset < pitch * std::size_t(height)) return nullptr;
    platform::Palette source{};
    if (bits == 8) {
        // A count of 0 stands for the full 256 entries, and a larger count is cut so the loop
        // stays inside source.
        if (colours == 0 || colours > 256) colours = 256;
        std::size_t table = kBmpFileHeaderBytes + infoSize;
        if (table + colours * 4 > b.size()) return nullptr;
        // Table entries are stored blue, green, red and a spare byte, hence the reversed offsets.
        for (std::uint32_t i = 0; i < colours; ++i)
            source[i] = {std::uint8_t(b[table + i * 4 + 2]), std::uint8_t(b[table + i * 4 + 1]),
                         std::uint8_t(b[table + i * 4]), 0};
    }
    platform::ColourMatcher match(GamePalette());
    std::uint8_t remap[256];
    // Matching the 256 entries once saves a colour search for each 8-bit pixel. Indices past the
    // file's table are black in source, so they map to the nearest black.
    for (int i = 0; i < 256; ++i)
        remap[i] = match.Nearest(platform::Rgb(source[i].red, source[i].green, source[i].blue));
    auto out = NewPicture(width, height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(
            b.data() + dataOffset + pitch * std::size_t(topDown ? y : height - 1 - y));
        std::uint8_t* dst = out->Row(y);
        for (int x = 0; x < width; ++x)
            dst[x] = bits == 8 ? remap[row[x]]
                               : match.Nearest(platform::Rgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]));
    }
    return out;
}

// The manager must stay the first member: JpegErrorExit casts libjpeg's pointer to it back to the
// whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not expect this handler to return, and its default one ends the program, so this
// one jumps back into DecodeJpeg.
void JpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// The decoder's state lives behind a pointer that is not changed after setjmp, so the values it
// holds are still valid when a libjpeg error jumps back.
struct JpegJob {
    jpeg_decompress_struct info{};
    JpegError error{};
    std::vector<std::uint8_t> row;
    std::unique_ptr<platform::Surface> picture;
    std::optional<platform::ColourMatcher> match;
    bool done = false;
};

// The memory source reads straight from b without copying, so b must outlive the decoding.
void DecodeJpegSource(JpegJob& job, const std::string& b) {
    jpeg_create_decompress(&job.info);
    jpeg_mem_src(&job.info, reinterpret_cast<const unsigned char*>(b.data()),
                 static_cast<unsigned long>(b.size()));
}

void DecodeJpegRows(JpegJob& job) {
    jpeg_decompress_struct& info = job.info;
    jpeg_read_header(&info, TRUE);
    // Has to stand between reading the header and starting the decoder. The row buffer of three
    // bytes a pixel relies on it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width > unsigned(kMaxPictureSide) || info.output_height > unsigned(kMaxPictureSide))
        return;
    job.match.emplace(GamePalette());
    job.picture = NewPicture(int(info.output_width), int(info.output_height));
    job.row.resize(std::size_t(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        int y = int(info.output_scanline);
        JSAMPROW rows[1] = {job.row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        std::uint8_t* dst = job.picture->Row(y);
        for (unsigned x = 0; x < info.output_width; ++x)
            dst[x] =
                job.match->Nearest(platform::Rgb(job.row[x * 3], job.row[x * 3 + 1], job.row[x * 3 + 2]));
    }
    jpeg_finish_decompress(&info);
    // Reached only after the last row; an oversized picture or a libjpeg error leaves it false,
    // and DecodeJpeg then drops what was decoded.
    job.done = true;
}

std::unique_ptr<platform::Surface> DecodeJpeg(const std::string& b) {
    auto job = std::make_unique<JpegJob>();
    job->info.err = jpeg_std_error(&job->error.manager);
    job->error.manager.error_exit = JpegErrorExit;
    // setjmp gives 0 on the first pass and 1 after an error, which skips the decoding and goes on
    // to the clean-up.
    if (setjmp(job->error.jump) == 0) {
        DecodeJpegSource(*job, b);
        DecodeJpegRows(*job);
    }
    jpeg_destroy_decompress(&job->info);
    if (!job->done) return nullptr;
    return std::move(job->picture);
}

}  // namespace

CDIB::CDIB() = default;
CDIB::~CDIB() = default;

// The device context goes first because it has the old surface selected by plain pointer; GetDC
// builds a new one for the new surface.
void CDIB::Adopt(std::unique_ptr<platform::Surface> surface) {
    dc_.reset();
    surface_ = std::move(surface);
}

bool CDIB::Create(int width, int height, const platform::Palette& palette) {
    if (width <= 0 || height <= 0) return false;
    auto s = std::make_unique<platform::Surface>(width, height, platform::Surface::Format::kIndexed8);
    s->Colours() = palette;
    Adopt(std::move(s));
    return true;
}

int CDIB::LoadFile(const std::string& windowsPath) {
    std::optional<std::string> bytes = platform::fs::ReadAll(windowsPath);
    if (!bytes || bytes->size() < 2) return 0;
    // Whatever does not start with "BM" is tried as a JPEG. On failure the picture already held
    // stays as it was.
    std::unique_ptr<platform::Surface> s =
        (*bytes)[0] == 'B' && (*bytes)[1] == 'M' ? DecodeBmp(*bytes) : DecodeJpeg(*bytes);
    if (!s) return 0;
    Adopt(std::move(s));
    return 1;
}

void CDIB::Free() {
    Adopt(nullptr);
}

// Builds the context on first use. The image owns it, so the pointer is good only until the next
// Create, LoadFile or Free that replaces the surface.
platform::DeviceContext* CDIB::GetDC() {
    if (!IsValid()) return nullptr;
    if (!dc_) {
        dc_ = std::make_unique<platform::MemoryDeviceContext>();
        dc_->SelectSurface(surface_.get());
        dc_->SelectPalette(GameLogicalPalette());
    }
    return dc_.get();
}

bool CDIB::StretchInto(CDIB& target) {
    platform::DeviceContext* from = GetDC();
    platform::DeviceContext* to = target.GetDC();
    if (!from || !to) return false;
    return to->StretchBlt(0, 0, target.Width(), target.Height(), from, 0, 0, Width(), Height());
}
