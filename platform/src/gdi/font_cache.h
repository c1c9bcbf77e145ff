#pragma once
// Opened fonts by face, size, weight and slant: the game makes fonts on every paint, so opening
// stays out of the paint path.

#include <string_view>

#include "platform/gdi.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

struct OpenFont {
    TTF_Font* font = nullptr;  // null when no font file could be opened
    TextMetrics metrics;
    bool underline = false;
};

// Valid until the added fonts change or the cache is trimmed; use it at once.
const OpenFont& GetOpenFont(const Font& font);

// The font's metrics alone. Where nobody sees the windows (paints wait until the picture is read),
// a copy of the process measures them with the same code, so that laying dialogs out does not map
// the text engine and the display libraries it brings; they are opened here once something is
// drawn or a text measured. Valid as long as GetOpenFont's answer is.
const TextMetrics& GetFontMetrics(const Font& font);

// Width of UTF-8 text in pixels; 0 without a font.
int MeasureUtf8(const OpenFont& font, const char* utf8);

}  // namespace platform
