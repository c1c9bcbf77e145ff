#include "play/items/hand_training_dlg.h"

#include <cstdio>
#include <string>

#include "core/window_positions.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/controls_common.h"
#include "platform/device_context.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "play/combat/progression.h"
#include "play/items/canvas_paint.h"
#include "play/items/skill_training.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/game_tables.h"

namespace {

constexpr int kSideMargin = 30;
constexpr int kTopMargin = 25;
constexpr int kBottomMargin = 50;
constexpr int kRowInsetX = 10;
constexpr int kRowInsetY = 2;
constexpr int kBarInset = 20;
constexpr int kBarTicks = 10;
constexpr int kHoverSound = 11;
constexpr int kThousandths = 10000;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr char kPositionKey[] = "HandTraining";
constexpr platform::Colour kOrange = 0x00CCFF;
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kBarBack = 0x004000;
constexpr platform::Colour kBarLeft = 0x000040;
constexpr platform::Colour kBarFill = 0x00FFFF;
constexpr platform::Colour kRed = platform::Rgb(255, 0, 0);
constexpr unsigned kFlags = platform::kDtWordBreak | platform::kDtNoPrefix;

constexpr platform::DialogItemTemplate kItems[] = {
    {platform::ControlKind::kButton, platform::IDOK, "Done", 60, 204, 46, 14,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_DEFPUSHBUTTON},
    {platform::ControlKind::kButton, platform::IDCANCEL, "Cancel", 112, 204, 46, 14,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_PUSHBUTTON},
};
const platform::DialogTemplate kTemplate{175,
                                         "Weapons Hand Training",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU,
                                         0,
                                         0,
                                         218,
                                         223,
                                         kItems};

std::string Fmt(const char* fmt, auto... args) {
    char text[200];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

}  // namespace

const platform::DialogTemplate& HandTrainingDialogTemplate() {
    return kTemplate;
}

CHandTrainingDlg::CHandTrainingDlg() : Dialog(kTemplate) {}

CHandTrainingDlg::~CHandTrainingDlg() {
    if (HandTrainingWindow() == this) HandTrainingWindow() = nullptr;
    if (IsWindow()) DestroyWindow();
}

bool CHandTrainingDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    HandTrainingWindow() = this;
    RestoreWindowPosition(*this, kPositionKey);
    background_.Load(ArtPath("shopSquareBorder256.bmp"), GamePalettePointer());
    Layout();
    return false;
}

void CHandTrainingDlg::Layout() {
    const platform::Rect c = GetClientRect();
    const platform::Rect area{c.left + kSideMargin, c.top + kTopMargin, c.right - kSideMargin,
                              c.bottom - kBottomMargin};
    const int h = area.Height();
    title_ = {area.left, area.top, area.right, area.top + h / 10};
    for (int i = 0; i < kHandTrainingRows; ++i) {
        const int top = title_.bottom + i * (h / 10);
        rows_[std::size_t(i)] = {area.left + kRowInsetX, top + kRowInsetY, area.right - kRowInsetX,
                                 top + h / 10 - kRowInsetY};
    }
    const int hintTop = title_.bottom + kHandTrainingRows * (h / 10);
    hint_ = {area.left, hintTop, area.right, hintTop + h / 10 + 8};
    canvas_.Create(std::max(1, c.Width()), std::max(1, c.Height()), 0, GamePalettePointer());
}

int CHandTrainingDlg::RowAt(platform::Point p) const {
    for (int i = 0; i < kHandTrainingRows; ++i)
        if (rows_[std::size_t(i)].Contains(p)) return i;
    return -1;
}

void CHandTrainingDlg::Paint() {
    if (!canvas_.IsLoaded()) return;
    canvas_.Fill(0);
    if (background_.IsLoaded()) {
        const platform::Rect all{0, 0, canvas_.GetWidth(), canvas_.GetHeight()};
        background_.StretchDraw(canvas_, &all, nullptr);
    }
    platform::DeviceContext& dc = *canvas_.Dc();
    DrawShadowText(dc, title_, "Hand Skills:", kOrange, kFace, -190, 1, kFlags);
    const Hero* me = LocalHero();
    if (me == nullptr) return;
    const ClassRecord* cls = ClassAt(ClassIndexOf(*me));
    const int own = cls ? cls->levelColumns[kColHandClass][0] - 1 : -1;
    for (int hand = 0; hand < kHandTrainingRows; ++hand) {
        const platform::Rect& r = rows_[std::size_t(hand)];
        const int points = me->handPP[hand];
        const int level = SkillLevelFromPoints(points, kThousandths);
        DrawShadowText(dc, r, Fmt("%s - level %d.%03d", GetHandName(hand), level / 1000, level % 1000),
                       hand == own ? kOrange : kWhite, kFace, 100, 1, kFlags | platform::kDtSingleLine);
        const platform::Rect bar{r.left + kBarInset, r.top + r.Height() * 2 / 3, r.right - kBarInset,
                                 r.bottom};
        if (bar.Width() > 0 && bar.Height() > 0) {
            dc.FillSolidRect(bar, kBarBack);
            dc.FillSolidRect({bar.left, bar.top, bar.left + bar.Width() / 2, bar.bottom}, kBarLeft);
            dc.FillSolidRect(
                {bar.left, bar.top, bar.left + SkillLevelFromPoints(points, bar.Width()), bar.bottom},
                kBarFill);
            for (int t = 1; t < kBarTicks; ++t) {
                const int x = bar.left + bar.Width() * t / kBarTicks;
                dc.FillSolidRect({x, bar.top, x + 1, bar.bottom}, platform::Rgb(0, 0, 0));
            }
        }
        if (hover_ == hand) {
            platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kRed});
            dc.MoveTo({r.left, r.top});
            dc.LineTo({r.right - 1, r.top});
            dc.LineTo({r.right - 1, r.bottom - 1});
            dc.LineTo({r.left, r.bottom - 1});
            dc.LineTo({r.left, r.top});
            dc.SelectPen(old);
        }
    }
    if (hover_ >= 0) {
        const int max = cls ? cls->maxHandPP[hover_] : kSkillPointsMax;
        const std::string text = me->handPP[hover_] < max
                                     ? Fmt("Click to improve use of %s.\r\n[ %d PP needed for next level ]",
                                           GetHandName(hover_), HandPointsToNextLevel(hover_))
                                     : Fmt("You can train no more in use of: %s.\r\n", GetHandName(hover_));
        DrawShadowText(dc, hint_, text, kOrange, kFace, -120, 1, kFlags);
    }
}

void CHandTrainingDlg::OnOK() {
    PlaySoundByName("CloseDialog.wav");
    ShowWindow(platform::SW_HIDE);
}

void CHandTrainingDlg::OnCancel() {
    ShowWindow(platform::SW_HIDE);
}

std::intptr_t CHandTrainingDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
    using namespace platform;
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    switch (message) {
        case WM_SIZE:
            Layout();
            break;
        case WM_ERASEBKGND:
        case WM_PAINT:
            return PaintCanvasMessage(*this, canvas_, message, [this] { Paint(); });
        case WM_MOUSEMOVE:
            if (RowAt(p) != hover_) {
                hover_ = RowAt(p);
                if (hover_ >= 0) PlaySoundId(kHoverSound, 1, 0);
                InvalidateRect(nullptr, false);
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (const int hand = RowAt(p); hand >= 0) {
                ClickHandTraining(this, hand, message == WM_RBUTTONUP);
                InvalidateRect(nullptr, false);
            }
            return 0;
        case WM_NCHITTEST:
            if (RowAt(ScreenToClient(p)) < 0) {
                const std::intptr_t hit = Dialog::WindowProc(message, wParam, lParam);
                return hit == HTCLIENT ? HTCAPTION : hit;
            }
            break;
        case WM_CLOSE:
            OnOK();
            return 0;
        case WM_DESTROY:
            SaveWindowPosition(*this, kPositionKey);
            if (HandTrainingWindow() == this) HandTrainingWindow() = nullptr;
            break;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
