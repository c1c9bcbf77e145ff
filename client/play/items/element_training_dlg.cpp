/*
 * Draws the eight element skills as a radar chart and passes clicks on its circles to the training
 * rules. Layout works out the ring, circles and text areas from the client size, and Paint, SpotAt
 * and WindowProc all rely on those rectangles. LoadHeroElements takes a snapshot of the counters,
 * while Paint reads the live ones from the hero, so the gap between the two octagons shows what
 * was trained since.
 */
#include "play/items/element_training_dlg.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/controls_common.h"
#include "platform/device_context.h"
#include "platform/message_ids.h"
#include "play/combat/progression.h"
#include "play/items/item_text.h"
#include "play/items/skill_training.h"
#include "play/items/spell_book.h"
#include "world/game_tables.h"

namespace {

constexpr int kRingShrink = 60;
constexpr int kRingDrop = 10;
constexpr int kCircleSide = 40;
constexpr int kLabelWiden = 60;
constexpr int kHintHeight = 40;
constexpr int kButtonRoom = 30;  // the Done and Cancel buttons below the hint
constexpr int kStartPoints = 20;
// Passed as the scale for the hovered element, whose result is then split into a whole part and
// three decimals.
constexpr int kThousandths = 10000;
constexpr double kRingTopAngle = 1.570795;
// The angles are in radians: element 0 sits at a quarter turn, straight up, and each next one an
// eighth of a turn further clockwise.
constexpr double kStep = 0.7853975;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr char kPositionKey[] = "ElementTraining";
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr unsigned kFlags = platform::kDtWordBreak | platform::kDtNoPrefix;

constexpr auto kItems = DoneCancelButtons(80, 130, 254);
const platform::DialogTemplate kTemplate = SkillTrainingTemplate(174, "Element Training", 255, 274, kItems);

}  // namespace

const platform::DialogTemplate& ElementTrainingDialogTemplate() {
    return kTemplate;
}

CElementTrainingDlg::CElementTrainingDlg()
    : SkillTrainingDialog(kTemplate, kPositionKey, ElementTrainingWindow()) {
    // Until LoadHeroElements runs, the first octagon stands at 20 points for each element.
    opened_.fill(kStartPoints);
}

CElementTrainingDlg::~CElementTrainingDlg() {
    // Destroyed here while the object is still of this class, so messages sent during destruction
    // still reach its own WindowProc.
    if (IsWindow()) DestroyWindow();
}

void CElementTrainingDlg::LoadHeroElements() {
    // Without a local hero the earlier values stay.
    if (const Hero* me = LocalHero())
        for (int e = 0; e < kElementCircles; ++e) opened_[std::size_t(e)] = me->elementPP[e];
}

void CElementTrainingDlg::Layout() {
    const platform::Rect c = GetClientRect();
    // A client width of 400 gives a side of 400 - 120 = 280; a window too narrow gives 0 rather
    // than a negative size.
    const int side = std::max(0, c.Width() - 2 * kRingShrink);
    ring_ = {c.left + kRingShrink, c.top + kRingShrink + kRingDrop, c.left + kRingShrink + side,
             c.top + kRingShrink + kRingDrop + side};
    // With a side of 280 the radii run 0, 14, 28 up to 126, just inside the ring's own radius of
    // 140.
    for (int i = 0; i < kRingRadii; ++i) radii_[std::size_t(i)] = i * side / 20;
    const int cx = (ring_.left + ring_.right) / 2, cy = (ring_.top + ring_.bottom) / 2;
    for (int e = 0; e < kElementCircles; ++e) {
        // The angle falls as e grows and y is subtracted because screen y points down. Element 2
        // comes to angle 0, so it lands to the right of the centre at half the side.
        const double a = kRingTopAngle - e * kStep;
        const int x = cx + int(std::trunc(std::cos(a) * side / 2)),
                  y = cy - int(std::trunc(std::sin(a) * side / 2));
        circles_[std::size_t(e)] = {x - kCircleSide / 2, y - kCircleSide / 2, x + kCircleSide / 2,
                                    y + kCircleSide / 2};
    }
    const platform::Rect inner{c.left + 30 + 5, c.top + 20 + 5, c.right - 30 + 5, c.bottom - 20 + 5};
    title_ = {inner.left, inner.top, inner.right, inner.top + 30};
    hint_ = {inner.left, inner.bottom - kHintHeight - kButtonRoom, inner.right, inner.bottom - kButtonRoom};
    CreateCanvas();
}

// The first circle that holds the point wins, and -1 means none.
int CElementTrainingDlg::SpotAt(platform::Point p) const {
    for (int e = 0; e < kElementCircles; ++e)
        if (circles_[std::size_t(e)].Contains(p)) return e;
    return -1;
}

platform::Point CElementTrainingDlg::Vertex(int element, int points) const {
    const int side = ring_.Width();
    // Half the ring's width is the scale, so the level can serve as a radius in pixels. The floor
    // of side / 30, 9 pixels for a side of 280, keeps an untrained element from collapsing into
    // the centre.
    const int r = std::max(SkillLevelFromPoints(points, side / 2), side / 30);
    const double a = kRingTopAngle - element * kStep;
    const int cx = (ring_.left + ring_.right) / 2, cy = (ring_.top + ring_.bottom) / 2;
    return {cx + int(std::trunc(std::cos(a) * r)), cy - int(std::trunc(std::sin(a) * r))};
}

void CElementTrainingDlg::Paint() {
    if (!PaintBorder()) return;
    platform::DeviceContext& dc = *canvas_.Dc();
    DrawTitle(dc, "Element Skills:");
    const Hero* me = LocalHero();
    if (me == nullptr) return;
    const int cx = (ring_.left + ring_.right) / 2, cy = (ring_.top + ring_.bottom) / 2;
    // The canvas's device context outlives this call, so the first pen and brush are kept and
    // selected again once the shapes are drawn.
    platform::Pen oldPen =
        dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, platform::Rgb(90, 70, 40)});
    platform::Brush oldBrush = dc.SelectBrush(platform::Brush::Solid(platform::Rgb(30, 20, 10)));
    dc.Ellipse(ring_);
    // With no fill, the inner circles and both octagons are bare outlines and do not cover the
    // disc.
    dc.SelectBrush(platform::Brush::Null());
    for (int r : radii_) dc.Ellipse({cx - r, cy - r, cx + r, cy + r});
    // Elements e and e + 4 face each other, so four lines join all eight circles.
    for (int e = 0; e < kElementCircles / 2; ++e) {
        const platform::Rect& a = circles_[std::size_t(e)];
        const platform::Rect& b = circles_[std::size_t(e + 4)];
        dc.MoveTo({(a.left + a.right) / 2, (a.top + a.bottom) / 2});
        dc.LineTo({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    }
    std::array<platform::Point, kElementCircles> before{}, now{};
    for (int e = 0; e < kElementCircles; ++e) {
        before[std::size_t(e)] = Vertex(e, opened_[std::size_t(e)]);
        now[std::size_t(e)] = Vertex(e, me->elementPP[e]);
    }
    // The grey octagon goes first and the thicker yellow one over it, so grey shows where a skill
    // has changed.
    dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, platform::Rgb(128, 128, 128)});
    dc.Polygon(before);
    dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 2, platform::Rgb(255, 255, 0)});
    dc.Polygon(now);
    for (int e = 0; e < kElementCircles; ++e) {
        const platform::Rect& r = circles_[std::size_t(e)];
        dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, platform::Rgb(0, 0, 0)});
        dc.SelectBrush(
            platform::Brush::Solid(hover_ == e ? platform::Rgb(200, 60, 60) : platform::Rgb(100, 30, 30)));
        dc.Ellipse(r);
        const std::string name = GetElementName(e);
        const int level = SkillLevelFromPoints(me->elementPP[e], kTrainingScale);
        DrawShadowText(dc, {r.left - kLabelWiden, r.top + 10, r.right + kLabelWiden, r.bottom + 10},
                       FormatText("%c-%d", name.empty() ? '?' : name[0], level), kWhite, kFace, -120, 1,
                       kFlags);
        if (hover_ == e) {
            // A result of 7345 is shown as 7.345; the zero padding keeps 7045 from reading as
            // 7.45.
            const int fine = SkillLevelFromPoints(me->elementPP[e], kThousandths);
            DrawShadowText(dc, {r.left - kLabelWiden, r.top + 28, r.right + kLabelWiden, r.bottom + 40},
                           FormatText("%s\r\n%d.%03d", name.c_str(), fine / 1000, fine % 1000), kWhite, kFace,
                           -140, 1, kFlags);
        }
    }
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    if (hover_ >= 0) {
        const ClassRecord* cls = ClassAt(ClassIndexOf(*me));
        // The limit comes from the hero's class, or is the general maximum when the class has no
        // record.
        const int max = cls ? cls->maxElementPP[hover_] : kSkillPointsMax;
        const std::string name = GetElementName(hover_);
        const std::string text =
            me->elementPP[hover_] < max
                ? FormatText("Click to improve element: %s.\r\n[ %d PP needed for next level ]", name.c_str(),
                             ElementPointsToNextLevel(hover_))
                : FormatText("You can train no more in element: %s.\r\n", name.c_str());
        DrawHint(dc, text);
    }
}

std::intptr_t CElementTrainingDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
    using namespace platform;
    // Decoded for every message but meaningful just for the mouse ones below. The signed halves
    // keep coordinates left of or above the client area negative.
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    switch (message) {
        case WM_SHOWWINDOW:
            if (wParam) LoadBorder();
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // Every circle under the point takes the click.
            for (int e = 0; e < kElementCircles; ++e)
                if (circles_[std::size_t(e)].Contains(p))
                    ClickElementTraining(this, e, message == WM_RBUTTONUP);
            // The canvas covers the window, so nothing needs erasing. The release is used up here
            // even when no circle was hit.
            InvalidateRect(nullptr, false);
            return 0;
        default:
            break;
    }
    return SkillTrainingDialog::WindowProc(message, wParam, lParam);
}
