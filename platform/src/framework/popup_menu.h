#pragma once
// The menu tracker shared by popup menus and the menu bar.

#include "platform/menu.h"

namespace platform {

struct MenuTrackResult {
    int command = 0;  // the chosen item's id, 0 for none
    int barMove = 0;  // -1 / +1: the user asked for the bar's previous / next title
    bool clickedOutside = false;
    Point outsidePoint;
};

MenuTrackResult TrackMenu(Menu& menu, std::uint32_t flags, Point desktop, Window* owner, bool fromBar,
                          bool selectFirst);

}  // namespace platform
