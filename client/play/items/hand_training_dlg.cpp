/*
 * Draws the hand training window and turns clicks on its rows into training or untraining. Layout
 * splits the client area into a title, eight rows and a hint; SpotAt maps a point back to a row
 * through those same rectangles, so drawing and clicking agree. Paint reads the local hero's
 * points afresh each time, which is why a click only has to invalidate the window to show its
 * result.
 */
#include "play/items/hand_training_dlg.h"

#include <string>

#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/controls_common.h"
#include "platform/device_context.h"
#include "platform/message_ids.h"
#include "play/combat/progression.h"
#include "play/items/canvas_paint.h"
#include "play/items/item_text.h"
#include "play/items/skill_training.h"
#include "world/game_tables.h"

namespace {

constexpr int kSideMargin = 30;
constexpr int kTopMargin = 25;
constexpr int kBottomMargin = 50;
constexpr int kRowInsetX = 10;
constexpr int kRowInsetY = 2;
constexpr int kBarInset = 20;
constexpr int kBarTicks = 10;
// At this scale one level is 1000 units, which lets Paint split the result into whole levels and
// three decimals.
constexpr int kThousandths = 10000;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr char kPositionKey[] = "HandTraining";
// The raw colour values hold red in the lowest byte: 0x00CCFF is red 255, green 204, blue 0.
constexpr platform::Colour kOrange = 0x00CCFF;
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kBarBack = 0x004000;
constexpr platform::Colour kBarLeft = 0x000040;
constexpr platform::Colour kBarFill = 0x00FFFF;
constexpr platform::Colour kRed = platform::Rgb(255, 0, 0);
constexpr unsigned kFlags = platform::kDtWordBreak | platform::kDtNoPrefix;

constexpr auto kItems = DoneCancelButtons(60, 112, 204);
const platform::DialogTemplate kTemplate =
    SkillTrainingTemplate(175, "Weapons Hand Training", 218, 223, kItems);

}  // namespace

const platform::DialogTemplate& HandTrainingDialogTemplate() {
    return kTemplate;
}

CHandTrainingDlg::CHandTrainingDlg() : SkillTrainingDialog(kTemplate, kPositionKey, HandTrainingWindow()) {}

CHandTrainingDlg::~CHandTrainingDlg() {
    // Done here rather than left to the base class, because virtual calls made while the window
    // goes away still reach this class's overrides.
    if (IsWindow()) DestroyWindow();
}

void CHandTrainingDlg::Layout() {
    const platform::Rect c = GetClientRect();
    const platform::Rect area{c.left + kSideMargin, c.top + kTopMargin, c.right - kSideMargin,
                              c.bottom - kBottomMargin};
    // The height is cut into tenths: one for the title, eight for the rows and one for the hint.
    // With a client height of 375 the area is 300 high and each tenth 30, so the title spans
    // 25..55, the rows 55..295 and the hint 295..333, its extra 8 pixels reaching into the bottom
    // margin.
    const int h = area.Height();
    title_ = {area.left, area.top, area.right, area.top + h / 10};
    for (int i = 0; i < kHandTrainingRows; ++i) {
        const int top = title_.bottom + i * (h / 10);
        rows_[std::size_t(i)] = {area.left + kRowInsetX, top + kRowInsetY, area.right - kRowInsetX,
                                 top + h / 10 - kRowInsetY};
    }
    const int hintTop = title_.bottom + kHandTrainingRows * (h / 10);
    hint_ = {area.left, hintTop, area.right, hintTop + h / 10 + 8};
    CreateCanvas();
}

// The insets leave strips of four pixels between rows that belong to no hand, so a point there
// gives -1.
int CHandTrainingDlg::SpotAt(platform::Point p) const {
    for (int i = 0; i < kHandTrainingRows; ++i)
        if (rows_[std::size_t(i)].Contains(p)) return i;
    return -1;
}

void CHandTrainingDlg::Paint() {
    if (!PaintBorder()) return;
    platform::DeviceContext& dc = *canvas_.Dc();
    DrawTitle(dc, "Hand Skills:");
    const Hero* me = LocalHero();
    if (me == nullptr) return;
    const ClassRecord* cls = ClassAt(ClassIndexOf(*me));
    // The class table counts hands from 1 and the rows from 0. Without a class record -1 matches
    // no row, so none is highlighted.
    const int own = cls ? cls->levelColumns[kColHandClass][0] - 1 : -1;
    for (int hand = 0; hand < kHandTrainingRows; ++hand) {
        const platform::Rect& r = rows_[std::size_t(hand)];
        const int points = me->handPP[hand];
        const int level = SkillLevelFromPoints(points, kThousandths);
        // The decimals are padded to three digits: 3040 reads as level 3.040, not 3.40.
        DrawShadowText(dc, r, FormatText("%s - level %d.%03d", GetHandName(hand), level / 1000, level % 1000),
                       hand == own ? kOrange : kWhite, kFace, 100, 1, kFlags | platform::kDtSingleLine);
        // The bar takes the lower third of the row: a row 26 high starts it 17 pixels down and
        // leaves it 9 high.
        const platform::Rect bar{r.left + kBarInset, r.top + r.Height() * 2 / 3, r.right - kBarInset,
                                 r.bottom};
        if (bar.Width() > 0 && bar.Height() > 0) {
            dc.FillSolidRect(bar, kBarBack);
            dc.FillSolidRect({bar.left, bar.top, bar.left + bar.Width() / 2, bar.bottom}, kBarLeft);
            // Passing the bar's width as the scale yields the fill directly in pixels. The order
            // matters: the fill covers both background halves, and the ticks come last so that
            // they stay visible on it.
            dc.FillSolidRect(
                {bar.left, bar.top, bar.left + SkillLevelFromPoints(points, bar.Width()), bar.bottom},
                kBarFill);
            for (int t = 1; t < kBarTicks; ++t) {
                const int x = bar.left + bar.Width() * t / kBarTicks;
                dc.FillSolidRect({x, bar.top, x + 1, bar.bottom}, platform::Rgb(0, 0, 0));
            }
        }
        if (hover_ == hand) DrawOutlineRect(dc, r, kRed, 1);
    }
    if (hover_ >= 0) {
        // The limit depends on the class; without a class record the general maximum applies.
        const int max = cls ? cls->maxHandPP[hover_] : kSkillPointsMax;
        const std::string text =
            me->handPP[hover_] < max
                ? FormatText("Click to improve use of %s.\r\n[ %d PP needed for next level ]",
                             GetHandName(hover_), HandPointsToNextLevel(hover_))
                : FormatText("You can train no more in use of: %s.\r\n", GetHandName(hover_));
        DrawHint(dc, text);
    }
}

std::intptr_t CHandTrainingDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
    using namespace platform;
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    switch (message) {
        // Training happens on release of the button, and the right button selects untraining. Both
        // messages end here even when no row was hit, so the base class doesn't see them.
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (const int hand = RowAt(p); hand >= 0) {
                ClickHandTraining(this, hand, message == WM_RBUTTONUP);
                InvalidateRect(nullptr, false);
            }
            return 0;
        default:
            break;
    }
    return SkillTrainingDialog::WindowProc(message, wParam, lParam);
}
