/*
 * Runs the dialog in which the player spends ability points, with one row per ability. Clicks go
 * from WindowProc through SpotAt to ClickRow, which changes the AbilitySpending account and not
 * the hero. A timer watches how long the player has been idle, first urging haste and then
 * finishing the dialog by itself. The OK button and the timeout both end in ApplyAbilityPoints,
 * the one place where the hero is written. The caller must set pointsToSpend_ before the dialog
 * opens, since OnInitDialog reads it.
 */
#include "play/items/ability_points_dlg.h"

#include <string>

#include "core/game_message_box.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/controls_common.h"
#include "platform/device_context.h"
#include "platform/message_ids.h"
#include "play/items/item_text.h"
#include "sound/sound_tables.h"

namespace {

constexpr int kMargin = 20;
constexpr int kTextShift = 10;
constexpr int kRowGap = 8;
constexpr int kDescriptionHeight = 32;
constexpr int kSoundAdd = 63;
constexpr int kSoundRefused = 64;
constexpr int kSoundHurry = 39;
constexpr int kMessageBoxYesNo = 4;
constexpr int kAnswerYes = 6;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kOrange = platform::Rgb(255, 204, 0);
constexpr platform::Colour kGrey = platform::Rgb(128, 128, 128);
constexpr platform::Colour kGreen = platform::Rgb(0, 255, 0);
constexpr unsigned kFlags = platform::kDtWordBreak | platform::kDtNoPrefix;
constexpr const char* kNames[kAbilities] = {"Strength", "Wisdom", "Stamina", "Agility", "Dexterity"};
constexpr const char* kDescriptions[kAbilities] = {
    "Strength makes your attacks stronger.", "Wisdom makes your spells stronger.",
    "Stamina helps you get hurt less.", "Agility helps you evade attack.", "Dexterity makes you miss less."};

constexpr platform::DialogItemTemplate kItems[] = {
    // Under the hint in the text column: the rows fill the right and the description strip the
    // bottom, so OK covers neither.
    {platform::ControlKind::kButton, kAbilityPointsOk, "OK", 25, 136, 50, 16,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_PUSHBUTTON},
};
const platform::DialogTemplate kTemplate{kAbilityPointsTemplate,
                                         "Ability Points",
                                         platform::WS_POPUP | platform::WS_CAPTION,
                                         0,
                                         0,
                                         250,
                                         175,
                                         kItems};

}  // namespace

const platform::DialogTemplate& AbilityPointsDialogTemplate() {
    return kTemplate;
}

CAbilityPointsDlg::CAbilityPointsDlg() : TrainingDialog(kTemplate, -1) {}

bool CAbilityPointsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    hurry_ = false;
    hover_ = -1;
    // The idle time counts from opening, so a player who never clicks is timed out too.
    lastClick_ = platform::clock::TickCount();
    LoadBorder();
    const Hero* me = LocalHero();
    // With no local hero or no room below the caps the dialog ends here, before a canvas or timer
    // exists.
    if (me == nullptr || !spending_.Open(*me, pointsToSpend_)) {
        EndDialog(platform::IDOK);
        return false;
    }
    // Open may have cut the offer down to the room available, so the member takes over the smaller
    // number.
    pointsToSpend_ = spending_.Left();
    const platform::Rect c = GetClientRect();
    const platform::Rect inner{c.left + kMargin, c.top + kMargin, c.right - kMargin, c.bottom - kMargin};
    // The text column takes the left third of the inner area and the hint its lower half. The rows
    // start to its right.
    text_ = {inner.left + kTextShift, inner.top + kTextShift, inner.left + inner.Width() / 3 + kTextShift,
             inner.bottom + kTextShift};
    hint_ = {text_.left, text_.top + text_.Height() / 2, text_.right, text_.bottom};
    description_ = {c.left, c.bottom - kDescriptionHeight, c.right, c.bottom};
    // Whole-number division leaves a few spare pixels below the last row: a height of 253 gives
    // five rows of 50 and 3 left over.
    const int rowHeight = inner.Height() / kAbilities;
    for (int i = 0; i < kAbilities; ++i)
        rows_[std::size_t(i)] = {text_.right + kRowGap, inner.top + i * rowHeight, inner.right,
                                 inner.top + (i + 1) * rowHeight};
    CreateCanvas();
    if (!timerOn_) timerOn_ = SetTimer(kAbilityTimerId, kAbilityTimerMs) != 0;
    return false;
}

// Gives the row under a client point, or -1 beside the rows. Callers use -1 to tell a miss from
// row 0.
int CAbilityPointsDlg::SpotAt(platform::Point p) const {
    for (int i = 0; i < kAbilities; ++i)
        if (rows_[std::size_t(i)].Contains(p)) return i;
    return -1;
}

void CAbilityPointsDlg::ClickRow(int row, bool remove) {
    hurry_ = false;
    // The idle time restarts before the click is judged, so a refused click also counts as
    // activity and withdraws the call to hurry.
    lastClick_ = platform::clock::TickCount();
    if (row < 0 || row >= kAbilities) return;
    const bool done = remove ? spending_.Remove(row) : spending_.Add(row);
    PlaySoundId(done ? kSoundAdd : kSoundRefused, 1, 0);
    pointsToSpend_ = spending_.Left();
    InvalidateRect(nullptr, false);
}

void CAbilityPointsDlg::OnTimerTick() {
    // Unsigned subtraction stays right when the tick counter wraps past its maximum.
    const std::uint32_t quiet = platform::clock::TickCount() - lastClick_;
    // The flag makes the sound play once per idle spell; ClickRow clears it, so a later pause can
    // bring it back.
    if (quiet >= kHurryAfterMs && !hurry_) {
        hurry_ = true;
        PlaySoundId(kSoundHurry, 1, 0);
        InvalidateRect(nullptr, false);
    }
    // After more than 60 seconds without a click, the player's choices are kept and the rest is
    // spread at random.
    if (quiet > kApplyAfterMs) ApplyAbilityPoints();
}

void CAbilityPointsDlg::ApplyAbilityPoints() {
    // Apply also spreads the points still left, so reading Left afterwards gives just those that
    // found no place.
    if (Hero* me = LocalHero()) spending_.Apply(*me);
    pointsToSpend_ = spending_.Left();
    PlaySoundByName("CloseDialog.wav");
    // The timer stops before the dialog ends because a further tick past the limit would come here
    // again, and Apply adds the chosen points each time it runs. Clearing timerOn_ keeps
    // WM_DESTROY from stopping it a second time.
    if (timerOn_) KillTimer(kAbilityTimerId);
    timerOn_ = false;
    EndDialog(platform::IDOK);
}

void CAbilityPointsDlg::OnOkButton() {
    // The question appears only while points remain. Any answer but yes returns to the dialog with
    // the choices intact.
    if (spending_.Left() > 0 &&
        GameMessageBox(
            this,
            "You have not applied all your ability points.  Do you want to apply the rest randomly? \r\n",
            "Ability Points Not Used", kMessageBoxYesNo) != kAnswerYes)
        return;
    ApplyAbilityPoints();
}

void CAbilityPointsDlg::Paint() {
    if (!PaintBorder()) return;
    platform::DeviceContext& dc = *canvas_.Dc();
    std::string head = FormatText("You have %d ability points left to apply.", spending_.Left());
    if (hurry_) head += "  Please hurry!";
    DrawShadowText(dc, text_, head, kYellow, kFace, 130, 1, kFlags);
    // The starting value and the added points are drawn apart, so 40 with 3 added reads as 40 and
    // + 3 and not as 43.
    for (int i = 0; i < kAbilities; ++i) {
        const platform::Rect& r0 = rows_[std::size_t(i)];
        const platform::Rect r{r0.left + 6, r0.top + 2, r0.right - 6, r0.bottom - 2};
        const bool hot = hover_ == i;
        DrawShadowText(dc, r, FormatText("%s:", kNames[i]), hot ? kOrange : kWhite, kFace, hot ? 180 : 160, 1,
                       kFlags);
        DrawShadowText(dc, {r.right - 100, r.top, r.right, r.bottom}, FormatText("%d", spending_.ValueOf(i)),
                       kGrey, kFace, 160, 1, kFlags);
        DrawShadowText(dc, {r.right - 60, r.top, r.right, r.bottom}, FormatText("+ %d", spending_.Added(i)),
                       kGreen, kFace, 160, 1, kFlags);
    }
    DrawShadowText(dc, hint_,
                   spending_.Left() == 0 ? "All ability points have been applied.  Press OK to continue."
                                         : "Click on an ability to add points, right-click to remove points.",
                   kGrey, kFace, 100, 1, kFlags);
    // hover_ is -1 when no row is marked and must not be used as an index then.
    if (hover_ >= 0)
        DrawShadowText(dc, description_, kDescriptions[hover_], kWhite, "Arial", -100, 1,
                       kFlags | platform::kDtVCenter);
}

std::intptr_t CAbilityPointsDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
    using namespace platform;
    // Decoded for each message but meaningful only for mouse messages, where lParam carries a
    // position.
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    switch (message) {
        case WM_TIMER:
            if (wParam == kAbilityTimerId) {
                OnTimerTick();
                return 0;
            }
            break;
        case WM_DESTROY:
            // Covers a dialog destroyed without going through ApplyAbilityPoints; the message then
            // goes on to the base handling.
            if (timerOn_) KillTimer(kAbilityTimerId);
            timerOn_ = false;
            break;
        case WM_LBUTTONUP:
            ClickRow(SpotAt(p), false);
            return 0;
        case WM_RBUTTONUP:
            ClickRow(SpotAt(p), true);
            return 0;
        case WM_NCHITTEST:
            // Beside the rows even the frame drags this one; the skill training keeps its frame's hits.
            if (SpotAt(ScreenToClient(p)) < 0) return HTCAPTION;
            break;
        case WM_CLOSE:
            return 0;  // only OK or the timeout end it, so no point is lost
        case WM_COMMAND:
            if (LowWord(wParam) == kAbilityPointsOk) {
                OnOkButton();
                return 0;
            }
            break;
        default:
            break;
    }
    std::intptr_t result = 0;
    // Runs after the switch, so the messages answered above never reach the shared row handling.
    // What it does not take goes to the base dialog.
    if (HandleSpotMessage(message, wParam, lParam, result)) return result;
    return Dialog::WindowProc(message, wParam, lParam);
}
