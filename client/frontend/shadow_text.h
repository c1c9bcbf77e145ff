#pragma once
// Text with a black shadow, as nearly every pane draws its labels.

#include <string_view>

#include "platform/types.h"

namespace platform {
class DeviceContext;
}

// A shadow of -10 draws a one-pixel shadow and one line centred both ways.
inline constexpr int kShadowCentredLine = -10;

// Size in tenths of a point (negative: the same size, centred); shadow is the offset in pixels of
// the black copy drawn first, 0 for none.
void DrawShadowText(platform::DeviceContext& dc, const platform::Rect& rect, std::string_view text,
                    platform::Colour colour, std::string_view face, int size, int shadow, unsigned flags);

// The height DrawShadowText's text takes in rect's width, its shadow left out.
int ShadowTextHeight(platform::DeviceContext& dc, const platform::Rect& rect, std::string_view text,
                     std::string_view face, int size, unsigned flags);
