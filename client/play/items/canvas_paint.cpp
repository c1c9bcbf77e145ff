/*
 * Copies an off-screen canvas to its window in one step, so a panel can draw in several passes
 * without the half-done picture showing.
 */
#include "play/items/canvas_paint.h"

#include "image/game_palette.h"
#include "platform/device_context.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"

void PaintCanvas(platform::Window& window, CDIB& canvas) {
    // Made before the early return because its begin and end of painting validate the window;
    // otherwise Windows would keep sending WM_PAINT.
    platform::PaintDc dc(window);
    if (!canvas.IsLoaded() || canvas.Dc() == nullptr) return;
    dc.SelectPalette(GamePalette());
    dc.BitBlt(0, 0, canvas.GetWidth(), canvas.GetHeight(), canvas.Dc(), 0, 0);
}

void FillWithBorder(CDIB& canvas, CDIB& border) {
    if (!canvas.IsLoaded()) return;
    canvas.Fill(0);
    if (!border.IsLoaded()) return;
    const platform::Rect all{0, 0, canvas.GetWidth(), canvas.GetHeight()};
    border.StretchDraw(canvas, &all, nullptr);
}

std::intptr_t PaintCanvasMessage(platform::Window& window, CDIB& canvas, std::uint32_t message,
                                 const std::function<void()>& draw) {
    // A nonzero answer to an erase message tells Windows the background is done.
    if (message != platform::WM_PAINT) return 1;
    draw();
    PaintCanvas(window, canvas);
    return 0;
}

void DrawOutlineRect(platform::DeviceContext& dc, const platform::Rect& r, platform::Colour colour,
                     int width) {
    platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, width, colour});
    dc.MoveTo({r.left, r.top});
    // The right and bottom edges lie outside the rectangle: from 0 to 10, the lines run along 0
    // and 9.
    dc.LineTo({r.right - 1, r.top});
    dc.LineTo({r.right - 1, r.bottom - 1});
    dc.LineTo({r.left, r.bottom - 1});
    dc.LineTo({r.left, r.top});
    dc.SelectPen(old);
}
