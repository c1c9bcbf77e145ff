/*
 * Finds a spot in an area where a window covers as little as possible of a rectangle to keep
 * visible. PlaceClearOf tries five positions, pulls each into the area and keeps the one with the
 * smallest overlap; MoveClearOf applies the result to a real window without changing its size.
 */
#include "core/clear_placement.h"

#include <algorithm>
#include <cstdint>

#include "platform/window.h"

namespace {

std::int64_t OverlapArea(const platform::Rect& a, const platform::Rect& b) {
    const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides are tested because two negative ones, from rectangles apart on both axes, would
    // multiply to a positive area.
    return w > 0 && h > 0 ? std::int64_t(w) * h : 0;
}

}  // namespace

platform::Rect PlaceClearOf(const platform::Rect& keep, platform::Size window, const platform::Rect& area) {
    const platform::Point candidates[] = {
        {keep.right, keep.top},
        {keep.left, keep.bottom},
        {area.right - window.cx, keep.top},
        {area.right - window.cx, area.bottom - window.cy},
        {area.left, area.bottom - window.cy},
    };
    platform::Rect best{};
    // Minus one marks that nothing is chosen yet, so the first candidate is taken whatever it
    // covers.
    std::int64_t bestOverlap = -1;
    for (platform::Point p : candidates) {
        // Inside the area where it fits, its top-left corner always on it.
        const int x = std::max(area.left, std::min(p.x, area.right - window.cx));
        const int y = std::max(area.top, std::min(p.y, area.bottom - window.cy));
        const platform::Rect r{x, y, x + window.cx, y + window.cy};
        const std::int64_t overlap = OverlapArea(r, keep);
        // Ties keep the earlier candidate, so the list order is the preference. With area 800×600,
        // keep 500×400 at the origin and a 400×200 window, the first spot is pulled left to x 400
        // and covers 100×200 = 20,000; the second, at (0, 400), covers 0 and wins.
        if (bestOverlap < 0 || overlap < bestOverlap) {
            best = r;
            bestOverlap = overlap;
        }
    }
    return best;
}

void MoveClearOf(platform::Window& window, const platform::Rect& keep, const platform::Rect& area) {
    const platform::Rect now = window.GetWindowRect();
    window.MoveWindow(PlaceClearOf(keep, {now.Width(), now.Height()}, area));
}
