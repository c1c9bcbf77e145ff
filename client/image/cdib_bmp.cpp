// BMP reading (1, 4, 8, 16, 24 and 32 bits, RLE8, RLE4 and bit fields) and writing (plain and
// RLE8). Every header field is checked against the file before it sizes anything.
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/cdib.h"

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kColourTableBytes = 1024;
constexpr int kMaskBytes = 12;
// Written files have a fixed layout with 14 + 40 + 1024 = 1078 bytes before the pixels, so the
// full 256-entry colour table must go out even when the header's used-colours field is 0.
constexpr std::uint32_t kWrittenDataOffset = kFileHeaderBytes + kInfoHeaderBytes + kColourTableBytes;
constexpr std::int32_t kRleResolution = 3780;  // pixels per metre, 96 per inch
constexpr int kMaxRleCount = 255;

enum : std::uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3 };

std::uint16_t U16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
void Put16(std::string& out, std::uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Turns a channel's bit mask into a shift and a width by finding the lowest set bit and counting
// the set bits that follow it: 0x07E0 gives shift 5 and bits 6.
struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit ChannelMask(std::uint32_t m) : mask(m) {
        // An empty mask has no bit for the search below to find. Leaving bits at 0 makes Extract
        // return 0 for that channel.
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (bits < 32 - shift && ((m >> (shift + bits)) & 1)) ++bits;
    }
    std::uint8_t Extract(std::uint32_t pixel) const {
        if (!bits) return 0;
        std::uint32_t v = (pixel & mask) >> shift;
        // Shifting a 32-bit value by 32 is undefined, so a full-width mask gets its maximum
        // directly.
        std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        // Wider channels keep their top eight bits; narrower ones are scaled with rounding so that
        // the largest value becomes 255. With 5 bits, 16 gives (16 * 255 + 15) / 31 = 132.
        if (bits > 8) return std::uint8_t(v >> (bits - 8));
        return std::uint8_t((v * 255 + max / 2) / max);
    }
};

struct BmpInfo {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = 0;
};

// Decodes RLE8 or RLE4 data into the picture's rows; data running past the picture is clipped and
// a stream that ends early leaves the rest at index 0.
void DecodeRle(const std::vector<std::uint8_t>& data, bool four, CDIB& dib) {
    const int w = dib.GetWidth();
    const int h = dib.GetHeight();
    int x = 0;
    int y = 0;  // counted from the bottom
    // x moves on even when the pixel is clipped, so an overlong row loses its excess instead of
    // wrapping into the next one.
    auto put = [&](std::uint8_t v) {
        if (x < w && y < h) dib.Row(h - 1 - y)[x] = v;
        ++x;
    };
    std::size_t i = 0;
    const std::size_t n = data.size();
    // Codes are read as byte pairs, so a lone last byte ends the decoding, as does moving above
    // the top row.
    while (i + 1 < n && y < h) {
        std::uint8_t count = data[i];
        std::uint8_t value = data[i + 1];
        i += 2;
        if (count) {
            // An RLE4 run alternates the nibbles of its value byte, high one first: count 5 with
            // 0x12 gives 1, 2, 1, 2, 1.
            for (int k = 0; k < count; ++k)
                put(four ? std::uint8_t(k & 1 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        // After a zero count the second byte is an escape: 0 ends the row, 1 ends the picture, 2
        // moves the position, and 3 or more is the length of a literal stretch.
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 1 >= n) break;
            // The move goes right and up. Skipped pixels keep the index 0 that ReadBmp had Create
            // fill in.
            x += data[i];
            y += data[i + 1];
            i += 2;
        } else {
            std::size_t bytes = four ? (value + 1) / 2 : value;
            for (int k = 0; k < value; ++k) {
                std::size_t at = i + (four ? std::size_t(k / 2) : std::size_t(k));
                if (at >= n) break;
                put(four ? std::uint8_t(k & 1 ? data[at] & 0x0F : data[at] >> 4) : data[at]);
            }
            // Literal data is padded to an even byte count: five RLE4 pixels take 3 bytes and
            // advance i by 4. This can carry i past n, which the loop condition catches.
            i += (bytes + 1) & ~std::size_t(1);
        }
    }
}

// Reads without bounds checks: the caller must supply fileStride * height bytes and a picture
// already created at the size in info. Depths up to 8 copy indices as they are, deeper ones are
// matched to the nearest colour in table.
void DecodeRows(const std::vector<std::uint8_t>& data, const BmpInfo& info, const std::uint32_t masks[3],
                const platform::Palette& table, CDIB& dib) {
    const int w = info.width;
    const int h = info.height;
    // File rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, which
    // round up to 16 bytes.
    const std::size_t fileStride = ((std::size_t(w) * info.bits + 31) / 32) * 4;
    ChannelMask red(masks[0]), green(masks[1]), blue(masks[2]);
    std::unique_ptr<platform::ColourMatcher> match;
    // The matcher exists for the depths above 8 alone; the 24-bit and masked cases below
    // dereference it.
    if (info.bits > 8) match = std::make_unique<platform::ColourMatcher>(table);
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* src = data.data() + fileStride * std::size_t(row);
        std::uint8_t* dst = dib.Row(info.topDown ? row : h - 1 - row);
        switch (info.bits) {
            case 1:
                // The leftmost pixel is in the byte's highest bit.
                for (int x = 0; x < w; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case 4:
                for (int x = 0; x < w; ++x) dst[x] = x & 1 ? src[x >> 1] & 0x0F : src[x >> 1] >> 4;
                break;
            case 8:
                std::memcpy(dst, src, std::size_t(w));
                break;
            case 24:
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* p = src + 3 * x;
                    // The file stores blue first, hence the reversed indices.
                    dst[x] = match->Nearest(platform::Rgb(p[2], p[1], p[0]));
                }
                break;
            default:  // 16 and 32 through masks
                for (int x = 0; x < w; ++x) {
                    std::uint32_t v = info.bits == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
                    dst[x] = match->Nearest(platform::Rgb(red.Extract(v), green.Extract(v), blue.Extract(v)));
                }
                break;
        }
    }
}

// DecodeRows relies on this check: its default case treats whatever is not 16 bits as 32, and
// ReadBmp takes the RLE type from the compression field without looking at the depth again.
bool ValidDepth(int bits, std::uint32_t compression) {
    switch (compression) {
        case kBiRgb:
            return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        case kBiRle8:
            return bits == 8;
        case kBiRle4:
            return bits == 4;
        case kBiBitFields:
            return bits == 16 || bits == 32;
        default:
            return false;
    }
}

// Writes the colour table as well as the header, so it must directly follow PutFileHeader and
// directly precede the pixel data for kWrittenDataOffset to be right. The height is written
// positive, which means bottom row first.
void PutInfoHeader(std::string& out, const CDIB& dib, std::uint32_t compression, std::uint32_t imageSize,
                   std::int32_t resolution) {
    Put32(out, kInfoHeaderBytes);
    Put32(out, std::uint32_t(dib.GetWidth()));
    Put32(out, std::uint32_t(dib.GetHeight()));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, compression);
    Put32(out, imageSize);
    Put32(out, std::uint32_t(resolution));
    Put32(out, std::uint32_t(resolution));
    Put32(out, std::uint32_t(dib.UsedColours()));
    Put32(out, 0);
    for (const auto& e : dib.Colours()) {
        out.push_back(char(e.blue));
        out.push_back(char(e.green));
        out.push_back(char(e.red));
        out.push_back(0);
    }
}

void PutFileHeader(std::string& out, std::uint32_t dataBytes) {
    out += "BM";
    Put32(out, kWrittenDataOffset + dataBytes);
    Put32(out, 0);
    Put32(out, kWrittenDataOffset);
}

// Pixels before the first pair of equal neighbours among the next n, or n.
int LiteralLength(const std::uint8_t* p, int n) {
    // Stops in front of an equal pair so that the encoder can start a run there: 5, 6, 7, 7 gives
    // 2.
    for (int j = 0; j + 1 < n; ++j)
        if (p[j] == p[j + 1]) return j;
    return n;
}

}  // namespace

// Checks the header, reads masks and colour table in file order, then loads the pixel data in one
// block and decodes it into a newly created picture.
int CDIB::ReadBmp(std::FILE* file, const platform::LogicalPalette* palette) {
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    // Sizes and offsets count from where the picture begins, which need not be the start of the
    // file.
    const std::int64_t available = std::int64_t(std::ftell(file)) - start;
    std::fseek(file, start, SEEK_SET);

    std::uint8_t fh[kFileHeaderBytes];
    std::uint8_t ih[kInfoHeaderBytes];
    if (std::fread(fh, 1, sizeof fh, file) != sizeof fh || fh[0] != 'B' || fh[1] != 'M') return 0;
    if (std::fread(ih, 1, sizeof ih, file) != sizeof ih) return 0;
    if (U32(ih) != kInfoHeaderBytes || U16(ih + 12) != 1) return 0;

    BmpInfo info;
    std::int32_t width = std::int32_t(U32(ih + 4));
    std::int32_t height = std::int32_t(U32(ih + 8));
    info.bits = U16(ih + 14);
    info.compression = U32(ih + 16);
    const std::uint32_t imageSize = U32(ih + 20);
    const std::uint32_t usedColours = U32(ih + 32);
    // INT32_MIN has no positive counterpart, so it must be refused before the height is negated
    // below.
    if (height == INT32_MIN || width < 1 || width > kMaxDibSide) return 0;
    info.topDown = height < 0;
    info.height = height < 0 ? -height : height;
    info.width = width;
    if (info.height < 1 || info.height > kMaxDibSide) return 0;
    if (!WithinPixelBudget(info.width, info.height)) return 0;
    if (!ValidDepth(info.bits, info.compression)) return 0;
    // DecodeRle places rows from the bottom up and has no top-down variant.
    if (info.topDown && (info.compression == kBiRle8 || info.compression == kBiRle4)) return 0;

    // Header failures above return with the current picture untouched by this function; from here
    // on a failure comes after it was released.
    Free();
    // Masks for files that bring none: five bits per channel at 16 bits, eight at 32.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (info.bits == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    // The three masks sit between the info header and the pixel data, so they must be read before
    // anything else moves the file position.
    if (info.compression == kBiBitFields) {
        std::uint8_t m[kMaskBytes];
        if (std::fread(m, 1, sizeof m, file) != sizeof m) return 0;
        for (int c = 0; c < 3; ++c) masks[c] = U32(m + 4 * c);
    }
    int colourCount = 0;
    if (info.bits <= 8) {
        colourCount = 1 << info.bits;
        // A count of 0, or one above what the depth allows, means the full table. That also keeps
        // the read below within the 1024-byte buffer.
        if (usedColours && usedColours < std::uint32_t(colourCount)) colourCount = int(usedColours);
    }
    platform::Palette table{};
    if (colourCount) {
        std::uint8_t colours[kColourTableBytes];
        std::size_t bytes = std::size_t(colourCount) * 4;
        if (std::fread(colours, 1, bytes, file) != bytes) return 0;
        for (int i = 0; i < colourCount; ++i)
            table[std::size_t(i)] = {colours[4 * i + 2], colours[4 * i + 1], colours[4 * i], 0};
    } else {
        // Deeper pictures bring no table that is used here; their pixels are matched to the
        // caller's palette or, without one, the system palette.
        table = palette && !palette->IsNull() ? palette->Entries() : platform::SystemPalette();
    }

    // The data's size comes from header fields that must agree with the file.
    const std::int64_t fileSizeField = U32(fh + 2);
    const std::int64_t dataOffset = U32(fh + 10);
    if (fileSizeField > available || dataOffset >= fileSizeField) return 0;
    std::int64_t dataBytes = fileSizeField - dataOffset;
    // The header's image size can shrink the data but not extend it past the file size already
    // checked.
    if (imageSize && imageSize < dataBytes) dataBytes = imageSize;
    const bool rle = info.compression == kBiRle8 || info.compression == kBiRle4;
    const std::int64_t rowBytes = ((std::int64_t(info.width) * info.bits + 31) / 32) * 4;
    // Uncompressed data has a known size, which DecodeRows depends on. A 5 x 2 picture at 24 bits
    // needs 2 * 16 = 32 bytes; less is refused and extra bytes are not read.
    if (!rle && rowBytes * info.height > dataBytes) return 0;
    if (!rle) dataBytes = rowBytes * info.height;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(dataBytes));
    if (std::fseek(file, long(start + dataOffset), SEEK_SET) != 0) return 0;
    if (std::fread(data.data(), 1, data.size(), file) != data.size()) return 0;

    const platform::LogicalPalette tablePalette = platform::LogicalPalette::FromPalette(table);
    if (!Create(info.width, info.height, 0, &tablePalette)) return 0;
    if (rle)
        DecodeRle(data, info.compression == kBiRle4, *this);
    else
        DecodeRows(data, info, masks, table, *this);
    return 1;
}

int CDIB::WriteBmp(std::string& out) const {
    if (!dc_) return 0;
    const std::uint32_t dataBytes = std::uint32_t(Stride()) * std::uint32_t(GetHeight());
    PutFileHeader(out, dataBytes);
    PutInfoHeader(out, *this, kBiRgb, dataBytes, 0);
    // Bottom row first, to match the positive height in the header.
    for (int y = GetHeight() - 1; y >= 0; --y)
        out.append(reinterpret_cast<const char*>(Row(y)), std::size_t(Stride()));
    return 1;
}

std::string EncodeRle8(const CDIB& dib) {
    std::string data;
    const int w = dib.GetWidth();
    // The worst case: every pixel its own pair, plus the end-of-row markers and the end marker.
    data.reserve(std::size_t(dib.GetHeight()) * (2 * std::size_t(w) + 2) + 2);
    for (int y = dib.GetHeight() - 1; y >= 0; --y) {
        const std::uint8_t* p = dib.Row(y);
        int x = 0;
        while (x < w) {
            // A run or literal length must fit in one byte, so longer stretches are split at 255.
            int n = std::min(w - x, kMaxRleCount);
            if (n >= 2 && p[x + 1] == p[x]) {
                int run = 1;
                while (run < n && p[x + run] == p[x]) ++run;
                data.push_back(char(run));
                data.push_back(char(p[x]));
                x += run;
                continue;
            }
            int literal = LiteralLength(p + x, n);
            // Lengths 1 and 2 after a zero byte would be read as end of picture and move, so such
            // short stretches go out as runs of one. A row 7 7 7 1 2 3 becomes 3 7, then 0 3 1 2 3
            // 0, then the row end 0 0.
            if (literal <= 2) {
                for (int k = 0; k < literal; ++k) {
                    data.push_back(1);
                    data.push_back(char(p[x + k]));
                }
            } else {
                data.push_back(0);
                data.push_back(char(literal));
                data.append(reinterpret_cast<const char*>(p + x), std::size_t(literal));
                if (literal & 1) data.push_back(0);
            }
            x += literal;
        }
        data.push_back(0);
        data.push_back(0);
    }
    data.push_back(0);
    data.push_back(1);
    while (data.size() % 4) data.push_back(0);
    return data;
}

int CDIB::WriteRle8(std::string& out) const {
    if (!dc_) return 0;
    // Encoding comes first because both headers contain the encoded size.
    const std::string data = EncodeRle8(*this);
    PutFileHeader(out, std::uint32_t(data.size()));
    PutInfoHeader(out, *this, kBiRle8, std::uint32_t(data.size()), kRleResolution);
    out += data;
    return 1;
}
