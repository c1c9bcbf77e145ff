/*
 * Recreates the off-screen picture only when its size differs from the client area, so repeated
 * paints reuse it.
 */
#include "image/back_buffer.h"

#include "image/game_palette.h"

platform::DeviceContext* FitBackBuffer(CDIB& back, const platform::Rect& client) {
    if (client.IsEmpty()) return nullptr;
    if (!back.IsLoaded() || back.GetWidth() != client.Width() || back.GetHeight() != client.Height())
        back.Create(client.Width(), client.Height(), 0, GamePalettePointer());
    return back.IsLoaded() ? back.Dc() : nullptr;
}
