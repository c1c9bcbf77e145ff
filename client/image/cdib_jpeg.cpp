// JPEG coding through libjpeg with our own file source and memory destination managers. The error
// exit throws CDIBException; the coder objects are owned by guards so they are destroyed on that
// path too.
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/cdib.h"
#include "image/palette_dither.h"

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace {

constexpr std::size_t kJpegBufferBytes = 4096;
constexpr int kQuantisedColours = 236;  // palette entries 10..245; the rest are the static colours
constexpr int kFirstQuantisedIndex = 10;

// libjpeg requires that error_exit does not return, so control has to leave by the throw. The text
// goes into a local buffer and no further: the exception carries none of it.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    throw CDIBException();
}

// Replaces libjpeg's standard hook, which prints to stderr; here the text is formatted and
// dropped.
void JpegOutputMessage(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
}

// The error manager, and whether the coder has said the picture's data ended before its rows did.
struct ErrorManager {
    // Must stay the first member: libjpeg only hands back a jpeg_error_mgr pointer, and
    // JpegEmitMessage casts that to ErrorManager.
    jpeg_error_mgr pub;
    bool dataEnded = false;
};

// libjpeg passes -1 for a warning and 0 or more for trace messages, so only warnings are counted.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    ++cinfo->err->num_warnings;
    const int code = cinfo->err->msg_code;
    // The cast holds only where the manager sits inside an ErrorManager, as in ReadJpeg. WriteJpeg
    // installs a bare jpeg_error_mgr, but both codes tested first are decoder warnings.
    if (code == JWRN_HIT_MARKER || code == JWRN_JPEG_EOF) reinterpret_cast<ErrorManager*>(cinfo->err)->dataEnded = true;
}

// jpeg_std_error fills in every hook, so the three replacements must come after it or they would
// be overwritten.
void InstallErrorManager(jpeg_error_mgr& err) {
    jpeg_std_error(&err);
    err.error_exit = JpegErrorExit;
    err.output_message = JpegOutputMessage;
    err.emit_message = JpegEmitMessage;
}

struct FileSource {
    // First member, so that cinfo->src can be cast back to the whole FileSource.
    jpeg_source_mgr pub;
    std::FILE* file;
    bool ranDry;  // the file ended before its end marker
    std::array<JOCTET, kJpegBufferBytes> buffer;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// Nothing to prepare: ReadJpeg zero-initialises the source, so bytes_in_buffer is 0 and the
// decoder's first read goes to SourceFill.
void SourceInit(j_decompress_ptr) {}

// Returns TRUE even at the end, because FALSE would tell libjpeg to suspend and wait for more
// data. A 5,000-byte file arrives as 4,096 bytes, then 904, then the two marker bytes with ranDry
// set.
boolean SourceFill(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    std::size_t got = std::fread(src->buffer.data(), 1, src->buffer.size(), src->file);
    if (got == 0) {
        // A truncated file ends as if its end marker had been there.
        src->ranDry = true;
        src->pub.next_input_byte = kEndOfImage;
        src->pub.bytes_in_buffer = sizeof kEndOfImage;
        return TRUE;
    }
    src->pub.next_input_byte = src->buffer.data();
    src->pub.bytes_in_buffer = got;
    return TRUE;
}

// The file position is already past everything buffered, so only the remainder is sought. Skipping
// 5,000 bytes with 1,000 in the buffer moves the file by 4,000 and refills.
void SourceSkip(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    if (count <= 0) return;
    if (std::size_t(count) <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= std::size_t(count);
        return;
    }
    long rest = count - long(src->pub.bytes_in_buffer);
    std::fseek(src->file, rest, SEEK_CUR);
    src->pub.bytes_in_buffer = 0;
    SourceFill(cinfo);
}

void SourceTerm(j_decompress_ptr) {}

struct MemoryDestination {
    // First member, for the same cast from cinfo->dest.
    jpeg_destination_mgr pub;
    std::string* out;
    std::array<JOCTET, kJpegBufferBytes> buffer;
};

void DestInit(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    dst->pub.next_output_byte = dst->buffer.data();
    dst->pub.free_in_buffer = dst->buffer.size();
}

// libjpeg calls this when the buffer is completely full, so all 4,096 bytes are appended without
// consulting free_in_buffer.
boolean DestEmpty(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    dst->out->append(reinterpret_cast<const char*>(dst->buffer.data()), dst->buffer.size());
    dst->pub.next_output_byte = dst->buffer.data();
    dst->pub.free_in_buffer = dst->buffer.size();
    return TRUE;
}

// Appends only the used part of the last buffer: with 4,000 bytes still free, 96 are written.
void DestTerm(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    dst->out->append(reinterpret_cast<const char*>(dst->buffer.data()),
                     dst->buffer.size() - dst->pub.free_in_buffer);
}

struct DecompressGuard {
    // Zeroed so that the destructor also works if creation fails early: libjpeg's destroy call
    // skips a struct whose memory manager is null.
    jpeg_decompress_struct cinfo{};
    ~DecompressGuard() { jpeg_destroy_decompress(&cinfo); }
};
struct CompressGuard {
    jpeg_compress_struct cinfo{};
    ~CompressGuard() { jpeg_destroy_compress(&cinfo); }
};

}  // namespace

// Returns 1 with a picture, even one cut short, and 0 when the picture is refused; decoder errors
// leave as exceptions. The previous picture is freed first, so it is gone in all of these cases.
int CDIB::ReadJpeg(std::FILE* file, const platform::LogicalPalette* palette) {
    Free();
    ErrorManager err;
    InstallErrorManager(err.pub);
    // Declared after err, so it is destroyed first, while the error manager that cinfo points to
    // still exists.
    DecompressGuard guard;
    jpeg_decompress_struct& cinfo = guard.cinfo;
    // Must be set before jpeg_create_decompress, which can already report errors through it.
    cinfo.err = &err.pub;
    jpeg_create_decompress(&cinfo);
    FileSource source{};
    source.file = file;
    source.pub.init_source = SourceInit;
    source.pub.fill_input_buffer = SourceFill;
    source.pub.skip_input_data = SourceSkip;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = SourceTerm;
    cinfo.src = &source.pub;
    jpeg_read_header(&cinfo, TRUE);

    // The external colour map is honoured only for three-component output: grey pictures are
    // mapped here, and four-component ones are refused.
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) return 0;
    // The size comes from the file's header, so it is checked before jpeg_start_decompress and
    // Create allocate anything by it.
    if (cinfo.image_width < 1 || cinfo.image_height < 1 || cinfo.image_width > JDIMENSION(kMaxDibSide) ||
        cinfo.image_height > JDIMENSION(kMaxDibSide))
        return 0;
    if (!WithinPixelBudget(cinfo.image_width, cinfo.image_height)) return 0;
    const platform::Palette& table =
        palette && !palette->IsNull() ? palette->Entries() : platform::SystemPalette();
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    // Grey needs just 256 nearest-colour searches, made once here; the row loop then only looks
    // values up.
    std::array<std::uint8_t, 256> greyIndex{};
    if (grey) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        platform::Palette part{};
        // The search sees a copy shifted down by 10, so a result of 0 means palette entry 10 and
        // 235 means 245. Adding kFirstQuantisedIndex afterwards undoes the shift.
        for (int i = 0; i < kQuantisedColours; ++i)
            part[std::size_t(i)] = table[std::size_t(i + kFirstQuantisedIndex)];
        for (int g = 0; g < 256; ++g)
            greyIndex[std::size_t(g)] =
                std::uint8_t(platform::NearestPaletteIndex(
                                 part, kQuantisedColours,
                                 platform::Rgb(std::uint8_t(g), std::uint8_t(g), std::uint8_t(g))) +
                             kFirstQuantisedIndex);
    } else {
        // The library's mapping to an external colour map, done here with the nearest-colour
        // table kept between pictures: the library would build it again for every picture.
        cinfo.out_color_space = JCS_RGB;
        std::uint8_t colours[kQuantisedColours][3];
        for (int i = 0; i < kQuantisedColours; ++i) {
            const auto& e = table[std::size_t(i + kFirstQuantisedIndex)];
            colours[i][0] = e.red;
            colours[i][1] = e.green;
            colours[i][2] = e.blue;
        }
        SharedPaletteDither().SetColours(colours, kQuantisedColours);
    }
    if (!jpeg_start_decompress(&cinfo)) return 0;
    if (!Create(int(cinfo.output_width), int(cinfo.output_height), 0, palette)) return 0;
    std::vector<JSAMPLE> line(std::size_t(cinfo.output_width) * std::size_t(cinfo.output_components));
    JSAMPROW rows[1] = {line.data()};
    PaletteDither& dither = SharedPaletteDither();
    // The dither object outlives this picture, so errors left from the last one must be cleared
    // before the first row.
    if (!grey) dither.StartPicture(int(cinfo.output_width));
    // The rows past the picture's data (a truncated file, or a scan that ends early) hold nothing of
    // it: they are left as made, not decoded, so a few bytes claiming a large picture cost little.
    while (cinfo.output_scanline < cinfo.output_height && !source.ranDry && !err.dataEnded) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = int(cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
        std::uint8_t* dst = Row(y);
        if (grey)
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x) dst[x] = greyIndex[line[x]];
        else {
            // MapRow writes indexes 0..235 into the SetColours list; the loop after it moves them
            // to 10..245.
            dither.MapRow(line.data(), dst);
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
                dst[x] = std::uint8_t(dst[x] + kFirstQuantisedIndex);
        }
    }
    // jpeg_finish_decompress raises an error when rows are still unread, which would turn a
    // truncated picture into an exception; aborting does not.
    if (cinfo.output_scanline < cinfo.output_height)
        jpeg_abort_decompress(&cinfo);
    else
        jpeg_finish_decompress(&cinfo);
    return 1;
}

// Appends to out without clearing it, so bytes already there stay in front, and an exception
// midway can leave part of a JPEG behind.
int CDIB::WriteJpeg(std::string& out) const {
    if (!dc_) return 0;
    jpeg_error_mgr err;
    InstallErrorManager(err);
    CompressGuard guard;
    jpeg_compress_struct& cinfo = guard.cinfo;
    cinfo.err = &err;
    jpeg_create_compress(&cinfo);
    MemoryDestination dest{};
    dest.out = &out;
    dest.pub.init_destination = DestInit;
    dest.pub.empty_output_buffer = DestEmpty;
    dest.pub.term_destination = DestTerm;
    cinfo.dest = &dest.pub;
    cinfo.image_width = JDIMENSION(GetWidth());
    cinfo.image_height = JDIMENSION(GetHeight());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so that field has to be set first; the call must
    // also precede jpeg_start_compress.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> line(std::size_t(GetWidth()) * 3);
    JSAMPROW rows[1] = {line.data()};
    const platform::Palette& colours = Colours();
    for (int y = 0; y < GetHeight(); ++y) {
        const std::uint8_t* src = Row(y);
        for (int x = 0; x < GetWidth(); ++x) {
            // Each pixel is a palette index that expands to three bytes: pixel 2 fills line[6] to
            // line[8].
            const auto& e = colours[src[x]];
            line[3 * std::size_t(x)] = e.red;
            line[3 * std::size_t(x) + 1] = e.green;
            line[3 * std::size_t(x) + 2] = e.blue;
        }
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Ends in DestTerm, which appends the last partly filled buffer; without it the tail of the
    // file would be missing.
    jpeg_finish_compress(&cinfo);
    return 1;
}
