// PNG writing and reading over zlib.
#include "platform/png_file.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kMaxSide = 16384;
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
constexpr std::uint32_t kMaxChunk = 0x7FFFFFFF;
constexpr int kColourGrey = 0, kColourRgb = 2, kColourPalette = 3, kColourGreyAlpha = 4, kColourRgba = 6;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

std::uint32_t Get32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    Put32(out, std::uint32_t(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    Put32(out, std::uint32_t(crc));
}

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

int PaethPredictor(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Surface& surface) {
    int w = surface.Width(), h = surface.Height();
    if (w <= 0 || h <= 0) return {};
    bool indexed = surface.IsIndexed();
    std::size_t rowBytes = indexed ? std::size_t(w) : std::size_t(w) * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        if (indexed) {
            raw.insert(raw.end(), surface.Row(y), surface.Row(y) + w);
        } else {
            const std::uint32_t* row = surface.Row32(y);
            for (int x = 0; x < w; ++x) {
                raw.push_back(std::uint8_t(row[x] >> 16));
                raw.push_back(std::uint8_t(row[x] >> 8));
                raw.push_back(std::uint8_t(row[x]));
            }
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
    std::vector<std::uint8_t> header;
    Put32(header, std::uint32_t(w));
    Put32(header, std::uint32_t(h));
    header.push_back(8);
    header.push_back(indexed ? kColourPalette : kColourRgb);
    header.push_back(0);
    header.push_back(0);
    header.push_back(0);
    PutChunk(out, "IHDR", header);
    if (indexed) {
        std::vector<std::uint8_t> plte;
        for (const PaletteEntry& e : surface.Colours()) {
            plte.push_back(e.red);
            plte.push_back(e.green);
            plte.push_back(e.blue);
        }
        PutChunk(out, "PLTE", plte);
    }
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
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

bool DecodePng(const std::vector<std::uint8_t>& bytes, Surface& out, std::string* error) {
    if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
        return Fail(error, "not a PNG file");
    std::size_t pos = kSignature.size();
    int w = 0, h = 0, depth = 0, colourType = -1;
    bool seenHeader = false, seenEnd = false;
    Palette palette{};
    int paletteCount = 0;
    std::vector<std::uint8_t> packed;
    while (pos + 12 <= bytes.size()) {
        std::uint32_t length = Get32(&bytes[pos]);
        if (length > kMaxChunk || length > bytes.size() - pos - 12) return Fail(error, "chunk runs past the end");
        const std::uint8_t* type = &bytes[pos + 4];
        const std::uint8_t* data = type + 4;
        uLong crc = crc32(0L, type, uInt(length + 4));
        if (std::uint32_t(crc) != Get32(data + length)) return Fail(error, "chunk checksum mismatch");
        std::string name(reinterpret_cast<const char*>(type), 4);
        pos += 12 + length;
        if (!seenHeader && name != "IHDR") return Fail(error, "no header chunk first");
        if (name == "IHDR") {
            if (seenHeader || length != 13) return Fail(error, "bad header chunk");
            seenHeader = true;
            std::uint32_t uw = Get32(data), uh = Get32(data + 4);
            depth = data[8];
            colourType = data[9];
            if (uw == 0 || uh == 0 || uw > kMaxSide || uh > kMaxSide || std::uint64_t(uw) * uh > kMaxPixels)
                return Fail(error, "picture size out of range");
            w = int(uw);
            h = int(uh);
            if (data[10] != 0 || data[11] != 0) return Fail(error, "unknown compression or filter method");
            if (data[12] != 0) return Fail(error, "interlaced pictures are not supported");
            bool ok = false;
            switch (colourType) {
                case kColourGrey: ok = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
                case kColourPalette: ok = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
                case kColourRgb:
                case kColourGreyAlpha:
                case kColourRgba: ok = depth == 8 || depth == 16; break;
                default: break;
            }
            if (!ok) return Fail(error, "unsupported colour type or depth");
        } else if (name == "PLTE") {
            if (length % 3 != 0 || length / 3 > 256) return Fail(error, "bad palette chunk");
            paletteCount = int(length / 3);
            for (int i = 0; i < paletteCount; ++i)
                palette[std::size_t(i)] = PaletteEntry{data[i * 3], data[i * 3 + 1], data[i * 3 + 2], 0};
        } else if (name == "IDAT") {
            packed.insert(packed.end(), data, data + length);
        } else if (name == "IEND") {
            seenEnd = true;
            break;
        } else if (!(type[0] & 0x20)) {
            return Fail(error, "unknown critical chunk");
        }
    }
    if (!seenHeader || !seenEnd) return Fail(error, "picture is cut short");
    if (colourType == kColourPalette && paletteCount == 0) return Fail(error, "palette picture without palette");

    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    int channels = kChannels[colourType];
    std::size_t bitsPerPixel = std::size_t(channels) * std::size_t(depth);
    std::size_t rowBytes = (std::size_t(w) * bitsPerPixel + 7) / 8;
    std::size_t pixelBytes = std::max<std::size_t>(1, bitsPerPixel / 8);
    std::size_t expected = (rowBytes + 1) * std::size_t(h);

    std::vector<std::uint8_t> raw(expected);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return Fail(error, "inflate failed");
    zs.next_in = packed.data();
    zs.avail_in = uInt(packed.size());
    zs.next_out = raw.data();
    zs.avail_out = uInt(raw.size());
    int rc = Z_OK;
    while (rc == Z_OK && zs.avail_out > 0) rc = inflate(&zs, Z_NO_FLUSH);
    std::size_t produced = raw.size() - zs.avail_out;
    inflateEnd(&zs);
    if ((rc != Z_STREAM_END && rc != Z_OK) || produced != expected) return Fail(error, "pixel data is damaged or short");

    // Undo the row filters in place.
    std::vector<std::uint8_t> previous(rowBytes, 0);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = &raw[std::size_t(y) * (rowBytes + 1)];
        int filter = row[0];
        std::uint8_t* px = row + 1;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            int a = i >= pixelBytes ? px[i - pixelBytes] : 0;
            int b = previous[i];
            int c = i >= pixelBytes ? previous[i - pixelBytes] : 0;
            int add = 0;
            switch (filter) {
                case 0: break;
                case 1: add = a; break;
                case 2: add = b; break;
                case 3: add = (a + b) / 2; break;
                case 4: add = PaethPredictor(a, b, c); break;
                default: return Fail(error, "unknown row filter");
            }
            px[i] = std::uint8_t(px[i] + add);
        }
        std::memcpy(previous.data(), px, rowBytes);
    }

    auto sample = [&](const std::uint8_t* px, int index) -> int {
        // One channel value scaled to 8 bits.
        if (depth == 16) return px[index * 2];
        if (depth == 8) return px[index];
        std::size_t bit = std::size_t(index) * std::size_t(depth);
        int v = (px[bit / 8] >> (8 - depth - int(bit % 8))) & ((1 << depth) - 1);
        return colourType == kColourPalette ? v : v * 255 / ((1 << depth) - 1);
    };

    if (colourType == kColourPalette) {
        out.Reset(w, h, Surface::Format::kIndexed8);
        out.Colours() = palette;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* px = &raw[std::size_t(y) * (rowBytes + 1) + 1];
            for (int x = 0; x < w; ++x) out.Row(y)[x] = std::uint8_t(sample(px, x));
        }
        return true;
    }
    out.Reset(w, h, Surface::Format::kRgb32);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* px = &raw[std::size_t(y) * (rowBytes + 1) + 1];
        for (int x = 0; x < w; ++x) {
            int base = x * channels;
            std::uint8_t r, g, b;
            if (channels >= 3) {
                r = std::uint8_t(sample(px, base));
                g = std::uint8_t(sample(px, base + 1));
                b = std::uint8_t(sample(px, base + 2));
            } else {
                r = g = b = std::uint8_t(sample(px, base));
            }
            out.Row32(y)[x] = ToPixel32(r, g, b);
        }
    }
    return true;
}

bool ReadPng(const std::string& path, Surface& out, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail(error, "cannot open file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, out, error);
}

}  // namespace platform
