#pragma once
// A window drawn whole off screen first, so that it never flickers as its parts are drawn.

#include "image/cdib.h"
#include "platform/types.h"

// Keeps back the client area's size, in the game's palette, and returns its drawing context; null
// while the client area is empty or the picture cannot be made.
platform::DeviceContext* FitBackBuffer(CDIB& back, const platform::Rect& client);
