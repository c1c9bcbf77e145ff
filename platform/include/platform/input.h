#pragma once
// Input state and the pointer: asynchronous key state by virtual-key code, the cursor shapes
// (standard ones and cursors made from pixel data), the pointer position and warp, and the
// clipboard's text.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

// Bit 0x8000: the key is down now; bit 1: it was pressed since the last call.
std::int16_t GetAsyncKeyState(std::uint32_t virtualKey);
// The key's state as of the message being handled: 0x8000 when down, bit 0 toggled (Caps Lock).
std::int16_t GetKeyState(std::uint32_t virtualKey);

// Cursors are numbered handles; 0 is none.
using Cursor = std::uint32_t;
enum class StandardCursor {
    kArrow,
    kWait,
    kIBeam,
    kHand,
    kCross,
    kSizeAll,
    kSizeNS,
    kSizeWE,
    kSizeNWSE,
    kSizeNESW,
    kNo
};
Cursor LoadStandardCursor(StandardCursor which);
// A cursor from 32-bit pixels (0x00RRGGBB) with a transparent colour key and a hot spot; the
// surface is copied. Kept for the program's life.
Cursor CreateCursorFromPixels(const Surface& image, std::uint32_t transparentPixel, Point hotSpot);
// An 8-bit picture through its palette; transparentIndex marks clear pixels.
Cursor CreateCursorFromIndexed(const Surface& image, std::uint8_t transparentIndex, Point hotSpot);
// Shows the cursor now; returns the previous one. 0 hides the pointer.
Cursor SetCursor(Cursor cursor);
Cursor GetCursor();

// The pointer in desktop coordinates.
Point GetCursorPos();
// Moves the pointer (and sends the mouse move that follows).
void SetCursorPos(Point desktop);

// The clipboard's text in Windows-1252 (empty when none).
std::string GetClipboardText();
void SetClipboardText(std::string_view cp1252);

}  // namespace platform
