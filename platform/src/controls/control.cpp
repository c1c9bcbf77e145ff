// The control base: font, focus on click, dialog codes, parent notifications and colours, and the
// drawing pieces of the classic look.
#include "platform/controls_common.h"
#include "platform/window_dc.h"

namespace platform {

// Shared behaviour for controls built on Window: a derived WindowProc offers a message to
// PaintMessage first, handles its own cases, and passes the rest to Control::WindowProc, which
// ends in Window::WindowProc. Reports to the parent go out through NotifyParent and SendNotify,
// and QueryColours lets the parent change the colours before painting. A parent may destroy the
// control while handling a notification, so NotifyParent's result must be checked before members
// are used again. The free functions at the end draw edges, faces and text for the classic look.
Control::Control() : font_(CreatePointFont(kDefaultControlPointSize, kDefaultControlFace)) {
    SetBackground(SystemColour(kColorBtnFace));
}

void Control::SetFont(const Font& font, bool redraw) {
    font_ = font;
    if (redraw && IsWindow()) Invalidate();
}

bool Control::Create(std::string_view text, std::uint32_t style, const Rect& rect, Window* parent, int id) {
    return CreateEx(0, text, style | WS_CHILD, rect, parent, id);
}

std::intptr_t Control::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_SETFONT:
            // wParam carries the address of a Font, not a handle, and a null one leaves the
            // current font in place.
            if (wParam) SetFont(*reinterpret_cast<const Font*>(wParam), lParam != 0);
            return 0;
        case WM_GETFONT:
            // The answer points at the member itself, so it is valid only while the control exists
            // and shows later SetFont changes.
            return reinterpret_cast<std::intptr_t>(&font_);
        case WM_GETDLGCODE:
            return std::intptr_t(DialogCode());
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (TakesFocus() && GetFocus() != this) SetFocus();
            break;
        case WM_ENABLE:
            Invalidate();
            break;
        case WM_SETTEXT: {
            auto r = Window::WindowProc(message, wParam, lParam);
            // The redraw must follow the base call, which handles the new text first.
            Invalidate();
            return r;
        }
        default:
            break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

// An empty result means the caller still has to handle the message. Focus changes return empty
// even after the redraw is requested, so derived classes can add their own notices.
std::optional<std::intptr_t> Control::PaintMessage(std::uint32_t message, bool focusMark) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Nonzero reports the background as dealt with; Paint fills it itself, which avoids a
            // separate erase before each paint.
            return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (focusMark) Invalidate();
            break;
        default:
            break;
    }
    return std::nullopt;
}

bool Control::NotifyParent(std::uint32_t code) {
    Window* parent = GetParent();
    if (!parent) return IsWindow();
    const WindowHandle self = Handle();
    parent->SendMessage(WM_COMMAND, MakeWParam(GetDlgCtrlID(), int(code)), std::intptr_t(self));
    // The handle was saved before the send because this object may be gone by now. The lookup
    // compares pointers without reading a member, and false tells the caller to return at once.
    return FromHandle(self) == this;
}

std::intptr_t Control::SendNotify(NotifyHeader& header, std::uint32_t code) {
    Window* parent = GetParent();
    header.from = Handle();
    header.idFrom = std::uintptr_t(GetDlgCtrlID());
    header.code = code;
    if (!parent) return 0;
    return parent->SendMessage(WM_NOTIFY, std::uintptr_t(GetDlgCtrlID()),
                               reinterpret_cast<std::intptr_t>(&header));
}

ControlColours Control::QueryColours(DeviceContext& dc, std::uint32_t message, Colour text,
                                     Colour background) {
    ControlColours colours{text, background, false, &dc};
    if (Window* parent = GetParent()) {
        // The parent edits a copy, so changes it makes while answering zero are dropped and the
        // defaults stand.
        ControlColours asked = colours;
        if (parent->SendMessage(message, reinterpret_cast<std::uintptr_t>(&asked), std::intptr_t(Handle())))
            colours = asked;
    }
    return colours;
}

Rect DrawSunkenField(DeviceContext& dc, const Rect& outer, Colour fill) {
    Rect r = outer;
    // The adjust flag shrinks r to the area within the edge, which is then filled and returned for
    // the caller's content.
    dc.DrawEdge(r, kEdgeSunken, kBfRect | kBfAdjust);
    dc.FillSolidRect(r, fill);
    return r;
}

// Returns the area left for the label. A default pushed button of 0,0,75,23 loses one pixel per
// side to the window frame and one to the shadow frame, giving 2,2,73,21.
Rect DrawButtonFace(DeviceContext& dc, const Rect& outer, bool pushed, bool isDefault) {
    Rect r = outer;
    if (isDefault) {
        dc.FrameRect(r, Brush::Solid(SystemColour(kColorWindowFrame)));
        r = Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (pushed) {
        dc.FrameRect(r, Brush::Solid(SystemColour(kColorBtnShadow)));
        r = Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    } else {
        dc.DrawEdge(r, kEdgeRaised, kBfRect | kBfAdjust);
    }
    dc.FillSolidRect(r, SystemColour(kColorBtnFace));
    return r;
}

void DrawFocusRect(DeviceContext& dc, const Rect& rect) {
    const Colour ink = SystemColour(kColorWindowText);
    for (int x = rect.left; x < rect.right; x += 2) {
        dc.SetPixel({x, rect.top}, ink);
        // Right and bottom are exclusive, so the last row and column lie one pixel inside them.
        dc.SetPixel({x, rect.bottom - 1}, ink);
    }
    for (int y = rect.top; y < rect.bottom; y += 2) {
        dc.SetPixel({rect.left, y}, ink);
        dc.SetPixel({rect.right - 1, y}, ink);
    }
}

void DrawDisabledText(DeviceContext& dc, std::string_view text, Rect rect, unsigned flags) {
    Colour old = dc.SetTextColour(SystemColour(kColorBtnHighlight));
    BkMode mode = dc.SetBkMode(BkMode::kTransparent);
    Rect shadow{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
    // The highlight copy, one pixel down and right, must come first so that the grey text lies
    // over it.
    dc.DrawText(text, shadow, flags);
    dc.SetTextColour(SystemColour(kColorGrayText));
    dc.DrawText(text, rect, flags);
    dc.SetTextColour(old);
    dc.SetBkMode(mode);
}

}  // namespace platform
