/*
 * Places the amount prompt near the mouse and closes it on OK only with a number in range. The
 * caller sets maximum and amount before opening it, and amount holds the accepted number
 * afterwards.
 */
#include "core/amount_dialog.h"

#include <cstdlib>

#include "platform/input.h"
#include "platform/message_ids.h"
#include "resources/client_resources.h"
#include "sound/sound_services.h"

namespace {
constexpr int kAboveMouse = 60;
}

CAmountDlg::CAmountDlg(platform::Window* parent)
    : platform::Dialog(kAmountDialogId, parent, &ClientResources()) {}

bool CAmountDlg::OnInitDialog() {
    platform::Point mouse = platform::GetCursorPos();
    SetWindowPos(nullptr, mouse.x, mouse.y - kAboveMouse, 0, 0,
                 platform::SWP_NOSIZE | platform::SWP_NOZORDER);
    SetDlgItemInt(kIdcAmount, amount);
    return platform::Dialog::OnInitDialog();
}

void CAmountDlg::OnOK() {
    std::string text = GetDlgItemText(kIdcAmount);
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Text without digits reads as 0 and is accepted.
    if (value >= 0 && value <= maximum) {
        amount = std::int32_t(value);
        platform::Dialog::OnOK();
        return;
    }
    // With a maximum of 50, 70 becomes 50 and -3 becomes 0; the prompt stays open.
    amount = value < 0 ? 0 : maximum;
    PlaySoundByName("thud.wav");
    SetDlgItemInt(kIdcAmount, amount);
}

std::intptr_t CAmountDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Reported as the caption, the dialog's body can be dragged.
    if (message == platform::WM_NCHITTEST) {
        std::intptr_t hit = platform::Dialog::WindowProc(message, wParam, lParam);
        return hit == platform::HTCLIENT ? platform::HTCAPTION : hit;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}
