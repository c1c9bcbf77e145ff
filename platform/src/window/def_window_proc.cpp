// The standard processing of messages that a window's map leaves alone.
#include <algorithm>
#include <cstring>

#include "platform/input.h"
#include "platform/menu.h"
#include "platform/message_loop.h"
#include "platform/system_menu.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "window/window_system.h"

namespace platform {

namespace {

// Opposite edges and opposite corners share a cursor, since they resize along the same line. Any
// other code gets the arrow.
Cursor CursorForHit(int hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT:
            return LoadStandardCursor(StandardCursor::kSizeWE);
        case HTTOP:
        case HTBOTTOM:
            return LoadStandardCursor(StandardCursor::kSizeNS);
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            return LoadStandardCursor(StandardCursor::kSizeNWSE);
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            return LoadStandardCursor(StandardCursor::kSizeNESW);
        default:
            return LoadStandardCursor(StandardCursor::kArrow);
    }
}

}  // namespace

// The meaning of wParam, lParam and the result depends on the message; several cases treat one of
// the parameters as a pointer, so the sender must pass the matching type.
std::intptr_t Window::DefWindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        // By the Win32 convention a nonzero answer lets the window's creation go on.
        case WM_NCCREATE:
            return 1;
        case WM_NCCALCSIZE: {
            auto* r = reinterpret_cast<Rect*>(lParam);
            if (!r) return 0;
            // The system draws the main window's frame.
            Rect in = ws::IsHost(*this) ? Rect{} : ws::FrameInsets(style_, exStyle_);
            // Shrinks the window rectangle in place to the client rectangle. With insets of 4, 23,
            // 4, 4 a rectangle 0, 0, 200, 100 becomes 4, 23, 196, 96.
            r->left += in.left;
            r->top += in.top;
            r->right -= in.right;
            r->bottom -= in.bottom;
            return 0;
        }
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        case WM_ERASEBKGND: {
            auto* target = reinterpret_cast<DrawTarget*>(wParam);
            if (exStyle_ & WS_EX_TRANSPARENT) return 1;  // the parent's pixels are the background
            // The result 0 tells the sender that the background was not erased.
            if (!hasBackground_ || !target || !target->surface) return 0;
            ws::FillRect(*target->surface, target->clip, ColourToPixel32(background_));
            return 1;
        }
        case WM_PAINT: {
            PaintStruct ps = BeginPaint();
            EndPaint(ps);
            return 0;
        }
        case WM_NCPAINT:
            ws::PaintFrame(*this);
            return 0;
        case WM_NCACTIVATE:
            // Activation just flags the frame here; nothing is painted in this call.
            frameNeeded_ = true;
            return 1;
        case WM_ACTIVATE: {
            auto& st = ws::S();
            // Focus stays where it is if this window or one of its children already has it, so
            // activating a dialog does not pull the focus out of a control.
            if (LowWord(wParam) != WA_INACTIVE && !minimized_ &&
                !(st.focus && (st.focus == this || IsChild(st.focus))))
                SetFocus();
            return 0;
        }
        case WM_NCHITTEST:
            return ws::DefaultHitTest(*this, Point{LowSigned(lParam), HighSigned(lParam)});
        case WM_NCLBUTTONDBLCLK:
            // On any other part, or on a child window or one without a maximize box, the double
            // click is handled as a plain press.
            if (wParam == HTCAPTION && (style_ & WS_MAXIMIZEBOX) && !parent_) {
                ShowWindow(maximized_ ? SW_RESTORE : SW_SHOWMAXIMIZED);
                return 0;
            }
            [[fallthrough]];
        case WM_NCLBUTTONDOWN:
            ws::BeginTracking(*this, int(wParam), Point{LowSigned(lParam), HighSigned(lParam)});
            return 0;
        case WM_NCRBUTTONUP:
            if (int(wParam) == HTCAPTION || int(wParam) == HTSYSMENU) {
                if (Menu* found = FindSystemMenu(Handle())) {
                    Menu menu = *found;  // the popup's loop may run for a while
                    const Point at{LowSigned(lParam), HighSigned(lParam)};
                    // TPM_RETURNCMD makes the call return the chosen command, with 0 for none. It
                    // is then sent as WM_SYSCOMMAND, so a window's own handler sees it first.
                    if (int id = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at, this))
                        SendMessage(WM_SYSCOMMAND, std::uintptr_t(id));
                }
            }
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are not part of the command: 0xF063 is treated as 0xF060.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Going through WM_CLOSE lets the window's own handler refuse; destruction
                    // happens in the default case for that message.
                    SendMessage(WM_CLOSE);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(SW_SHOWMAXIMIZED);
                    break;
                case SC_RESTORE:
                    ShowWindow(SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_SYSKEYDOWN:
            // Posted rather than sent, so the key message finishes before closing begins.
            if (wParam == VK_F4 && !parent_) PostMessage(WM_SYSCOMMAND, SC_CLOSE);
            return 0;
        case WM_SETCURSOR: {
            // The parent is asked first and a nonzero answer ends the matter. If it answers 0, the
            // cursor set below replaces any that the parent chose.
            if (parent_ && parent_->SendMessage(WM_SETCURSOR, wParam, lParam)) return 1;
            int hit = LowSigned(lParam);
            if (hit == HTCLIENT)
                platform::SetCursor(classCursor_ ? classCursor_ : LoadStandardCursor(StandardCursor::kArrow));
            else
                platform::SetCursor(CursorForHit(hit));
            return 0;
        }
        case WM_MOUSEWHEEL:
            // Climbs the parent chain until some window handles the wheel or a window without a
            // parent is reached.
            if (parent_) return parent_->SendMessage(message, wParam, lParam);
            return 0;
        case WM_SETTEXT:
            // A null pointer clears the text.
            text_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (!parent_ && (style_ & WS_CAPTION) == WS_CAPTION) frameNeeded_ = true;
            if (ws::IsHost(*this) && ws::S().backend) ws::S().backend->SetTitle(text::Cp1252ToUtf8(text_));
            return 1;
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<char*>(lParam);
            if (!out || wParam == 0) return 0;
            // wParam is the buffer size with the terminator included. A size of 5 and the text
            // "Caption" copies "Capt", writes the zero at index 4 and returns 4.
            std::size_t n = std::min<std::size_t>(text_.size(), wParam - 1);
            std::memcpy(out, text_.data(), n);
            out[n] = 0;
            return std::intptr_t(n);
        }
        case WM_GETTEXTLENGTH:
            return std::intptr_t(text_.size());
        default:
            return 0;
    }
}

}  // namespace platform
