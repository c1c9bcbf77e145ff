#pragma once
// The possession panels and dialogs draw into a canvas of the game palette and copy it whole to
// their window when it paints.

#include <cstdint>
#include <functional>

#include "image/cdib.h"
#include "platform/types.h"

namespace platform {
class DeviceContext;
class Window;
}  // namespace platform

// Answers the window's paint with the canvas (the game palette selected); validates it either way.
void PaintCanvas(platform::Window& window, CDIB& canvas);
// A skinned dialog's answer to WM_ERASEBKGND (nothing to erase) and WM_PAINT (draw, then the canvas).
std::intptr_t PaintCanvasMessage(platform::Window& window, CDIB& canvas, std::uint32_t message,
                                 const std::function<void()>& draw);
// A rectangle's outline, inside its right and bottom edges.
void DrawOutlineRect(platform::DeviceContext& dc, const platform::Rect& rect, platform::Colour colour,
                     int width);
// Clears the canvas and stretches the border skin over all of it when the skin loaded.
void FillWithBorder(CDIB& canvas, CDIB& border);
