#pragma once
// The messages a dialog that paints itself and steps on a timer of its own answers alike.

#include <cstdint>
#include <optional>

#include "platform/message_ids.h"

// Its own timer steps it, a paint draws it, its close box closes it; any other message (another
// timer among them) is the dialog's own, and comes back empty.
template <class Dlg>
std::optional<std::intptr_t> AnswerTimedDialog(Dlg& dialog, std::uint32_t message, std::uintptr_t wParam,
                                               std::uintptr_t timerId, void (Dlg::*step)(),
                                               void (Dlg::*paint)(), void (Dlg::*close)()) {
    switch (message) {
        case platform::WM_TIMER:
            if (wParam != timerId) return std::nullopt;
            (dialog.*step)();
            return 0;
        case platform::WM_PAINT:
            (dialog.*paint)();
            return 0;
        case platform::WM_CLOSE:
            (dialog.*close)();
            return 0;
        default:
            return std::nullopt;
    }
}
