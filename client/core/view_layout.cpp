/*
 * Divides a client rectangle into the main view's parts by arithmetic alone, without touching a
 * window. The button bar comes off the bottom first, then the side strips if the client is wide
 * enough, then the right column and the centre strip, and the splitter gets what remains. Each
 * step relies on the edges left by the one before, so their order matters.
 */
#include "core/view_layout.h"

namespace {

// The map row keeps the panorama's 360:256 shape within what the chat row needs.
constexpr int kPanoramaWidth = 360;
constexpr int kPanoramaHeight = 256;
constexpr int kChatRowReserve = 90;
constexpr int kWideSplitter = 724;
constexpr int kWideChatRowReserve = 150;
constexpr int kTopRowFloorTest = 281;
constexpr int kTopRowFloor = 280;

}  // namespace

ViewLayout ComputeViewLayout(const platform::Rect& c) {
    ViewLayout v;
    v.buttonBar = {c.left, c.bottom - kButtonBarHeight, c.right, c.bottom};
    int bottom = c.bottom - kButtonBarHeight;
    bool wide = c.right - c.left > kStripsFromWidth;
    int right = c.right;
    if (wide) {
        v.rightStrip = {c.right - kRightStripWidth, c.top, c.right, bottom};
        right = c.right - kRightStripWidth;
    }
    v.rightColumn = {right - kRightColumnWidth, c.top, right, bottom};
    v.centreStrip = {right - kRightColumnWidth - kCentreStripWidth, c.top, right - kRightColumnWidth, bottom};
    int left = c.left - 1;
    if (wide) {
        v.leftStrip = {c.left, c.top, c.left + kLeftStripWidth, bottom};
        left = c.left + kLeftStripWidth;
    }
    int width = (right - kRightColumnWidth - kCentreStripWidth) - left;
    int height = bottom - c.top;
    if (width > 0) {
        // A 1024 by 768 client leaves 709 by 704 here, so h is 709 * 256 / 360 = 504 and the chat
        // row gets 200. At 1280 by 768 the width is 965 and h starts at 686, drops to 614, then to
        // 554 by the wide rule.
        int h = width * kPanoramaHeight / kPanoramaWidth;
        if (h >= height - kChatRowReserve) h = height - kChatRowReserve;
        if (width > kWideSplitter && h >= height - kWideChatRowReserve) h = height - kWideChatRowReserve;
        // The floor is applied last, so it wins over both chat row reserves.
        if (h < kTopRowFloorTest) h = kTopRowFloor;
        v.topRowHeight = h;
        v.bottomRowHeight = height - h;
        v.splitter = {left, c.top, left + width, c.top + height};
    }
    v.miniMap = {right - kMiniMapSide, c.top, right, c.top + kMiniMapSide};
    v.listArea = {right - kRightColumnWidth, v.miniMap.bottom, right, bottom};
    v.sidePanel = {right - kRightColumnWidth, c.top, right, v.listArea.bottom};
    return v;
}
