#pragma once
// Pixel surfaces: 8-bit with a 256-entry palette (the game's device-independent bitmaps, with direct
// pixel access) and 32-bit (the desktop). Rows run top-down; 32-bit pixels are 0x00RRGGBB.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace platform {

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
using Palette = std::array<PaletteEntry, 256>;

constexpr std::uint32_t ToPixel32(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}
constexpr std::uint32_t ColourToPixel32(Colour c) {
    return ToPixel32(RedOf(c), GreenOf(c), BlueOf(c));
}

// Pixel bytes that start as zeros without being written: a large picture takes fresh zero pages
// from the system, so one that is never drawn (a headless program's desktop) costs no memory.
class ZeroedBytes {
public:
    ZeroedBytes() = default;
    explicit ZeroedBytes(std::size_t size) { Allocate(size); }
    ZeroedBytes(const ZeroedBytes& other) {
        Allocate(other.size_);
        if (size_) std::memcpy(bytes_.get(), other.bytes_.get(), size_);
    }
    ZeroedBytes& operator=(const ZeroedBytes& other) {
        if (this != &other) *this = ZeroedBytes(other);
        return *this;
    }
    ZeroedBytes(ZeroedBytes&& other) noexcept
        : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}
    ZeroedBytes& operator=(ZeroedBytes&& other) noexcept {
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    void Allocate(std::size_t size) {
        bytes_.reset();
        size_ = 0;
        if (size == 0) return;
        bytes_.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
        if (!bytes_) throw std::bad_alloc();
        size_ = size;
    }
    std::unique_ptr<std::uint8_t, Free> bytes_;
    std::size_t size_ = 0;
};

class Surface {
public:
    enum class Format { kIndexed8, kRgb32 };

    Surface() = default;
    Surface(int width, int height, Format format) { Reset(width, height, format); }

    void Reset(int width, int height, Format format) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        format_ = format;
        // 8-bit rows are padded to 4 bytes like the bitmaps they stand for.
        pitch_ = format == Format::kIndexed8 ? (width_ + 3) & ~3 : width_ * 4;
        pixels_ = ZeroedBytes(std::size_t(pitch_) * height_);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Pitch() const { return pitch_; }  // bytes per row
    Format PixelFormat() const { return format_; }
    bool IsIndexed() const { return format_ == Format::kIndexed8; }
    Rect Bounds() const { return Rect{0, 0, width_, height_}; }

    std::uint8_t* Pixels() { return pixels_.data(); }
    const std::uint8_t* Pixels() const { return pixels_.data(); }
    std::uint8_t* Row(int y) { return pixels_.data() + std::size_t(y) * pitch_; }
    const std::uint8_t* Row(int y) const { return pixels_.data() + std::size_t(y) * pitch_; }
    std::uint32_t* Row32(int y) { return reinterpret_cast<std::uint32_t*>(Row(y)); }
    const std::uint32_t* Row32(int y) const { return reinterpret_cast<const std::uint32_t*>(Row(y)); }

    Palette& Colours() { return palette_; }
    const Palette& Colours() const { return palette_; }

private:
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    Format format_ = Format::kRgb32;
    ZeroedBytes pixels_;
    Palette palette_{};
};

}  // namespace platform
