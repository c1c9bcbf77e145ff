#pragma once
// Breaking draw-text input into lines: paragraphs, '&' prefixes, word wrap and end ellipsis.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TextLine {
    std::string text;     // Windows-1252, prefixes removed
    int width = 0;
    int underlined = -1;  // byte of text under a prefix mark, or -1
};

using MeasureText = std::function<int(std::string_view)>;

std::vector<TextLine> LayoutText(std::string_view text, unsigned flags, int maxWidth, const MeasureText& measure);
// Shortens a line with "..." until it fits.
void FitWithEllipsis(TextLine& line, int maxWidth, const MeasureText& measure);

}  // namespace platform
