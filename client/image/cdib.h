#pragma once
// client/image holds the image class and the game palette.
//
// The image class behind all art: an 8-bit, 256-colour picture with its own memory device context.
// Loads BMP (any depth, RLE) and JPEG, saves BMP, RLE8 BMP and JPEG, copies and draws sprites.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/device_context.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "platform/types.h"

// Raised by the JPEG coder's error exit; CDIB::Load and CDIB::Save catch it and report 0.
class CDIBException : public std::exception {
public:
    const char* what() const noexcept override { return "CDIBException"; }
};

inline constexpr int kDibFormatBmp = 1;
inline constexpr int kDibFormatJpeg = 2;
inline constexpr int kDibFormatRle8 = 3;

// Largest width or height a picture file may declare.
inline constexpr int kMaxDibSide = 8192;
// Largest picture Create makes (enlarged maps are four times a map's size).
inline constexpr std::int64_t kMaxDibBytes = std::int64_t(1) << 29;

// Pixel budgets per use, checked from a file's header before anything is decoded: pictures come
// from peers (skins) and from downloaded worlds, and a few hundred bytes can claim 8192 x 8192.
inline constexpr std::int64_t kSkinPixelBudget = std::int64_t(1024) * 512;
inline constexpr std::int64_t kScenePixelBudget = std::int64_t(4096) * 1024;
// A map scrolls in its pane; worlds draw theirs at 640 x 480, and four times that in each side is
// more than any world needs.
inline constexpr std::int64_t kMapPixelBudget = std::int64_t(2048) * 2048;
// The enlarged map, made from a map at four times its size or read from a world's file: a larger
// map goes without one.
inline constexpr std::int64_t kBigMapPixelBudget = std::int64_t(4096) * 4096;
// Any other picture (art, strips, item and title pictures) may be as large as a map.
inline constexpr std::int64_t kDefaultPixelBudget = kMapPixelBudget;
// Nothing a file may declare is larger.
inline constexpr std::int64_t kLargestPixelBudget = std::int64_t(kMaxDibSide) * kMaxDibSide;

class CDIB {
public:
    CDIB();
    virtual ~CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    void Free();
    // Width or height below 1 (or more than kMaxDibBytes of pixels) gives 0 and an empty picture. A
    // null palette takes the display's system palette.
    int Create(int width, int height, int fillIndex, const platform::LogicalPalette* palette);
    int Fill(int index);
    // 1 when read, else 0 (missing file, refused or broken header, over the pixel budget, JPEG error).
    int Load(std::string_view path, const platform::LogicalPalette* palette);
    // As Load, from a picture file's bytes already in memory.
    int LoadFromBytes(std::string_view bytes, const platform::LogicalPalette* palette);
    // The most pixels a file read into this picture may declare (kDefaultPixelBudget until set);
    // kept for every later load.
    void SetPixelBudget(std::int64_t pixels) { pixelBudget_ = pixels; }
    std::int64_t PixelBudget() const { return pixelBudget_; }
    // format: kDibFormatBmp, kDibFormatJpeg or kDibFormatRle8; 1 or 0.
    int Save(std::string_view path, int format);

    bool IsLoaded() const { return dc_ != nullptr; }
    int GetWidth() const { return surface_.Width(); }
    int GetHeight() const { return surface_.Height(); }
    int Stride() const { return surface_.Pitch(); }
    // Rows counted from the top; stride bytes each, the bytes beyond the width included.
    std::uint8_t* Row(int y) { return surface_.Row(y); }
    const std::uint8_t* Row(int y) const { return surface_.Row(y); }
    std::uint8_t Pixel(int x, int y) const { return surface_.Row(y)[x]; }
    // The picture's one colour table (spare bytes 0).
    const platform::Palette& Colours() const { return surface_.Colours(); }
    // The used-colours field of the header as written to files (0 or 256).
    int UsedColours() const { return usedColours_; }
    platform::Surface& GetSurface() { return surface_; }
    const platform::Surface& GetSurface() const { return surface_; }
    // The memory device context with the picture selected; null when empty.
    platform::DeviceContext* Dc() { return dc_.get(); }

    virtual void MapToPalette(const platform::LogicalPalette& palette);
    // rect: source rectangle, null for the whole source; transparent: an index to skip, or -1.
    virtual void CopyFrom(const CDIB& source, int x, int y, const platform::Rect* rect, int transparent);
    virtual void DrawTransparent(platform::DeviceContext& dc, int x, int y, const platform::Rect* rect,
                                 int transparent, int fillIndex, const CDIB* background, int bx, int by);
    virtual void Draw(platform::DeviceContext& dc, const platform::Rect* dest, const platform::Rect* source);
    virtual void StretchDraw(CDIB& target, const platform::Rect* targetRect, const platform::Rect* source);
    // Returns the milliseconds spent; flag has no effect.
    virtual int DissolveTo(platform::DeviceContext& dc, int x, int y, const platform::Rect* rect,
                           int blockSize, int flag, int durationMs, const volatile int* stop);
    virtual void DrawText(std::string_view text, const platform::Rect* rect, unsigned format,
                          const platform::Font* font, platform::Colour colour);

    // Sprite modes: 0 plain, 1 silhouette in index 1, 2 index 16, 3 index 255, 4 rows dropped at
    // random, 5 index 39, 6 every other pixel.
    void DrawSprite(const CDIB& source, int x, int y, const platform::Rect* rect, int transparent, int mode,
                    int mirror);
    // Copies this picture into target with a row displacement effect (modes 0 to 5).
    void WaveEffect(CDIB& target, int mode, int percent);

    // The file coders: readers from an open file at its current position, writers append the
    // file's bytes to out. ReadJpeg and WriteJpeg throw CDIBException on coder errors.
    int ReadBmp(std::FILE* file, const platform::LogicalPalette* palette);
    int ReadJpeg(std::FILE* file, const platform::LogicalPalette* palette);
    int WriteBmp(std::string& out) const;
    int WriteRle8(std::string& out) const;
    int WriteJpeg(std::string& out) const;

private:
    int LoadFromFile(std::FILE* file, const platform::LogicalPalette* palette);
    void SetColours(const platform::Palette& colours);
    // False, with a log line, when a header's size is over the budget.
    bool WithinPixelBudget(std::int64_t width, std::int64_t height) const;

    platform::Surface surface_{0, 0, platform::Surface::Format::kIndexed8};
    std::unique_ptr<platform::MemoryDeviceContext> dc_;  // selects surface_
    int usedColours_ = 0;
    std::int64_t pixelBudget_ = kDefaultPixelBudget;
};

// The format of a file from its first bytes: kDibFormatBmp, kDibFormatJpeg or 0 (refused).
int DetectImageFormat(const std::uint8_t* head, std::size_t length, std::int64_t fileSize);

// RLE8 encoding of rows as a BMP stores them (bottom row first), end-of-bitmap marker and padding
// included. Exposed for tests.
std::string EncodeRle8(const CDIB& dib);
