#pragma once
// The possession panels and dialogs draw into a canvas of the game palette and copy it whole to
// their window when it paints.

#include <cstdint>
#include <functional>

#include "image/cdib.h"

namespace platform {
class Window;
}

// Answers the window's paint with the canvas (the game palette selected); validates it either way.
void PaintCanvas(platform::Window& window, CDIB& canvas);
// A skinned dialog's answer to WM_ERASEBKGND (nothing to erase) and WM_PAINT (draw, then the canvas).
std::intptr_t PaintCanvasMessage(platform::Window& window, CDIB& canvas, std::uint32_t message,
                                 const std::function<void()>& draw);
// Clears the canvas and stretches the border skin over all of it when the skin loaded.
void FillWithBorder(CDIB& canvas, CDIB& border);
