// PNG writing and reading over libpng. Pictures come from other machines (web pages, worlds), so the
// reader checks the header's size against the caller's pixel budget before it sizes anything and reads
// one row at a time into the surface.
#include "platform/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr png_uint_32 kMaxSide = 16384;
// What libpng may hold for one ancillary chunk and how many of those it keeps: no real picture of ours
// comes near, and a file of many large text chunks then costs nothing.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{1} << 20;
constexpr png_uint_32 kMaxCachedChunks = 64;

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// libpng reports through these; the reader's jump buffer brings it back to DecodePng.
struct ReadState {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    char message[128] = {};
};

void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    if (state && message) {
        std::strncpy(state->message, message, sizeof state->message - 1);
        state->message[sizeof state->message - 1] = '\0';
    }
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > state->size - state->pos) png_error(png, "picture is cut short");
    std::memcpy(out, state->data + state->pos, length);
    state->pos += length;
}

// libpng's words for the faults callers and players see, in ours.
const char* Reason(const char* message) {
    if (std::strstr(message, "CRC")) return "chunk checksum mismatch";
    if (std::strstr(message, "cut short") || std::strstr(message, "Not enough image data") ||
        std::strstr(message, "Read Error"))
        return "picture is cut short";
    if (std::strstr(message, "exceeds user limit") || std::strstr(message, "dimensions"))
        return "picture size out of range";
    if (std::strstr(message, "chunk data is too large") || std::strstr(message, "length exceeds"))
        return "chunk runs past the end";
    if (std::strstr(message, "signature")) return "not a PNG file";
    return "pixel data is damaged";
}

struct WriteState {
    std::vector<std::uint8_t>* out = nullptr;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// Kept apart from EncodePng so that no object with a destructor lives between setjmp and a jump.
bool WriteRows(png_structp png, png_infop info, const Surface& surface, png_bytepp rows, png_colorp colours) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int w = surface.Width(), h = surface.Height();
    const bool indexed = surface.IsIndexed();
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) png_set_PLTE(png, info, colours, 256);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Surface& surface) {
    const int w = surface.Width(), h = surface.Height();
    if (w <= 0 || h <= 0) return {};
    const bool indexed = surface.IsIndexed();
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * (indexed ? 1 : 3));
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = pixels.data() + std::size_t(y) * std::size_t(w) * (indexed ? 1 : 3);
        rows[std::size_t(y)] = row;
        if (indexed) {
            std::memcpy(row, surface.Row(y), std::size_t(w));
            continue;
        }
        const std::uint32_t* from = surface.Row32(y);
        for (int x = 0; x < w; ++x) {
            row[x * 3] = std::uint8_t(from[x] >> 16);
            row[x * 3 + 1] = std::uint8_t(from[x] >> 8);
            row[x * 3 + 2] = std::uint8_t(from[x]);
        }
    }
    png_color colours[256];
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = png_color{surface.Colours()[i].red, surface.Colours()[i].green, surface.Colours()[i].blue};

    std::vector<std::uint8_t> out;
    WriteState state{&out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    png_set_write_fn(png, &state, WriteBytes, FlushNothing);
    const bool ok = WriteRows(png, info, surface, rows.data(), colours);
    png_destroy_write_struct(&png, &info);
    if (!ok) out.clear();
    return out;
}

bool WritePng(const Surface& surface, const std::string& path) {
    std::vector<std::uint8_t> bytes = EncodePng(surface);
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

namespace {

enum class ReadResult { kOk, kFailed, kTooLarge, kInterlaced, kNoPalette };

// The whole read, with every object that needs a destructor owned by the caller.
ReadResult ReadPicture(png_structp png, png_infop info, std::int64_t maxPixels, Surface& out,
                       std::vector<std::uint8_t>& rows) {
    if (setjmp(png_jmpbuf(png))) return ReadResult::kFailed;
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (std::int64_t(w) * std::int64_t(h) > maxPixels) return ReadResult::kTooLarge;
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return ReadResult::kInterlaced;

    const bool indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    png_colorp colours = nullptr;
    int colourCount = 0;
    if (indexed && png_get_PLTE(png, info, &colours, &colourCount) == 0) return ReadResult::kNoPalette;
    // Transparency is not kept: what the old pictures showed without it, they show now.
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) {
        if (indexed)
            png_set_packing(png);
        else
            png_set_expand_gray_1_2_4_to_8(png);
    }
    if (colourType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // Rows are kept as they inflate, so memory follows the data the file really holds, not the size
    // its header claims; the surface is made once they are all there.
    for (png_uint_32 y = 0; y < h; ++y) {
        rows.resize(rows.size() + rowBytes);
        png_read_row(png, rows.data() + rows.size() - rowBytes, nullptr);
    }
    out.Reset(int(w), int(h), indexed ? Surface::Format::kIndexed8 : Surface::Format::kRgb32);
    if (indexed) {
        out.Colours() = Palette{};
        for (int i = 0; i < colourCount && i < 256; ++i)
            out.Colours()[std::size_t(i)] = PaletteEntry{colours[i].red, colours[i].green, colours[i].blue, 0};
    }
    for (png_uint_32 y = 0; y < h; ++y) {
        const std::uint8_t* row = rows.data() + std::size_t(y) * rowBytes;
        if (indexed) {
            std::memcpy(out.Row(int(y)), row, w);
            continue;
        }
        std::uint32_t* to = out.Row32(int(y));
        for (png_uint_32 x = 0; x < w; ++x) to[x] = ToPixel32(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    }
    png_read_end(png, nullptr);
    return ReadResult::kOk;
}

}  // namespace

bool DecodePng(const std::vector<std::uint8_t>& bytes, Surface& out, std::string* error, std::int64_t maxPixels) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return Fail(error, "not a PNG file");
    ReadState state{bytes.data(), bytes.size(), 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (!png) return Fail(error, "out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Fail(error, "out of memory");
    }
    png_set_read_fn(png, &state, ReadBytes);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_cache_max(png, kMaxCachedChunks);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    // Unknown ancillary chunks are skipped unread into memory; critical ones still fail.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);

    Surface picture;
    std::vector<std::uint8_t> rows;
    const ReadResult result = ReadPicture(png, info, maxPixels, picture, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    switch (result) {
        case ReadResult::kOk:
            out = std::move(picture);
            return true;
        case ReadResult::kTooLarge:
            return Fail(error, "picture size out of range");
        case ReadResult::kInterlaced:
            return Fail(error, "interlaced pictures are not supported");
        case ReadResult::kNoPalette:
            return Fail(error, "palette picture without palette");
        case ReadResult::kFailed:
            break;
    }
    if (error) *error = Reason(state.message);
    return false;
}

bool ReadPng(const std::string& path, Surface& out, std::string* error, std::int64_t maxPixels) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail(error, "cannot open file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, out, error, maxPixels);
}

}  // namespace platform
