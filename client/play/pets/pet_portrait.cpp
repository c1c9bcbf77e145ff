/*
 * Draws the parts of a pet's portrait, namely eyes, mouth, stomach, gut and need bars, into a
 * device context given by the caller. The shapes follow from the pet record and the rectangles
 * passed in. Drawing the belly also writes to ThePetWorld(): it stores the stomach's place and
 * fill height and moves the gut highlight along, so each draw advances that animation by one step.
 */
#include "play/pets/pet_portrait.h"

#include <algorithm>
#include <cmath>

#include "core/frame_services.h"
#include "platform/device_context.h"
#include "platform/gdi.h"
#include "play/pets/pet_pen.h"
#include "play/pets/pet_state.h"

namespace {

using platform::Brush;
using platform::Colour;
using platform::DeviceContext;
using platform::Pen;
using platform::PenStyle;
using platform::Point;
using platform::Rect;

constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kStomachWall = 0x8080FF;
constexpr Colour kEmptyGut = 0x808080;
constexpr int kGutCircle = 16;
constexpr int kGutHighlightCircle = 20;

// Selects a pen and brush and puts the old ones back at the end of the scope. The bare blocks in
// the drawing functions exist to end one set of tools before the next begins.
struct Tools {
    Tools(DeviceContext& dc, const Pen& pen, const Brush& brush)
        : dc(dc), oldPen(dc.SelectPen(pen)), oldBrush(dc.SelectBrush(brush)) {}
    ~Tools() {
        dc.SelectPen(oldPen);
        dc.SelectBrush(oldBrush);
    }
    DeviceContext& dc;
    Pen oldPen;
    Brush oldBrush;
};

Pen NoPen() {
    return Pen{PenStyle::kNull, 1, 0};
}

Pen Solid(Colour c, int width = 1) {
    return Pen{PenStyle::kSolid, width, c};
}

}  // namespace

// a and b are the heights of the lid's left and right ends in percent of the eye. Anger lowers the
// end nearer the nose and raises the outer one: at k = 30 the left eye gets b + 10 and a - 15, and
// the right eye the reverse.
void SlantedLids(const PetRecord& pet, int side, int& a, int& b) {
    if (pet.angry <= kSlantAngryAbove) return;
    const int k = int((std::int64_t(pet.angry) - kSlantAngryAbove) * 100 / kNeedMax);
    if (side == 0) {
        b += k / 3;
        a -= k / 2;
    } else {
        a += k / 3;
        b -= k / 2;
    }
}

void DrawPetEye(DeviceContext& dc, const Rect& eye, int side, const PetRecord& pet, Point look, const Rect& range,
                int a, int b) {
    const int w = eye.Width(), h = eye.Height();
    {
        Tools t(dc, NoPen(), Brush::Solid(kWhite));
        dc.Ellipse(eye);
    }
    int dx = 0, dy = 0;
    // The distance from the eye's centre is scaled by eye width over range width and halved. With
    // an eye 120 wide in a range of 600, a point 200 to the right shifts the pupil 20 pixels. An
    // empty range leaves it centred.
    if (range.Width() > 0) dx = int(std::int64_t(look.x - w / 2 - eye.left) * w / range.Width()) / 2;
    if (range.Height() > 0) dy = int(std::int64_t(look.y - h / 2 - eye.top) * h / range.Height()) / 2;
    const Rect pupil{eye.left + w / 3 + dx, eye.top + h / 3 + dy, eye.right - w / 3 + dx, eye.bottom - h / 3 + dy};
    {
        Tools t(dc, NoPen(), Brush::Solid(kBlack));
        dc.Ellipse(pupil);
    }
    SlantedLids(pet, side, a, b);
    Tools t(dc, NoPen(), Brush::Solid(kLidColour));
    // GDI draws the chord counter-clockwise, from the right end over the top to the left, so the
    // upper part is filled as the lid. The ends only set directions from the centre: at 0 they aim
    // at the top corners, which still leaves a narrow lid showing.
    dc.Chord(eye, {eye.right, eye.top + h * b / 100}, {eye.left, eye.top + h * a / 100});
}

void DrawTeethRow(DeviceContext& dc, const Rect& strip, Colour teeth, bool base) {
    dc.FillSolidRect(strip, teeth);
    Tools t(dc, Solid(kBlack), Brush::Null());
    for (int i = 0; i <= 4; ++i) {
        // Five lines bound four teeth. The right edge is not part of the strip, so the last line
        // is pulled in by one: a strip 40 wide gets lines at 0, 10, 20, 30 and 39.
        const int x = std::min(strip.left + strip.Width() * i / 4, strip.right - 1);
        dc.MoveTo({x, strip.top});
        dc.LineTo({x, strip.bottom});
    }
    if (!base) return;
    dc.MoveTo({strip.left, strip.bottom - 1});
    dc.LineTo({strip.right, strip.bottom - 1});
}

// The upper teeth stay at the top of the mouth while the lower row hangs on the bottom of the
// opening and so moves with the jaw. The outline goes last, over the teeth.
void DrawPetMouth(DeviceContext& dc, const Rect& mouth, const Rect& opening, int outlineWidth, Colour outline,
                  Colour teeth) {
    {
        Tools t(dc, NoPen(), Brush::Solid(kBlack));
        dc.Ellipse(opening);
    }
    const int w = mouth.Width();
    Rect upper{mouth.left + w / 4, mouth.top, mouth.left + w * 3 / 4, mouth.top + mouth.Height() / 4};
    DrawTeethRow(dc, upper, teeth, true);
    const int strip = upper.Height();
    DrawTeethRow(dc, {upper.left, opening.bottom - strip, upper.right, opening.bottom}, teeth, false);
    Tools t(dc, Solid(outline, outlineWidth), Brush::Null());
    dc.Ellipse(opening);
}

// Scales the largest nutrient to 255, so the colour shows the mixture and not the amount: 200,
// 100, 0 becomes 255, 127, 0. The 1 in the maximum avoids dividing by zero and makes an empty
// stomach black.
Colour GetStomachColor(const PetRecord& pet, int& total) {
    const std::int64_t r = pet.nutrients[0], g = pet.nutrients[1], b = pet.nutrients[2];
    const std::int64_t m = std::max<std::int64_t>({r, g, b, 1});
    total = int(std::clamp<std::int64_t>(r + g + b, INT32_MIN, INT32_MAX));
    return Colour((r * 255 / m) & 0xFF) + 256 * Colour((g * 255 / m) & 0xFF) + 65536 * Colour((b * 255 / m) & 0xFF);
}

void DrawStomach(DeviceContext& dc, const Rect& r, const PetRecord& pet) {
    {
        Tools t(dc, NoPen(), Brush::Solid(kStomachWall));
        dc.Ellipse(r);
    }
    const Rect inner{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    int total = 0;
    {
        Tools t(dc, NoPen(), Brush::Solid(GetStomachColor(pet, total)));
        dc.Ellipse(inner);
    }
    // The black part covers the empty share from the top down: a stomach at a quarter of kNeedMax
    // gives 75. An overfull one is held at 0.
    const std::int64_t empty = std::max<std::int64_t>(0, 100 - std::int64_t(pet.stomach) * 100 / kNeedMax);
    const int fill = inner.top + int(inner.Height() * empty / 100);
    ThePetWorld().stomachFillY = fill;
    Tools t(dc, NoPen(), Brush::Solid(kBlack));
    // Skipped when full, because a chord aimed at the top corners would still blacken the top.
    if (fill > inner.top) dc.Chord(inner, {inner.right, fill}, {inner.left, fill});
}

void DrawGut(DeviceContext& dc, const Rect& r, const PetRecord& pet) {
    int& highlight = ThePetWorld().gutHighlight;
    for (int i = 0; i < kGutEntries; ++i) {
        const int x = r.left + 12 + i * r.Width() / kGutEntries;
        // The step is 2π/64, so the 64 digestion entries make one full wave.
        const int y = r.top + r.Height() / 2 + int(std::sin(i * 0.0981746875 + 0.39269875) * r.Height() / 2);
        const int side = i == highlight ? kGutHighlightCircle : kGutCircle;
        const Colour fill = pet.digestion[i] != 0 ? Colour(pet.digestion[i]) : kEmptyGut;
        Tools t(dc, Solid(kBlack), Brush::Solid(fill));
        dc.Ellipse({x - side / 2, y - side / 2, x + side / 2, y + side / 2});
    }
    // The larger circle moves on one entry per draw and disappears after the last, until the value
    // is set back elsewhere.
    if (highlight < kGutEntries) ++highlight;
}

void DrawPetBelly(DeviceContext& dc, const Rect& r, const PetRecord& pet) {
    const Rect stomach{r.left, r.top + 8, r.left + r.Width() / 3, r.bottom - 24};
    ThePetWorld().stomach = stomach;
    DrawStomach(dc, stomach, pet);
    // The gut starts at the middle of the stomach's width and is drawn after it, so the first
    // circles lie on top.
    DrawGut(dc, {r.left + r.Width() / 6, r.top + 8, r.right, r.bottom - 8}, pet);
}

// Fades from green at the minimum through yellow to red at the maximum. Above the middle, green
// goes negative and the mask brings it back into range: for 75 in 0 to 100 it is -383 + 255 =
// -128, which masks to 128.
Colour NeedBarColour(std::int64_t value, std::int64_t minimum, std::int64_t maximum) {
    const std::int64_t range = maximum - minimum;
    if (range <= 0) return 0;
    std::int64_t red = 255, green = 255;
    if (value > (minimum + maximum) / 2)
        green = (minimum - value) * 511 / range + 255;
    else
        red = (value - minimum) * 511 / range;
    return Colour(red & 0xFF) + 256 * Colour(green & 0xFF);
}

void DrawNeedBar(DeviceContext& dc, const Rect& r, std::string_view label, std::int32_t value, std::int32_t minimum,
                 std::int32_t maximum, Colour text, Colour line) {
    const int third = r.Width() / 3;
    Rect labelRect{r.left, r.top, r.left + third, r.bottom};
    const platform::Font oldFont = dc.SelectFont(platform::CreatePointFont(ScaleFont(80), "Arial"));
    const Colour oldText = dc.SetTextColour(text);
    const platform::BkMode oldMode = dc.SetBkMode(platform::BkMode::kTransparent);
    dc.DrawText(label, labelRect,
                platform::kDtRight | platform::kDtSingleLine | platform::kDtVCenter | platform::kDtNoPrefix);
    dc.SetBkMode(oldMode);
    dc.SetTextColour(oldText);
    dc.SelectFont(oldFont);
    const int barLeft = r.left + third + 4;
    const int middle = r.top + r.Height() / 2;
    const std::int64_t range = std::int64_t(maximum) - minimum;
    // An empty range still shows its label, which is drawn by now, but no bar.
    if (range <= 0) return;
    const int x = barLeft + int(std::int64_t(r.right - barLeft) * value / range);
    dc.FillSolidRect({barLeft, r.top + 2, x - 1, middle - 1}, NeedBarColour(value, minimum, maximum));
    Tools t(dc, Solid(line), Brush::Null());
    dc.MoveTo({barLeft, middle});
    dc.LineTo({r.right, middle});
    dc.MoveTo({x, r.top + 2});
    dc.LineTo({x, middle + 2});
}
