#pragma once
// The vertical scroll bar that lists draw inside their client area when their rows do not fit:
// arrows, track and thumb, and what a click or a drag on it asks for.

#include <algorithm>

#include "platform/controls_common.h"

namespace platform {

class ScrollStrip {
public:
    static constexpr int kMinThumb = 8;

    // The strip at the right of the client area.
    static Rect Area(const Rect& client) {
        return Rect{client.right - kScrollBarSize, client.top, client.right, client.bottom};
    }

    // first: the first visible row; visible: rows that fit; total: all rows.
    static Rect Thumb(const Rect& area, int first, int visible, int total) {
        const int track = std::max(0, area.Height() - 2 * kScrollBarSize);
        const int thumb = std::min(track, std::max(kMinThumb, total > 0 ? track * visible / total : track));
        const int range = std::max(1, total - visible);
        const int top = area.top + kScrollBarSize + (track - thumb) * std::clamp(first, 0, range) / range;
        return Rect{area.left, top, area.right, top + thumb};
    }

    static void Paint(DeviceContext& dc, const Rect& area, int first, int visible, int total) {
        dc.FillSolidRect(area, SystemColour(kColorScrollbar));
        const Rect up{area.left, area.top, area.right, area.top + kScrollBarSize};
        const Rect down{area.left, area.bottom - kScrollBarSize, area.right, area.bottom};
        const Colour ink = SystemColour(kColorBtnText);
        for (int arrow = 0; arrow < 2; ++arrow) {
            Rect inner = DrawButtonFace(dc, arrow == 0 ? up : down, false, false);
            const int cx = (inner.left + inner.right) / 2, cy = (inner.top + inner.bottom) / 2;
            for (int i = 0; i < 4; ++i) {
                const int y = arrow == 0 ? cy - 2 + i : cy + 1 - i;
                dc.FillSolidRect(Rect{cx - i, y, cx + i + 1, y + 1}, ink);
            }
        }
        DrawButtonFace(dc, Thumb(area, first, visible, total), false, false);
    }

    // The first row a click asks for; thumb is set (and first returned unchanged) when the
    // click took the thumb, so that a drag follows.
    static int Click(const Rect& area, Point p, int first, int visible, int total, bool& thumb) {
        thumb = false;
        const int last = std::max(0, total - visible);
        const Rect t = Thumb(area, first, visible, total);
        if (p.y < area.top + kScrollBarSize) return std::max(0, first - 1);
        if (p.y >= area.bottom - kScrollBarSize) return std::min(last, first + 1);
        if (p.y < t.top) return std::max(0, first - visible);
        if (p.y >= t.bottom) return std::min(last, first + visible);
        thumb = true;
        return first;
    }

    // A press on the strip moves first as Click says. When it takes the thumb, grab becomes the
    // pointer's offset in it, the owner captures the mouse so that Drag follows, and true returns.
    static bool Press(Window& owner, const Rect& area, Point p, int& first, int visible, int total,
                      int& grab) {
        bool thumb = false;
        first = Click(area, p, first, visible, total, thumb);
        if (thumb) {
            grab = p.y - Thumb(area, first, visible, total).top;
            owner.SetCapture();
        }
        return thumb;
    }

    // Ends a thumb drag, if one is going on (grab at or above 0).
    static void Release(int& grab) {
        if (grab < 0) return;
        grab = -1;
        Window::ReleaseCapture();
    }

    // The first row for a thumb whose top is at y.
    static int Drag(const Rect& area, int thumbTop, int visible, int total) {
        const Rect t = Thumb(area, 0, visible, total);
        const int travel = std::max(1, area.Height() - 2 * kScrollBarSize - t.Height());
        const int at = std::clamp(thumbTop - area.top - kScrollBarSize, 0, travel);
        return (at * std::max(0, total - visible) + travel / 2) / travel;
    }
};

}  // namespace platform
