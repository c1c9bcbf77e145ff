/*
 * Estimates pi by counting random pairs that fall inside a quarter circle, whose share of its
 * square is pi / 4. Start clears the counters and sets a timer, and each tick has ThrowBatch add
 * 100 pairs, draw 100 dots and rewrite the text. Closing the window stops the timer and hides it,
 * ready for another Start.
 */
#include "minigames/make_pi_dlg.h"

#include <cstdio>

#include "core/main_frame.h"
#include "platform/controls_common.h"
#include "platform/game_random.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"

namespace {
using namespace platform;

constexpr int kWideDraws = 8;
constexpr double kRandomSpan = 32767.0;
constexpr double kCentre = 16383.5;
// The square of kCentre, so the drawn circle just touches the sides of the square.
constexpr double kRadiusSquared = 268419072.25;
constexpr double kUnitSquared = 4611686018427387904.0;  // 2^62
constexpr Colour kInside = Rgb(128, 0, 0);
constexpr Colour kOutside = Rgb(0, 128, 0);

const DialogItemTemplate kItems[] = {
    {ControlKind::kButton, IDOK, "OK", 0, 0, 1, 1, BS_DEFPUSHBUTTON},  // hidden
    {ControlKind::kButton, IDCANCEL, "Cancel", 0, 0, 1, 1, BS_PUSHBUTTON},
    {ControlKind::kStatic, kIdcPiFrame, "", 7, 7, 128, 128, WS_VISIBLE | SS_BLACKFRAME},
    {ControlKind::kStatic, kIdcPiText, "", 7, 140, 128, 32, WS_VISIBLE | SS_NOPREFIX},
};
const DialogTemplate kTemplate{
    kMakePiDialogId, "Let's Make Pi!", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 142, 178, kItems};

}  // namespace

const DialogTemplate& MakePiDialogTemplate() {
    return kTemplate;
}

// Each round moves the earlier bits up by 4 and mixes in a draw without its low 4 bits. The mask
// clears the top bit, which keeps the result within the 2^31 radius that ThrowBatch tests against.
std::uint32_t WidePiRandom() {
    std::uint32_t r = 0;
    for (int i = 0; i < kWideDraws; ++i) r = (r << 4) ^ (std::uint32_t(GameRand().Next()) >> 4);
    return r & 0x7FFFFFFFu;
}

CMakePiDlg::CMakePiDlg() : Dialog(kTemplate) {}

bool CMakePiDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    timerId_ = 0;
    return false;
}

void CMakePiDlg::Start() {
    // A game closed with its close box is only hidden: opening it again shows it again.
    if (!IsWindow() && !CreateModeless(MainFrame())) return;
    ShowWindow(SW_SHOW);
    inSquare_ = inCircle_ = 0;
    // A timer already running is kept, so calling Start again only restarts the count.
    if (timerId_ == 0) timerId_ = SetTimer(kPiTimer, kPiTimerMs);
}

void CMakePiDlg::ThrowBatch() {
    Window* frame = GetDlgItem(kIdcPiFrame);
    if (!frame) return;
    // Drawn on the frame itself, which covers its part of the window; nothing repaints them.
    Rect f = frame->GetClientRect();
    ClientDc dc(*frame);
    for (int i = 0; i < kPiPointsPerTick; ++i) {
        int x = GameRand().Next();
        int y = GameRand().Next();
        inSquare_ += 1;
        // Counted from u and v, while x and y only place the dot. A point takes 18 draws of the
        // generator: two for the dot and eight for each wide number.
        double u = WidePiRandom();
        double v = WidePiRandom();
        if (u * u + v * v <= kUnitSquared) inCircle_ += 1;
        double dx = x - kCentre, dy = y - kCentre;
        Point p{f.left + int(f.Width() * double(x) / kRandomSpan),
                f.top + int(f.Height() * double(y) / kRandomSpan)};
        dc.SetPixel(p, dx * dx + dy * dy <= kRadiusSquared ? kInside : kOutside);
    }
    // With 785 of 1000 pairs inside, the estimate is 785 * 4 / 1000 = 3.14.
    if (inSquare_ > 0) {
        char text[160];
        std::snprintf(text, sizeof text, "InSquare: %.0f\r\nInCircle: %.0f\r\nPi = %.20f", inSquare_,
                      inCircle_, inCircle_ * 4 / inSquare_);
        SetDlgItemText(kIdcPiText, text);
    }
}

std::intptr_t CMakePiDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kPiTimer) {
                ThrowBatch();
                return 0;
            }
            break;
        case WM_CLOSE:
            if (timerId_ != 0) KillTimer(kPiTimer);
            timerId_ = 0;
            ShowWindow(SW_HIDE);
            return 0;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
