/*
 * Draws labels as up to two passes of the same text: a black copy moved right and down, then the
 * coloured text over it. Drawing and measuring share one helper that turns the coded size and
 * shadow into a positive size and text flags, so a measured height follows the same wrapping rules
 * as the drawing. Both put the previous font back into the device context before they return.
 */
#include "frontend/shadow_text.h"

#include <string>

#include "core/frame_services.h"
#include "platform/device_context.h"
#include "platform/gdi.h"

namespace {

// The size and flags as DrawShadowText reads them; size becomes positive.
unsigned ShadowTextFlags(int& size, int& shadow, unsigned flags) {
    using namespace platform;
    if (size < 0) {
        size = -size;
        flags |= kDtCenter | kDtWordBreak;
    } else {
        flags |= kDtWordBreak;
    }
    // Size -120 with shadow -10 becomes size 120, shadow 1 and one line centred both ways.
    if (shadow == kShadowCentredLine) {
        flags |= kDtCenter | kDtVCenter | kDtSingleLine;
        shadow = 1;
    } else {
        flags |= kDtWordBreak;
    }
    return flags;
}

}  // namespace

void DrawShadowText(platform::DeviceContext& dc, const platform::Rect& rect, std::string_view text,
                    platform::Colour colour, std::string_view face, int size, int shadow, unsigned flags) {
    using namespace platform;
    Rect r = rect;
    flags = ShadowTextFlags(size, shadow, flags);
    Font old = dc.SelectFont(CreatePointFont(ScaleFont(size), std::string(face)));
    BkMode oldMode = dc.SetBkMode(BkMode::kTransparent);
    Colour oldColour = dc.TextColour();
    if (shadow != 0) {
        dc.SetTextColour(Rgb(0, 0, 0));
        Rect s{r.left + shadow, r.top + shadow, r.right + shadow, r.bottom + shadow};
        dc.DrawText(text, s, flags);
    }
    dc.SetTextColour(colour);
    dc.DrawText(text, r, flags);
    dc.SetTextColour(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectFont(old);
}

int ShadowTextHeight(platform::DeviceContext& dc, const platform::Rect& rect, std::string_view text,
                     std::string_view face, int size, unsigned flags) {
    using namespace platform;
    int shadow = 0;
    // kDtCalcRect makes DrawText resize r to fit the text without painting.
    flags = ShadowTextFlags(size, shadow, flags) | kDtCalcRect;
    Font old = dc.SelectFont(CreatePointFont(ScaleFont(size), std::string(face)));
    Rect r = rect;
    dc.DrawText(text, r, flags);
    dc.SelectFont(old);
    return r.Height();
}
