/*
 * Builds a small dialog from a template held in memory and keeps one line of statistics in it. A
 * click on Compress goes to the base dialog first, and then the line is rewritten from the byte
 * and ramp counters. Closing hides the window, so it and its counters last until the object is
 * destroyed.
 */
#include "chat/voice_control_dlg.h"

#include <cstdio>

namespace {
using platform::ControlKind;
using platform::DialogItemTemplate;
// The automatic style lets each box flip its own tick when clicked, so no code here sets it.
constexpr std::uint32_t kCheck = platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_AUTOCHECKBOX;

const DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, kIdcVoiceFrame, "", 7, 7, 248, 100,
     platform::WS_VISIBLE | platform::SS_BLACKFRAME},
    {ControlKind::kButton, kIdcVoiceTriangle, "Triangle", 14, 14, 60, 10, kCheck},
    {ControlKind::kButton, kIdcVoiceCompress, "Compress", 14, 28, 60, 10, kCheck},
    {ControlKind::kButton, kIdcVoiceSmooth, "Smooth", 14, 42, 60, 10, kCheck},
    {ControlKind::kStatic, kIdcVoiceStats, "", 14, 112, 240, 18,
     platform::WS_VISIBLE | platform::SS_NOPREFIX},
    {ControlKind::kButton, platform::IDOK, "OK", 0, 0, 1, 1, platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 0, 0, 1, 1, platform::BS_PUSHBUTTON},
};

const platform::DialogTemplate kTemplate{kVoiceControlDialogId,
                                         "Voice Control",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU,
                                         0,
                                         0,
                                         262,
                                         138,
                                         kItems};
constexpr int kPercent = 100;
}  // namespace

CVoiceControlDlg::CVoiceControlDlg() : platform::Dialog(kTemplate) {}

CVoiceControlDlg::~CVoiceControlDlg() {
    // A closed window is merely hidden and still exists, so it has to be destroyed here.
    if (IsWindow()) DestroyWindow();
}

std::string CVoiceControlDlg::StatsText() const {
    // The product is taken in 64 bits because bytesOut above 21474836 times 100 would overflow an
    // int. With 2000 bytes in and 500 out the result is 25; with nothing in, it is 0 and the
    // division is skipped.
    const int percent = bytesIn > 0 ? int(std::int64_t(bytesOut) * kPercent / bytesIn) : 0;
    char text[128];
    std::snprintf(text, sizeof text, "Compressed %d bytes into %d in %d ramps (%d%%)", bytesIn, bytesOut,
                  ramps, percent);
    return text;
}

void CVoiceControlDlg::OnCompress() {
    SetDlgItemText(kIdcVoiceStats, StatsText());
}

std::intptr_t CVoiceControlDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
    using namespace platform;
    if (message == WM_CLOSE) {
        // Returning without calling the base keeps its own close handling from running.
        ShowWindow(SW_HIDE);
        return 0;
    }
    if (message == WM_COMMAND && LowWord(wParam) == kIdcVoiceCompress && HighWord(wParam) == BN_CLICKED) {
        // The base's result is kept and returned, so the caller sees the click answered as usual.
        std::intptr_t r = Dialog::WindowProc(message, wParam, lParam);
        OnCompress();
        return r;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
