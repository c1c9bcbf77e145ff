#pragma once
// What drawing text has cost so far: the pixels of every glyph picture rendered, in this process.
// Tests read it to bound the work hostile text makes.

#include <cstdint>

namespace platform {

std::int64_t RenderedGlyphPixels();

}  // namespace platform
