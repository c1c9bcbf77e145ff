/*
 * Composes what was recorded about a player into one text and unrolls it in a timed dialog.
 * BuildBioText stamps the time, empties the text rectangle, stores the text from ComposeBioText
 * and starts the timer. Each timer step grows the rectangle in proportion to the time passed and
 * invalidates the area, and OnPaint draws the text into that rectangle. The timer stops once the
 * rectangle matches the target; closing hides the window and stops it early.
 */
#include "community/player_info_dlg.h"

#include <algorithm>
#include <cstdio>

#include "community/bio_file.h"
#include "community/community_resources.h"
#include "community/control_area.h"
#include "community/timed_dialog.h"
#include "frontend/shadow_text.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/window_dc.h"
#include "sound/sound_tables.h"

namespace {

constexpr int kHourSeconds = 3600;
constexpr int kMinuteSeconds = 60;
constexpr int kUnofficialModFlag = 2;
constexpr int kTextPointSize = 90;
constexpr platform::Colour kTextColour = platform::Rgb(255, 204, 0);
constexpr platform::Colour kBlack = platform::Rgb(0, 0, 0);

std::string Format(const char* format, auto... values) {
    char text[kPlayerInfoTextBytes];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

std::string ComposeBioText(std::uint32_t serial, std::string_view name) {
    std::string otherName;
    std::string page = FindBioPage(serial, name, &otherName);
    if (page.empty()) return "Nothing recorded in Vessa Diary for " + std::string(name);
    std::string characterName = otherName.empty() ? std::string(name) : "(also known as) " + otherName;
    // Returns a string by value. Those temporaries live until the whole Format call has ended,
    // which keeps the c_str pointers passed to it valid.
    auto v = [&](const char* key) { return ReadBioValue(page, key); };
    int seconds = ReadBioInt(page, "nSec");
    // A negative count is shown as no age at all. 3725 seconds print as 1:02, with the odd seconds
    // dropped.
    if (seconds < 0) seconds = 0;
    int mods = ReadBioInt(page, "mods");
    std::string born = FormatTimeOrDefault(std::uint32_t(ReadBioInt(page, "bSec")));
    // Every value is bounded; the whole is cut to the window's buffer.
    return Format(
        "BIO INFO\r\n------------\r\nName: %s\r\nAlias: %s\r\nEmail: %s\r\nLocation: %s\r\nHome Page: %s\r\n"
        "Personal Comment: %s\r\n\r\nCHARACTER INFO\r\n----------------------\r\nName: %s\r\nStats: Level %d "
        "%s "
        "(%s)\r\nBorn: %X %s\r\nAge: %d:%02d  Rating: %d\r\n# PKs: %d\r\n# Monster Kills: %d\r\n# Deaths: "
        "%d\r\n# Incarnations: %d\r\n# Mods: %d, %s\r\n",
        v("name").c_str(), v("alias").c_str(), v("email").c_str(), v("loc").c_str(), v("home").c_str(),
        v("guild").c_str(), characterName.c_str(), ReadBioInt(page, "hLev"),
        ReadBioValue(page, "levelName", "Unknown").c_str(),
        ReadBioValue(page, "className", "Unknown").c_str(), unsigned(ReadBioInt(page, "bV")), born.c_str(),
        seconds / kHourSeconds, (seconds % kHourSeconds) / kMinuteSeconds, ReadBioInt(page, "rating"),
        ReadBioInt(page, "nPK"), ReadBioInt(page, "nK"), ReadBioInt(page, "nD"), ReadBioInt(page, "nI"),
        ReadBioInt(page, "travel"),
        (mods & kUnofficialModFlag) ? "At least one mod was unofficial." : "All mods official versions.");
}

CPlayerInfoDlg::CPlayerInfoDlg() : platform::Dialog(kPlayerInfoDialogId, nullptr, &CommunityResources()) {}

void BuildBioText(CPlayerInfoDlg& dialog, std::uint32_t serial, std::string_view name) {
    // Resetting the tick and the rectangle together restarts the unrolling from nothing, even when
    // the dialog already shows another player.
    dialog.SetComposedTick(platform::clock::TickCount());
    dialog.TextRect() = {};
    PlaySoundByName("Service.wav");
    // The name is cut to 64 characters to leave room for the serial, and goes in with a length
    // because a string_view need not end in a zero byte.
    char title[128];
    std::snprintf(title, sizeof title, "%.*s [Vessa %d]", int(std::min<std::size_t>(name.size(), 64)),
                  name.data(), std::int32_t(serial));
    dialog.SetWindowText(title);
    dialog.SetText(ComposeBioText(serial, name));
    // A timer still running is kept, as its next step picks up the new tick by itself; a second
    // one is not started.
    if (dialog.Timer() == 0 && dialog.IsWindow())
        dialog.Timer() = dialog.SetTimer(kPlayerInfoTimerId, kPlayerInfoTimerMs);
}

platform::Rect CPlayerInfoDlg::TargetRect() const {
    return ControlArea(*this, kIdcPlayerInfoFrame, kPlayerInfoInset);
}

std::intptr_t CPlayerInfoDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (auto answer = AnswerTimedDialog(*this, message, wParam, kPlayerInfoTimerId, &CPlayerInfoDlg::OnTimer,
                                        &CPlayerInfoDlg::OnPaint, &CPlayerInfoDlg::OnClose))
        return *answer;
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

void CPlayerInfoDlg::OnTimer() {
    std::uint32_t elapsed = platform::clock::TickCount() - composedTick_;
    // Capped so the rectangle ends exactly on the target: a target 300 wide shows 150 at 500 ms,
    // and 300 at 1000 ms or any later step.
    if (elapsed > kPlayerInfoUnrollMs) elapsed = kPlayerInfoUnrollMs;
    platform::Rect target = TargetRect();
    // Tested before growing, so the step that reaches full size still repaints and the next one
    // stops the timer. Clearing timer_ lets BuildBioText start it again.
    if (textRect_ == target) {
        KillTimer(kPlayerInfoTimerId);
        timer_ = 0;
        return;
    }
    textRect_ = {target.left, target.top,
                 target.left + int(std::int64_t(target.Width()) * elapsed / kPlayerInfoUnrollMs),
                 target.top + int(std::int64_t(target.Height()) * elapsed / kPlayerInfoUnrollMs)};
    // No background erase is asked for, since OnPaint fills the frame with black itself.
    InvalidateRect(&target, false);
}

void CPlayerInfoDlg::OnPaint() {
    platform::PaintDc dc(*this);
    if (GetDlgItem(kIdcPlayerInfoFrame) == nullptr) return;
    dc.FillSolidRect(ControlArea(*this, kIdcPlayerInfoFrame), kBlack);
    DrawShadowText(dc, textRect_, text_, kTextColour, "Verdana", kTextPointSize, 0,
                   platform::kDtWordBreak | platform::kDtNoPrefix);
}

void CPlayerInfoDlg::OnClose() {
    ShowWindow(platform::SW_HIDE);
    if (timer_ != 0) KillTimer(kPlayerInfoTimerId);
    timer_ = 0;
}
