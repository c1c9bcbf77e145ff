#pragma once
// A top-level window's system menu: the entries a program adds to it show when the caption is
// right-clicked, and choosing one sends the window WM_SYSCOMMAND with the entry's id.

#include <cstdint>

#include "platform/menu.h"
#include "platform/window.h"

namespace platform {

// A right button released over a window's frame or caption (wParam the hit code, lParam the
// desktop point).
inline constexpr std::uint32_t WM_NCRBUTTONUP = 0x00A5;

// The window's system menu, empty until entries are added; it lives as long as the window.
Menu& GetSystemMenu(Window& window);
// The system menu of a window that has one with entries, else null.
Menu* FindSystemMenu(WindowHandle window);

}  // namespace platform
