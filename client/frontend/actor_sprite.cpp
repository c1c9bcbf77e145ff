/*
 * Draws one pose of a figure from a sprite sheet, its shadow first so that the figure covers it.
 * The frame number picks the layout: below kStripFrameBase a grid cell over a drawn ellipse, from
 * there on a strip pose whose shadow is cut from the sheet. The top-left pixel gives the
 * transparent colour, and its right neighbour tells whether the sheet has a shadow. The map flag
 * suppresses the shadow in both layouts.
 */
#include "frontend/actor_sprite.h"

#include "image/cdib.h"
#include "platform/device_context.h"
#include "platform/gdi.h"
#include "world/game_tables.h"

namespace {

constexpr int kGridColumnMask = 3;
constexpr int kGridRowMask = 12;
constexpr int kGridRowShift = 2;
constexpr int kGridLiftMask = 2;
// The grid cell stands this far below the ground point so the feet meet the shadow.
constexpr int kGridFootOverlap = 4;
// The last pose of a strip has a guide line at its right edge too.
constexpr int kStripFrameWithRightGuide = 4;
// CDIB::DrawSprite mode 5: a flat dark silhouette.
constexpr int kSilhouetteMode = 5;

bool NoShadowsOnMap() {
    return GetCurrentMapFlags(kMapFlagNoShadows) != 0;
}

void DrawGroundShadow(CDIB& dst, int x, int y, int s, int shadowStyle) {
    platform::DeviceContext* dc = dst.Dc();
    if (!dc) return;
    const platform::Colour fill =
        shadowStyle == kShadowRed ? platform::Rgb(128, 0, 0) : platform::Rgb(0, 0, 0);
    platform::Pen oldPen =
        dc->SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, platform::Rgb(0, 0, 0)});
    platform::Brush oldBrush = dc->SelectBrush(platform::Brush::Solid(fill));
    dc->Ellipse({x - s / 4, y - s / 8, x + s / 4, y + s / 8});
    // The device context belongs to the target image, so its former brush and pen go back in.
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}

}  // namespace

int SheetHasNoShadow(const CDIB& sheet) {
    // Answering early here also keeps Pixel(1, 0) inside the sheet.
    if (!sheet.IsLoaded() || sheet.GetWidth() < 2) return 1;
    return sheet.Pixel(1, 0) == sheet.Pixel(0, 0) ? 1 : 0;
}

int DrawActorSprite(CDIB& dst, int x, int y, const CDIB& sheet, int frame, int shadowStyle, int lift,
                    platform::Rect* out, int mode, int mirror) {
    if (!dst.IsLoaded() || !sheet.IsLoaded()) return 0;
    const int transparent = sheet.Pixel(0, 0);
    const int h = sheet.GetHeight();
    const int s = h / 3;
    const int n = sheet.GetWidth() / h;
    const bool noShadow = SheetHasNoShadow(sheet);

    if (frame < kStripFrameBase) {
        // Only bit 2 of the lift survives without a sheet shadow: 3 becomes 2, and 1 becomes 0.
        if (noShadow) lift &= kGridLiftMask;
        const int column = frame & kGridColumnMask;
        const int row = (frame & kGridRowMask) >> kGridRowShift;
        // Stays one pixel inside the cell: with s = 32, frame 6 is column 2, row 1 and gives {65,
        // 33, 95, 63}.
        const platform::Rect cell{column * s + 1, row * s + 1, column * s + s - 1, row * s + s - 1};
        if (!NoShadowsOnMap()) DrawGroundShadow(dst, x, y, s, shadowStyle);
        dst.DrawSprite(sheet, x - s / 2, y - lift - s + kGridFootOverlap, &cell, transparent, mode, 0);
        return 0;
    }

    const bool withShadow = !noShadow && shadowStyle != kShadowNone;
    if (!withShadow) lift = 0;
    int f = frame - kStripFrameBase;
    if (f >= n) f = 1;
    const int shadowHeight = h / 3 / 2;
    const int right = f == kStripFrameWithRightGuide ? f * h + h - 1 : f * h + h;
    // With a shadow the bottom sixth of the sheet is kept out of the figure: for h = 96 the figure
    // ends at 79 and the shadow starts at 81.
    platform::Rect figure{f * h + 1, 1, right, (withShadow ? h - shadowHeight : h) - 1};
    const platform::Rect shadow{f * h + 1, h - shadowHeight + 1, right, h - 1};
    const int x0 = x - h / 2;
    const int y1 = y - s / 4;
    platform::Rect area{x0, y1, x0 + h, y1 + s / 2};
    if (withShadow && !NoShadowsOnMap())
        dst.DrawSprite(sheet, x0, y1, &shadow, transparent,
                       shadowStyle == kShadowSilhouette ? kSilhouetteMode : 0, mirror);
    // For h = 96 and lift 0 this is y - 80. The shadow's y1 ignores lift, so a lifted figure
    // leaves its shadow on the ground.
    const int figureTop = y1 + s / 2 - h - lift + s / 4;
    dst.DrawSprite(sheet, x0, figureTop, &figure, transparent, mode, mirror);
    area.top = figureTop;
    if (out) *out = area;
    return 0;
}
