#pragma once
// The caret: one blinking block per program, owned by a window and placed in its client area. It
// is drawn inverted over the window's pixels when the desktop is composed, so painting never has
// to know about it. It blinks on the platform's tick (the null backend's virtual clock makes that
// exact); creating, moving or showing it starts it in its visible phase.

#include <cstdint>

#include "platform/types.h"

namespace platform {

class Window;

inline constexpr std::uint32_t kDefaultCaretBlinkMs = 530;

// Replaces any caret; the new one is hidden until ShowCaret.
bool CreateCaret(Window& owner, int width, int height);
// False when there is no caret, or owner is given and does not own it.
bool DestroyCaret(const Window* owner = nullptr);
// Hiding counts: a caret hidden twice needs two shows.
bool ShowCaret(const Window* owner = nullptr);
bool HideCaret(const Window* owner = nullptr);
// In the owner's client coordinates.
bool SetCaretPos(Point position);
Point GetCaretPos();
void SetCaretBlinkTime(std::uint32_t ms);
std::uint32_t GetCaretBlinkTime();
// Whether the caret is in its visible phase and shown, as the next composition draws it.
bool IsCaretDrawn();

}  // namespace platform
