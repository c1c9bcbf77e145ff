#pragma once
// Basic value types shared by every area of the platform: geometry, colours, window handles and
// the message record that travels through the queue.

#include <cstdint>

namespace platform {

// A Windows colour value, 0x00BBGGRR.
using Colour = std::uint32_t;
constexpr Colour Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16);
}
constexpr std::uint8_t RedOf(Colour c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t GreenOf(Colour c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(Colour c) { return std::uint8_t((c >> 16) & 0xFF); }

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive, as on Windows.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Windows are named by handles, never by pointers, so a message or a callback that outlives its
// window finds nothing instead of freed memory. 0 is no window.
using WindowHandle = std::uint32_t;
constexpr WindowHandle kNoWindow = 0;

// One queued window message. Numbers are the classic ones; user messages start at 0x400.
struct Message {
    WindowHandle window = kNoWindow;
    std::uint32_t id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::uint32_t time = 0;  // tick at posting
};

}  // namespace platform
