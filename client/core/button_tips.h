#pragma once
// What each button of the bar does, in a line: the status line shows it while the pointer is on
// the button, the way a menu item's status text shows while the item is highlighted.

#include <cstdint>

// The line for a button that posts message, or null for a message no button posts.
const char* ButtonTip(std::uint32_t message);
