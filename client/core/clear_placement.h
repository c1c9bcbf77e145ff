#pragma once
// Where a tool window goes so that it hides as little as possible of what the player works on.

#include "platform/types.h"
#include "platform/window.h"

// The rectangle of a window of this size inside the area (the desktop below the menu bar) that
// overlaps the kept rectangle least: beside it on the right, below it, then the area's corners.
platform::Rect PlaceClearOf(const platform::Rect& keep, platform::Size window, const platform::Rect& area);

// Moves a window there, keeping its size.
void MoveClearOf(platform::Window& window, const platform::Rect& keep, const platform::Rect& area);
