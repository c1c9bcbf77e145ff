// Static controls: text, frames and pictures.
#include "controls/control_paint.h"
#include "platform/controls_buttons.h"
#include "platform/window_dc.h"

namespace platform {

// Shows a label, frame, picture or parent-drawn item, and reports clicks to the parent if
// SS_NOTIFY is set. SetBitmap stores the picture and asks for a repaint; a null one only clears
// the flag that Paint tests before drawing. WindowProc offers messages to PaintMessage first and
// passes what it does not answer to Control.
void Static::SetBitmap(const Surface* picture) {
    hasPicture_ = picture != nullptr;
    if (picture) picture_ = *picture;
    Invalidate();
}

std::intptr_t Static::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (auto answer = PaintMessage(message, false)) return *answer;
    switch (message) {
        case WM_NCHITTEST:
            // Statics let clicks through to the dialog unless they report them.
            if (!(GetStyle() & SS_NOTIFY)) return HTTRANSPARENT;
            break;
        case WM_LBUTTONDOWN:
            if (GetStyle() & SS_NOTIFY) NotifyParent(STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (GetStyle() & SS_NOTIFY) NotifyParent(STN_DBLCLK);
            return 0;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void Static::Paint() {
    PaintDc dc(*this);
    Rect client = GetClientRect();
    // The kinds are values of one masked field, so they are compared whole; SS_SUNKEN and
    // SS_CENTERIMAGE are separate bits that combine with them.
    const std::uint32_t kind = GetStyle() & SS_TYPEMASK;
    // Comes before the colour query and background fill, leaving the whole area to the parent.
    if (kind == SS_OWNERDRAW) {
        DrawItemStruct dis;
        dis.ctlType = ODT_STATIC;
        dis.dc = &dc;
        dis.rcItem = client;
        controls::DrawItemByParent(*this, dis);
        return;
    }
    ControlColours colours =
        QueryColours(dc, WM_CTLCOLORSTATIC, SystemColour(kColorWindowText), SystemColour(kColorBtnFace));
    if (!colours.transparent) dc.FillSolidRect(client, colours.background);
    if (kind == SS_BLACKFRAME) {
        dc.FrameRect(client, Brush::Solid(SystemColour(kColorWindowFrame)));
        return;
    }
    if (kind == SS_ETCHEDFRAME) {
        Rect r = client;
        dc.DrawEdge(r, kEdgeEtched, kBfRect);
        return;
    }
    if (GetStyle() & SS_SUNKEN) {
        Rect r = client;
        dc.DrawEdge(r, kBdrSunkenOuter, kBfRect | kBfAdjust);
        // Pictures and text are then laid out inside the sunken edge.
        client = r;
    }
    if (kind == SS_BITMAP || kind == SS_ICON) {
        if (!hasPicture_) return;
        int x = 0, y = 0;
        if (GetStyle() & SS_CENTERIMAGE) {
            // A picture 40 wide in a client 100 wide starts at 30; one 140 wide starts at -20, so
            // its middle shows.
            x = (client.Width() - picture_.Width()) / 2;
            y = (client.Height() - picture_.Height()) / 2;
        }
        DeviceContext source(picture_);
        dc.BitBlt(client.left + x, client.top + y, picture_.Width(), picture_.Height(), &source, 0, 0);
        return;
    }
    dc.SelectFont(GetFont());
    dc.SetBkMode(BkMode::kTransparent);
    unsigned flags = kind == SS_CENTER ? kDtCenter : kind == SS_RIGHT ? kDtRight : kDtLeft;
    flags |= kind == SS_LEFTNOWORDWRAP ? kDtSingleLine : kDtWordBreak;
    if (GetStyle() & SS_NOPREFIX) flags |= kDtNoPrefix;
    // Vertical centring works only on a single line, so word breaking is given up.
    if (GetStyle() & SS_CENTERIMAGE) flags = (flags & ~kDtWordBreak) | kDtSingleLine | kDtVCenter;
    controls::DrawLabel(dc, GetWindowText(), client, flags, IsWindowEnabled(), colours.text);
}

}  // namespace platform
