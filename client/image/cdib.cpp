// The picture's life, file dispatch and palette mapping. Coders are in cdib_bmp.cpp and
// cdib_jpeg.cpp, drawing in cdib_draw.cpp.
#include "image/cdib.h"

#include <array>
#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kFormatProbeBytes = 100;
// A file shorter than this cannot hold a BMP file header, even if it starts with "BM".
constexpr std::int64_t kBmpFileHeaderBytes = 14;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Without a usable palette the system colours stand in. The entry flags are cleared so that only
// the colours carry over.
platform::Palette TableFrom(const platform::LogicalPalette* palette) {
    platform::Palette table = palette && !palette->IsNull() ? palette->Entries() : platform::SystemPalette();
    for (auto& e : table) e.flags = 0;
    return table;
}

}  // namespace

// "JFIF" is searched for at each offset of the probe, up to 96 in a full 100 bytes. A JPEG without
// that mark there is not recognised and gives 0.
int DetectImageFormat(const std::uint8_t* head, std::size_t length, std::int64_t fileSize) {
    if (length >= 2 && head[0] == 'B' && head[1] == 'M' && fileSize >= kBmpFileHeaderBytes)
        return kDibFormatBmp;
    std::size_t n = std::min(length, kFormatProbeBytes);
    for (std::size_t i = 0; i + 4 <= n; ++i)
        if (std::memcmp(head + i, "JFIF", 4) == 0) return kDibFormatJpeg;
    return 0;
}

CDIB::CDIB() = default;

CDIB::~CDIB() {
    Free();
}

void CDIB::Free() {
    // The context goes first because it has surface_ selected and must not outlive its pixels.
    dc_.reset();
    surface_.Reset(0, 0, platform::Surface::Format::kIndexed8);
    surface_.Colours() = {};
    usedColours_ = 0;
}

void CDIB::SetColours(const platform::Palette& colours) {
    surface_.Colours() = colours;
    for (auto& e : surface_.Colours()) e.flags = 0;
}

int CDIB::Create(int width, int height, int fillIndex, const platform::LogicalPalette* palette) {
    Free();
    // Rows are padded to a multiple of 4 bytes: 5 x 10 pixels count as 8 * 10 = 80. The 64-bit
    // arithmetic keeps huge sizes from wrapping below the limit.
    if (width < 1 || height < 1 || ((std::int64_t(width) + 3) & ~3) * height > kMaxDibBytes) return 0;
    surface_.Reset(width, height, platform::Surface::Format::kIndexed8);
    SetColours(TableFrom(palette));
    // A new surface starts as zeros: writing them again would touch every page of a large one.
    if ((fillIndex & 0xFF) != 0)
        std::memset(surface_.Pixels(), fillIndex & 0xFF, std::size_t(surface_.Pitch()) * height);
    dc_ = std::make_unique<platform::MemoryDeviceContext>();
    dc_->SelectSurface(&surface_);
    return 1;
}

// Only the low 8 bits of index count, so 256 fills with 0. The row padding is filled as well.
int CDIB::Fill(int index) {
    if (!IsLoaded()) return 0;
    std::memset(surface_.Pixels(), index & 0xFF, std::size_t(surface_.Pitch()) * surface_.Height());
    dc_->NoteDrawn(surface_.Bounds());
    return 1;
}

bool CDIB::WithinPixelBudget(std::int64_t width, std::int64_t height) const {
    if (width * height <= pixelBudget_) return true;
    PrintToLog("Picture refused: " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is more than the " + std::to_string(pixelBudget_) + " its use allows");
    return false;
}

// The old picture is dropped before the path is looked at, so a failed load leaves the object
// empty.
int CDIB::Load(std::string_view path, const platform::LogicalPalette* palette) {
    Free();
    if (path.empty()) return 0;
    FilePtr file(platform::fs::Open(path, "rb"));
    return file ? LoadFromFile(file.get(), palette) : 0;
}

int CDIB::LoadFromBytes(std::string_view bytes, const platform::LogicalPalette* palette) {
    Free();
    // A temporary file lets bytes in memory go through the same FILE-based readers as a file on
    // disk.
    FilePtr file(platform::fs::OpenTemporaryCopy(bytes));
    return file ? LoadFromFile(file.get(), palette) : 0;
}

int CDIB::LoadFromFile(std::FILE* file, const platform::LogicalPalette* palette) {
    std::uint8_t head[kFormatProbeBytes];
    // A short file gives fewer bytes, and only those read are probed.
    std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fseek(file, 0, SEEK_END);
    std::int64_t size = std::ftell(file);
    // The readers expect the file from its start, after the probe and the size check moved the
    // position.
    std::fseek(file, 0, SEEK_SET);
    int result = 0;
    try {
        switch (DetectImageFormat(head, got, size)) {
            case kDibFormatBmp:
                result = ReadBmp(file, palette);
                break;
            case kDibFormatJpeg:
                result = ReadJpeg(file, palette);
                break;
            default:
                break;
        }
    } catch (const CDIBException&) {
        // Pictures come from peers and downloads: a broken one is a failed load, not a crash.
        result = 0;
    }
    // A reader may stop halfway, so whatever it had built is cleared.
    if (!result) Free();
    return result;
}

int CDIB::Save(std::string_view path, int format) {
    if (!IsLoaded() || path.empty()) return 0;
    if (format != kDibFormatBmp && format != kDibFormatJpeg && format != kDibFormatRle8) return 0;
    // Coded into memory first and then moved into place, so a failure keeps the old file.
    std::string bytes;
    int result = 0;
    try {
        result = format == kDibFormatBmp    ? WriteBmp(bytes)
                 : format == kDibFormatRle8 ? WriteRle8(bytes)
                                            : WriteJpeg(bytes);
    } catch (const CDIBException&) {
        result = 0;
    }
    // The target is touched only after coding succeeded.
    if (result) result = platform::fs::WriteAllAtomic(path, bytes) ? 1 : 0;
    return result;
}

// Renumbers the pixels to the nearest colours of the given palette, then adopts that palette. If
// colour 12 is nearest to entry 40, each pixel 12 becomes 40.
void CDIB::MapToPalette(const platform::LogicalPalette& palette) {
    if (!IsLoaded() || palette.IsNull()) return;
    std::array<std::uint8_t, 256> map{};
    bool changed = false;
    // This refers to the live colour table, so the map must be complete before SetColours replaces
    // it.
    const platform::Palette& own = surface_.Colours();
    for (int i = 0; i < 256; ++i) {
        const auto& e = own[std::size_t(i)];
        int nearest = palette.NearestIndex(platform::Rgb(e.red, e.green, e.blue));
        // An index with no nearest colour keeps its number.
        map[std::size_t(i)] = std::uint8_t(nearest < 0 ? i : nearest);
        changed |= map[std::size_t(i)] != i;
    }
    // When each index maps to itself, the pass over the pixels is skipped.
    if (changed) {
        std::uint8_t* p = surface_.Pixels();
        std::size_t n = std::size_t(surface_.Pitch()) * surface_.Height();
        for (std::size_t i = 0; i < n; ++i) p[i] = map[p[i]];
    }
    // One colour table serves both the file header and the drawing, so they never disagree.
    SetColours(TableFrom(&palette));
    usedColours_ = 256;
}
