#pragma once
// The stock fixed font: every byte is one 8 by 16 cell, and bytes 128-255 (and the control bytes)
// are the characters of code page 437, as text screens of character terminals expect. Select
// OemFixedFont() into a device context and draw with TextOut or DrawText as with any font.

#include "platform/gdi.h"

namespace platform {

inline constexpr char kOemFixedFace[] = "OEM Fixed";
inline constexpr int kOemFixedCellWidth = 8;
inline constexpr int kOemFixedCellHeight = 16;

Font OemFixedFont();
bool IsOemFixedFont(const Font& font);

}  // namespace platform
