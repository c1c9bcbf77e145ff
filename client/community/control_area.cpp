/*
 * Maps a control's screen rectangle into its dialog's client area, where an inset of 2 turns
 * 100x20 into 96x16.
 */
#include "community/control_area.h"

platform::Rect ControlArea(const platform::Window& dialog, int id, int inset) {
    const platform::Window* control = dialog.GetDlgItem(id);
    if (control == nullptr) return {};
    const platform::Rect r = dialog.ScreenToClient(control->GetWindowRect());
    return {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
}
