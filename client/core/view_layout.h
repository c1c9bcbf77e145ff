#pragma once
// Where the main view puts its parts for a client rectangle: the button bar, the decorative strips,
// the right column with the mini-map and the roster, and the splitter with its two rows.

#include "platform/types.h"

inline constexpr int kButtonBarHeight = 64;
inline constexpr int kRightColumnWidth = 256;
inline constexpr int kCentreStripWidth = 20;
inline constexpr int kLeftStripWidth = 19;
inline constexpr int kRightStripWidth = 20;
inline constexpr int kStripsFromWidth = 640;  // strips appear when the client is wider than this
inline constexpr int kMiniMapSide = 256;

struct ViewLayout {
    platform::Rect buttonBar;
    platform::Rect leftStrip, centreStrip, rightStrip;
    platform::Rect rightColumn, miniMap, listArea, sidePanel;
    platform::Rect splitter;  // empty when it has no width
    int topRowHeight = 0;     // ideal heights of the splitter's rows
    int bottomRowHeight = 0;
};

inline constexpr int kTopRowMinimum = 170;
inline constexpr int kBottomRowMinimum = 12;

ViewLayout ComputeViewLayout(const platform::Rect& client);
