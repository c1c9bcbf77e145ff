// Push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
#include <algorithm>

#include "controls/child_list.h"
#include "controls/control_paint.h"
#include "platform/controls_buttons.h"
#include "platform/window_dc.h"

namespace platform {

namespace {
// Handles input and drawing for every button kind in one class, branching on what Kind() returns.
// The mouse, the space bar and BM_CLICK all end in Click, which updates the check state of the
// automatic kinds and then notifies the parent. WindowProc keeps two flags between messages:
// pressed_ (the button looks held down) and tracking_ (a mouse press is in progress under
// capture). Changes to them invalidate the window, and Paint draws from the flags, the check state
// and the style.
bool IsRadioKind(std::uint32_t k) {
    return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}
constexpr int kTextGap = 4;
}  // namespace

// Tells neither the parent nor the siblings. Radio buttons exclude each other only in Click, so
// code that checks one through here has to uncheck the others itself.
void Button::SetCheck(int state) {
    if (state == check_) return;
    check_ = state;
    Invalidate();
}

void Button::SetDefault(bool isDefault) {
    const std::uint32_t k = Kind();
    // The kind is a value inside BS_TYPEMASK, so without this test a check box or an owner-drawn
    // button would be turned into a push button below.
    if (k != BS_PUSHBUTTON && k != BS_DEFPUSHBUTTON) return;
    ModifyStyle(BS_TYPEMASK, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    Invalidate();
}

std::uint32_t Button::DialogCode() const {
    const std::uint32_t k = Kind();
    if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (k == BS_PUSHBUTTON || k == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadioKind(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (k == BS_GROUPBOX) return DLGC_STATIC;
    return DLGC_BUTTON;
}

// The new state is in place before the parent hears BN_CLICKED, so its handler reads the updated
// check. Kinds without automatic behaviour only notify and leave any state change to the parent. A
// disabled button does neither.
void Button::Click() {
    if (!IsWindowEnabled()) return;
    const std::uint32_t k = Kind();
    if (k == BS_AUTOCHECKBOX) SetCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    // Cycles unchecked, checked, indeterminate: 0 to 1, 1 to 2, and 2 back to 0 because 3 % 3 is
    // 0.
    if (k == BS_AUTO3STATE) SetCheck((check_ + 1) % 3);
    if (k == BS_AUTORADIOBUTTON) {
        for (Window* w : GroupOf(*this)) {
            auto* b = dynamic_cast<Button*>(w);
            // The group is made of sibling windows of whatever class, so the cast and the kind
            // test leave labels, check boxes and manual radio buttons alone.
            if (b && b != this && b->Kind() == BS_AUTORADIOBUTTON) b->SetCheck(BST_UNCHECKED);
        }
        SetCheck(BST_CHECKED);
    }
    NotifyParent(BN_CLICKED);
}

std::intptr_t Button::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (auto answer = PaintMessage(message, true)) return *answer;
    switch (message) {
        case WM_LBUTTONDOWN:
        // A quick second press arrives as a double click; treating it as a plain press makes rapid
        // clicking count each time.
        case WM_LBUTTONDBLCLK:
            Control::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
            if (Kind() == BS_GROUPBOX) return 0;
            pressed_ = tracking_ = true;
            // With the capture, moves and the release still arrive when the pointer has left the
            // button, which lets the user drag off it to cancel.
            SetCapture();
            Invalidate();
            return 0;
        case WM_MOUSEMOVE:
            if (tracking_) {
                Rect c = GetClientRect();
                // Under capture the pointer can be left of or above the client area, so the
                // coordinates are read as signed; -3 read as unsigned would be 65533.
                bool inside = c.Contains(Point{LowSigned(lParam), HighSigned(lParam)});
                if (inside != pressed_) {
                    pressed_ = inside;
                    Invalidate();
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (tracking_) {
                // Both flags are cleared before the capture is released, so a WM_CAPTURECHANGED
                // set off by the release finds nothing to cancel. The saved value tells whether
                // the pointer was still inside.
                tracking_ = false;
                const bool was = pressed_;
                pressed_ = false;
                ReleaseCapture();
                Invalidate();
                // Comes last because the parent's handler can do anything, including destroying
                // this button; no member is used afterwards.
                if (was) Click();
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Losing the capture in mid-press abandons it without a click.
            if (tracking_) {
                tracking_ = pressed_ = false;
                Invalidate();
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) {
                pressed_ = true;
                Invalidate();
                return 0;
            }
            break;
        case WM_KEYUP:
            // Needs the earlier key-down here, so a space pressed in another window and released
            // in this one does not click.
            if (wParam == VK_SPACE && pressed_) {
                pressed_ = false;
                Invalidate();
                Click();
                return 0;
            }
            break;
        case BM_CLICK:
            Click();
            return 0;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

// Each kind draws its own way and returns early; check boxes and radio buttons are what remains at
// the end. Owner-drawn buttons leave before the colours are queried, with font and background mode
// already selected for the parent.
void Button::Paint() {
    PaintDc dc(*this);
    Rect client = GetClientRect();
    const std::uint32_t k = Kind();
    const bool enabled = IsWindowEnabled();
    const bool focused = GetFocus() == this;
    dc.SelectFont(GetFont());
    dc.SetBkMode(BkMode::kTransparent);
    const std::string& text = GetWindowText();
    if (k == BS_OWNERDRAW) {
        DrawItemStruct dis;
        dis.ctlType = ODT_BUTTON;
        dis.itemId = 0;
        dis.itemState =
            (pressed_ ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) | (focused ? ODS_FOCUS : 0);
        dis.dc = &dc;
        dis.rcItem = client;
        controls::DrawItemByParent(*this, dis);
        return;
    }
    ControlColours colours =
        QueryColours(dc, WM_CTLCOLORBTN, SystemColour(kColorBtnText), SystemColour(kColorBtnFace));
    if (k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON) {
        Rect inner = DrawButtonFace(dc, client, pressed_, k == BS_DEFPUSHBUTTON);
        Rect tr = inner;
        // The label moves one pixel right and down with the press, while the focus rectangle below
        // is taken from inner and stays put.
        if (pressed_) tr = Rect{tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1};
        controls::DrawLabel(dc, text, tr, kDtCenter | kDtVCenter | kDtSingleLine, enabled, colours.text);
        if (focused)
            DrawFocusRect(dc, Rect{inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2});
        return;
    }
    if (!colours.transparent) dc.FillSolidRect(client, colours.background);
    dc.SetTextColour(enabled ? colours.text : SystemColour(kColorGrayText));
    if (k == BS_GROUPBOX) {
        Size ext = dc.GetTextExtent(text);
        // The top edge runs through the middle of the caption: with text 16 high the frame starts
        // 8 below the client top.
        Rect frame{client.left, client.top + ext.cy / 2, client.right, client.bottom};
        dc.DrawEdge(frame, kEdgeEtched, kBfRect);
        if (!text.empty()) {
            // Covers the frame line behind the caption with two spare pixels on each side: a text
            // 40 wide fills 8 to 52 and is drawn from 10 to 50.
            Rect tr{client.left + 8, client.top, client.left + 8 + ext.cx + 4, client.top + ext.cy};
            if (!colours.transparent) dc.FillSolidRect(tr, colours.background);
            tr.left += 2;
            dc.DrawText(text, tr, kDtSingleLine | kDtLeft);
        }
        return;
    }
    // Check boxes and radio buttons: the box at the left (or right), the text beside.
    const bool leftText = (GetStyle() & BS_LEFTTEXT) != 0;
    int top = client.top + (client.Height() - kCheckBoxSize) / 2;
    int boxLeft = leftText ? client.right - kCheckBoxSize : client.left;
    Rect box{boxLeft, top, boxLeft + kCheckBoxSize, top + kCheckBoxSize};
    const Colour field = enabled && !pressed_ ? SystemColour(kColorWindow) : SystemColour(kColorBtnFace);
    if (IsRadioKind(k)) {
        dc.SelectPen(Pen{PenStyle::kSolid, 1, SystemColour(kColorBtnShadow)});
        dc.SelectBrush(Brush::Solid(field));
        dc.Ellipse(box);
        if (check_) {
            dc.SelectPen(Pen{PenStyle::kSolid, 1, SystemColour(kColorWindowText)});
            dc.SelectBrush(Brush::Solid(SystemColour(kColorWindowText)));
            dc.Ellipse(Rect{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4});
        }
    } else {
        Rect inner = DrawSunkenField(dc, box, field);
        if (check_) {
            const Colour ink =
                check_ == BST_INDETERMINATE ? SystemColour(kColorGrayText) : SystemColour(kColorWindowText);
            // A tick: down-right then up-right, three pixels thick.
            for (int i = 0; i < 7; ++i) {
                // For i from 0 to 6 the top pixel is at rows 3, 4, 5, 4, 3, 2, 1 of the inner box.
                // With the thickness the tick spans rows 1 to 7 and columns 1 to 7.
                int x = inner.left + 1 + i;
                int y = i < 3 ? inner.top + 3 + i : inner.top + 5 - (i - 2);
                for (int t = 0; t < 3; ++t) dc.SetPixel({x, y + t}, ink);
            }
        }
    }
    Rect tr = leftText ? Rect{client.left, client.top, box.left - kTextGap, client.bottom}
                       : Rect{box.right + kTextGap, client.top, client.right, client.bottom};
    unsigned flags = kDtVCenter | ((GetStyle() & BS_MULTILINE) ? kDtWordBreak : kDtSingleLine);
    controls::DrawLabel(dc, text, tr, flags, enabled, colours.text);
    if (focused) {
        // Measured on a copy, since kDtCalcRect rewrites the rectangle with the text's size. The
        // result is then centred by hand: in a 20 high area, text 13 high starts at 3 and the
        // focus rectangle runs from 2 to 17.
        Rect calc = tr;
        dc.DrawText(text, calc, flags | kDtCalcRect);
        int h = calc.Height();
        int y = tr.top + (tr.Height() - h) / 2;
        DrawFocusRect(dc, Rect{tr.left - 1, y - 1, std::min(tr.right, calc.right + 1), y + h + 1});
    }
}

}  // namespace platform
