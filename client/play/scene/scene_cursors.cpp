/*
 * Supplies the mouse cursor for a click mode. Modes 1 to 5 get a drawn shape, made at first use
 * and then kept; other values get the application's first cursor. MakeCursor asks Inked about each
 * pixel, adds the rim in a second pass and passes the clear index on as the transparent one.
 */
#include "play/scene/scene_cursors.h"

#include <array>
#include <cstdlib>

#include "core/app_state.h"
#include "platform/surface.h"

namespace {

constexpr int kCursorSide = 16;
constexpr int kActingModes = 5;
constexpr std::uint8_t kClear = 0;
constexpr std::uint8_t kInk = 1;
constexpr std::uint8_t kEdge = 2;

// One 16 x 16 glyph per mode, drawn as a distance test so no picture file is needed.
bool Inked(int mode, int x, int y) {
    const int cx = x - kCursorSide / 2, cy = y - kCursorSide / 2;
    switch (mode) {
        case 1:  // a blade from the hot spot
            // The diagonal is three pixels wide and starts at (0, 0); the second test adds a short
            // stroke across it, such as pixel (12, 6).
            return std::abs(x - y) <= 1 || (x + y >= 17 && x + y <= 19 && x > 8);
        case 2:  // a star
            return std::abs(cx) <= 1 || std::abs(cy) <= 1 || std::abs(std::abs(cx) - std::abs(cy)) <= 0;
        case 3:  // a flask
            return (cx * cx + (cy - 2) * (cy - 2) <= 25) || (std::abs(cx) <= 1 && cy < 0);
        case 4:  // a coin
            // Squared distances from 9 to 36 make a ring between radius 3 and 6.
            return cx * cx + cy * cy <= 36 && cx * cx + cy * cy >= 9;
        default:  // a gift box
            return std::abs(cx) <= 6 && cy >= -3 && cy <= 6;
    }
}

platform::Cursor MakeCursor(int mode) {
    platform::Surface s(kCursorSide, kCursorSide, platform::Surface::Format::kIndexed8);
    s.Colours()[kInk] = {255, 255, 0, 0};
    s.Colours()[kEdge] = {0, 0, 0, 0};
    for (int y = 0; y < kCursorSide; ++y)
        for (int x = 0; x < kCursorSide; ++x) s.Row(y)[x] = Inked(mode, x, y) ? kInk : kClear;
    // A dark rim keeps the shape visible on a bright sky.
    for (int y = 0; y < kCursorSide; ++y)
        for (int x = 0; x < kCursorSide; ++x) {
            if (s.Row(y)[x] != kClear) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Only ink counts as a neighbour. Rim pixels set earlier in this pass would
                    // otherwise spread the rim over the whole glyph.
                    if (nx >= 0 && ny >= 0 && nx < kCursorSide && ny < kCursorSide && s.Row(ny)[nx] == kInk)
                        near = true;
                }
            if (near) s.Row(y)[x] = kEdge;
        }
    // The blade points with its corner, the other shapes with their centre, where cx and cy are 0.
    const platform::Point hot = mode == 1 ? platform::Point{0, 0} : platform::Point{8, 8};
    return platform::CreateCursorFromIndexed(s, kClear, hot);
}

}  // namespace

platform::Cursor SceneCursor(int clickMode) {
    if (clickMode < 1 || clickMode > kActingModes) return App().cursors[0];
    static std::array<platform::Cursor, kActingModes + 1> made{};
    platform::Cursor& c = made[std::size_t(clickMode)];
    // Zero marks a cursor not made yet; entry 0 stays unused because the modes start at 1.
    if (c == 0) c = MakeCursor(clickMode);
    return c;
}
