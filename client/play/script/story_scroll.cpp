/*
 * Draws the story lines as a column of text that rises with the elapsed time. Each call walks the
 * section from its first line, applies command lines to the current face, size and colour, and
 * measures every text line to place the next one. No position is kept between calls, so the
 * picture follows from elapsedMs, the rectangle and the lines alone. The font, text colour and
 * background mode of the device context are put back at the end.
 */
#include "play/script/story_scroll.h"

#include <cstdio>
#include <string>

#include "platform/device_context.h"
#include "platform/gdi.h"
#include "play/play_services.h"
#include "world/quest_reader.h"

namespace {

constexpr int kColumnQuarters = 4;
constexpr int kColumnShare = 3;
constexpr int kMeasureHeight = 20000;
constexpr int kShadowOffset = 2;
constexpr int kLineGapDivisor = 16;
constexpr int kSizeDivisor = 200;
constexpr std::size_t kCommandMinLength = 4;  // ":" letter, blank, value

// Edges that only touch do not count as overlap.
bool Meets(const platform::Rect& a, const platform::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

int DrawStoryText(platform::DeviceContext& dc, const platform::Rect& rect, std::uint32_t elapsedMs) {
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0) return 0;
    // The column takes three quarters of the width: 800 pixels give a column of 600 and a left
    // edge of 100.
    const int column = w * kColumnShare / kColumnQuarters;
    const int left = (w - column) / 2;
    // The first line starts 2 pixels above the bottom and climbs one pixel every 35 ms: with a
    // height of 600, 7000 ms give 600 - 200 - 2 = 398.
    int top = h - int(elapsedMs / kStoryMsPerPixel) - 2;
    std::string face = kStoryDefaultFace;
    int size = h / 2;
    platform::Colour colour = platform::Rgb(0, 255, 0);
    const platform::BkMode oldMode = dc.SetBkMode(platform::BkMode::kTransparent);
    const platform::Font oldFont = dc.CurrentFont();
    const platform::Colour oldColour = dc.TextColour();
    const platform::Rect clip = dc.ClipBox();
    int drawn = 0;
    for (const char* raw : SectionLines(kSectionStory)) {
        std::string_view line(raw);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (!line.empty() && line[0] == ':') {
            // A shorter command has no value and is skipped, which also keeps line[1] and
            // substr(3) within the text. Commands take up no height in the column.
            if (line.size() < kCommandMinLength) continue;
            const char letter = char(line[1] | 0x20);
            const std::string value(line.substr(3));
            if (letter == 'c') {
                int r = 0, g = 0, b = 0;
                // Unless all three numbers can be read, the colour in force stays.
                if (std::sscanf(value.c_str(), "%d,%d,%d", &r, &g, &b) == 3)
                    colour = platform::Rgb(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
            } else if (letter == 'f') {
                face = value.size() <= 1 ? std::string(kStoryDefaultFace) : value;
            } else if (letter == 's') {
                const int n = std::atoi(value.c_str());
                // The number is in two-hundredths of the height: 20 at a height of 600 gives 60,
                // and 100 equals the default of half the height. Zero or text that is no number
                // returns to that default.
                size = n == 0 ? h / 2 : h * n / kSizeDivisor;
            }
            continue;
        }
        const bool centred = !line.empty() && line[0] == '|';
        if (centred) line.remove_prefix(1);
        dc.SelectFont(platform::CreatePointFont(size, face));
        const unsigned flags =
            platform::kDtWordBreak | platform::kDtNoPrefix | (centred ? platform::kDtCenter : 0u);
        platform::Rect measure{left, top, left + column, top + kMeasureHeight};
        dc.DrawText(line, measure, flags | platform::kDtCalcRect);
        const int height = measure.Height();
        // Only the height is taken from the measurement; the box keeps the full column width so
        // that centred lines are centred in the column.
        platform::Rect box{left, top, left + column, top + height};
        // An empty clip box is treated as no limit. Lines that fail the test are still measured,
        // because those after them depend on their height.
        if ((clip.IsEmpty() || Meets(box, clip)) && Meets(box, rect)) {
            // The black copy goes first, so the coloured one, 2 pixels up and to the left, lies on
            // top and the black shows as a shadow.
            dc.SetTextColour(platform::Rgb(0, 0, 0));
            dc.DrawText(line, box, flags);
            platform::Rect lifted{box.left - kShadowOffset, box.top - kShadowOffset,
                                  box.right - kShadowOffset, box.bottom - kShadowOffset};
            dc.SetTextColour(colour);
            dc.DrawText(line, lifted, flags);
            drawn = 1;
        }
        top += height + h / kLineGapDivisor;
    }
    dc.SelectFont(oldFont);
    dc.SetTextColour(oldColour);
    dc.SetBkMode(oldMode);
    return drawn;
}

int DrawSceneText(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                  std::uint32_t elapsedMs) {
    return DrawStoryText(dc, platform::Rect{left, top, right, bottom}, elapsedMs);
}
