#pragma once
// The story scroll: the world's STORY lines rising slowly over the story screen, with ":C" colour,
// ":F" face and ":S" size commands and "|" centred lines.

#include <cstdint>
#include <string_view>

#include "platform/types.h"

namespace platform {
class DeviceContext;
}

inline constexpr char kStoryDefaultFace[] = "Tempus Sans ITC";
inline constexpr std::uint32_t kStoryMsPerPixel = 35;

// 1 when any story line was drawn inside the rectangle.
int DrawStoryText(platform::DeviceContext& dc, const platform::Rect& rect, std::uint32_t elapsedMs);
