// The menu bar we draw across the top of a frame.
#include <algorithm>

#include "framework/popup_menu.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/window_dc.h"

namespace platform {

namespace {
constexpr int kTitlePadding = 8;
}

// The menu is stored before the window is created, so a message that arrives during creation
// already finds the titles.
bool MenuBar::Create(Window* frame, Menu menu) {
    if (!frame) return false;
    menu_ = std::move(menu);
    Rect c = frame->GetClientRect();
    return Control::Create("", WS_VISIBLE, Rect{0, 0, c.right, kMenuBarHeight}, frame, 0);
}

void MenuBar::SetMenu(Menu menu) {
    menu_ = std::move(menu);
    Invalidate();
}

// Follows the frame's client width; to be called when the frame has changed size.
void MenuBar::Reposition() {
    if (Window* frame = GetParent()) MoveWindow(Rect{0, 0, frame->GetClientRect().right, kMenuBarHeight});
}

// Adds up the text widths from the left, with padding on both sides. Texts 30 and 40 wide put
// title 1 at 46 to 102. Painting, hit tests and popup placement all use this, so they agree. An
// unknown position gives an empty rectangle.
Rect MenuBar::TitleRect(int position) const {
    MemoryDeviceContext dc;
    // Has to be the font that Paint selects, or the areas would not fit the drawn titles.
    dc.SelectFont(GetFont());
    int x = 0;
    for (int i = 0; i < menu_.GetMenuItemCount(); ++i) {
        std::string_view text = menu_.ItemAt(i)->text;
        int w = dc.GetTextExtent(text).cx + 2 * kTitlePadding;
        if (i == position) return Rect{x, 0, x + w, kMenuBarHeight};
        x += w;
    }
    return {};
}

// Each turn shows one title's popup and waits until it closes. An arrow move or a click on another
// title selects the next turn's title; anything else ends the loop.
void MenuBar::OpenTitle(int position, bool fromKeyboard) {
    Window* frame = GetParent();
    while (position >= 0 && position < menu_.GetMenuItemCount()) {
        Menu::Item* title = menu_.ItemAt(position);
        if (!title->submenu || (title->flags & (MF_GRAYED | MF_DISABLED))) {
            // A title without a popup is a command of its own.
            if (!title->submenu && !(title->flags & (MF_GRAYED | MF_DISABLED)) && frame)
                frame->PostMessage(WM_COMMAND, MakeWParam(title->id, 0), 0);
            return;
        }
        open_ = position;
        Invalidate();
        Rect r = TitleRect(position);
        Point at = ClientToScreen(Point{r.left, r.bottom});
        // The bar can be destroyed while the popup is tracked. The saved handle is looked up
        // afterwards, before any member is touched.
        const WindowHandle self = Handle();
        MenuTrackResult result = TrackMenu(*title->submenu, TPM_LEFTALIGN, at, frame, true, fromKeyboard);
        if (!FromHandle(self)) return;
        open_ = -1;
        Invalidate();
        // Posted rather than sent, so the command runs only after this method has finished with
        // the bar.
        if (result.command && frame) frame->PostMessage(WM_COMMAND, MakeWParam(result.command, 0), 0);
        if (frame)
            frame->SendMessage(WM_MENUSELECT, MakeWParam(0, 0xFFFF), 0);  // closed: the status line resets
        if (result.barMove == 0) {
            // A click on another title opens that one.
            if (result.clickedOutside) {
                Point p = ScreenToClient(result.outsidePoint);
                int next = -1;
                for (int i = 0; i < menu_.GetMenuItemCount(); ++i)
                    if (TitleRect(i).Contains(p)) next = i;
                // A click on the title that was just open merely closes it.
                if (next >= 0 && next != position) {
                    position = next;
                    fromKeyboard = false;
                    continue;
                }
            }
            return;
        }
        const int n = menu_.GetMenuItemCount();
        // Wraps at both ends. With 3 titles, -1 from title 0 gives (-1 % 3 + 3) % 3 = 2; adding n
        // is needed because % keeps the negative sign.
        position = ((position + result.barMove) % n + n) % n;
        fromKeyboard = true;
    }
}

// Returns true when the key was used for the menu. Alt and F10 are kept out of the access key
// search, since they open the first title below.
bool MenuBar::PreTranslateFrameKey(const Message& m) {
    if (m.id == WM_SYSKEYDOWN && m.wParam != VK_MENU && m.wParam != VK_F10) {
        const char key = char(m.wParam);
        for (int i = 0; i < menu_.GetMenuItemCount(); ++i) {
            // AccessKeyOf gives upper case, which equals the key code for letters. The test for a
            // nonzero key keeps titles without an access key, which give 0, from matching.
            if (AccessKeyOf(menu_.ItemAt(i)->text) == key && key) {
                OpenTitle(i, true);
                return true;
            }
        }
        return false;
    }
    if ((m.id == WM_SYSKEYUP && m.wParam == VK_MENU) || (m.id == WM_SYSKEYDOWN && m.wParam == VK_F10)) {
        OpenTitle(0, true);
        return true;
    }
    return false;
}

std::intptr_t MenuBar::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Holds a position for mouse messages only; the cases below are the only users.
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    if (auto answer = PaintMessage(message, false)) return *answer;
    switch (message) {
        case WM_LBUTTONDOWN:
            for (int i = 0; i < menu_.GetMenuItemCount(); ++i)
                if (TitleRect(i).Contains(p)) {
                    // The bar may be gone when this returns, so the loop is left at once and no
                    // member is read afterwards.
                    OpenTitle(i);
                    break;
                }
            return 0;
        case WM_MOUSEMOVE: {
            int hot = -1;
            for (int i = 0; i < menu_.GetMenuItemCount(); ++i)
                if (TitleRect(i).Contains(p)) hot = i;
            // Repaints only when the pointer reaches a different title, not on every move.
            if (hot != hot_) {
                hot_ = hot;
                Invalidate();
            }
            return 0;
        }
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void MenuBar::Paint() {
    PaintDc dc(*this);
    Rect c = GetClientRect();
    dc.FillSolidRect(c, SystemColour(kColorMenu));
    dc.SelectFont(GetFont());
    dc.SetBkMode(BkMode::kTransparent);
    for (int i = 0; i < menu_.GetMenuItemCount(); ++i) {
        const Menu::Item& item = *menu_.ItemAt(i);
        Rect r = TitleRect(i);
        // While no popup is open, open_ is -1 and no title gets the edge.
        if (i == open_) {
            Rect e = r;
            dc.DrawEdge(e, kBdrSunkenOuter, kBfRect);
        }
        const unsigned flags = kDtCenter | kDtVCenter | kDtSingleLine;
        // Tests the same flags as OpenTitle, so the titles drawn as disabled are the ones that
        // refuse to open.
        if (item.flags & (MF_GRAYED | MF_DISABLED)) {
            DrawDisabledText(dc, item.text, r, flags);
        } else {
            dc.SetTextColour(SystemColour(kColorMenuText));
            dc.DrawText(item.text, r, flags);
        }
    }
}

}  // namespace platform
