// Tracking popup menus: the pop-up windows, the mouse and the keyboard, owner drawing, and the
// command that results.
#include "framework/popup_menu.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/desktop.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/message_loop.h"
#include "platform/window_dc.h"

namespace platform {

namespace {

// Runs a popup menu and its submenus in a private message loop until an item is chosen, the user
// leaves or EndMenu is called. Tracker keeps a stack of levels, one popup window each, with the
// deepest open submenu last; Handle takes keyboard and mouse messages before they reach a window
// and turns them into Hot, OpenSub, CloseFrom or Choose. PopupWindow only forwards painting to its
// Tracker. The outcome gathers in a MenuTrackResult, which TrackPopupMenu returns or posts to the
// owner as a command. Two globals let outside code see and stop the tracking.
constexpr int kTextGap = 4;
constexpr int kArrowWidth = 12;
constexpr int kAcceleratorGap = 16;
constexpr int kBorder = 3;

// A request from EndMenu, read by the loop in Run before it waits for each message.
bool g_endMenu = false;
int g_trackDepth = 0;

// For "Open\tCtrl+O" this yields "Open"; with no tab, find returns npos and the whole text is
// kept. The view points into the argument, so never pass a temporary whose result is stored.
std::string_view MainText(const std::string& text) {
    return std::string_view(text).substr(0, text.find('\t'));
}
std::string_view AcceleratorText(const std::string& text) {
    std::size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string_view() : std::string_view(text).substr(tab + 1);
}
// Decides what may be activated, not what may be highlighted: greyed items can still become hot.
bool Choosable(const Menu::Item& i) {
    return !(i.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

class Tracker;

// Keeps its level as a number rather than a pointer to the Level, because the vector holding the
// levels may move them when it grows.
class PopupWindow : public Window {
public:
    PopupWindow(Tracker& tracker, int level) : tracker_(tracker), level_(level) {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    Tracker& tracker_;
    int level_;
};

class Tracker {
public:
    struct Level {
        Menu* menu = nullptr;
        std::unique_ptr<PopupWindow> window;
        // One height per item, measured in Open. Painting, hit testing and submenu placement index
        // it by the menu's current count, so items must not be added while the popup is up.
        std::vector<int> heights;
        int width = 0;
        // Index of the highlighted item, or -1 for none.
        int hot = -1;
    };

    Tracker(Window* owner, std::uint32_t flags, bool fromBar)
        : owner_(owner), flags_(flags), fromBar_(fromBar) {}
    // Covers every way out of Run. A popup may already be gone by now, hence the IsWindow test.
    ~Tracker() {
        for (auto& l : levels_)
            if (l.window && l.window->IsWindow()) l.window->DestroyWindow();
    }

    // Opens the first level, then pumps messages until done_ is set or one of the breaks is taken.
    // A failed Open returns an empty result.
    MenuTrackResult Run(Menu& menu, Point at, int selectFirst) {
        if (!Open(menu, at, 0)) return {};
        if (selectFirst) Hot(0, NextChoosable(0, -1, 1));
        ++g_trackDepth;
        // Cleared so that a request left from an earlier menu cannot end this one at once.
        g_endMenu = false;
        while (!done_) {
            if (g_endMenu) break;
            Message m;
            if (!GetMessage(m)) {
                // The quit message is consumed here, so it is posted again for the outer loop to
                // see; otherwise the program would keep running.
                PostQuitMessage(int(m.wParam));
                break;
            }
            // Messages the menu takes never reach translation or dispatch, so the focused window
            // does not see keys typed at the menu.
            if (Handle(m)) continue;
            if (!WalkPreTranslate(m)) {
                TranslateMessage(m);
                DispatchMessage(m);
            }
            // A dispatched message may have destroyed the owner. The check goes through the saved
            // handle, since the pointer could no longer be used.
            if (owner_ && !Window::FromHandle(ownerHandle_)) break;
        }
        --g_trackDepth;
        return result_;
    }

    // The reference is only good until levels_ grows, so do not use it after a call that may reach
    // Open.
    Level& At(int level) { return levels_[std::size_t(level)]; }

    // Walks the items from top to bottom, adding up the stored heights exactly as HitTest does, so
    // that what is drawn and what is hit agree.
    void Paint(int level, DeviceContext& dc) {
        Level& l = At(level);
        PopupWindow& w = *l.window;
        Rect c = w.GetClientRect();
        dc.FillSolidRect(c, SystemColour(kColorMenu));
        dc.SelectFont(CreatePointFont(kDefaultControlPointSize, kDefaultControlFace));
        dc.SetBkMode(BkMode::kTransparent);
        int y = 0;
        for (int i = 0; i < l.menu->GetMenuItemCount(); ++i) {
            const Menu::Item& item = *l.menu->ItemAt(i);
            Rect r{0, y, c.right, y + l.heights[std::size_t(i)]};
            y = r.bottom;
            const bool hot = i == l.hot;
            if (item.flags & MF_SEPARATOR) {
                Rect line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
                dc.DrawEdge(line, kEdgeEtched, kBfTop);
                continue;
            }
            // The owner draws the whole item, including its highlight and check mark, from the
            // state flags passed here.
            if (item.flags & MF_OWNERDRAW) {
                DrawItemStruct dis;
                dis.ctlType = ODT_MENU;
                dis.itemId = item.id;
                dis.itemState = (hot ? ODS_SELECTED : 0) | ((item.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                                ((item.flags & MF_DISABLED) ? ODS_DISABLED : 0) |
                                ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0);
                dis.itemAction = ODA_DRAWENTIRE;
                dis.hwndItem = w.Handle();
                dis.dc = &dc;
                dis.rcItem = r;
                dis.itemData = item.itemData;
                if (owner_) owner_->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<std::intptr_t>(&dis));
                continue;
            }
            const bool grey = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
            if (hot) dc.FillSolidRect(r, SystemColour(kColorHighlight));
            const Colour ink = hot ? SystemColour(kColorHighlightText) : SystemColour(kColorMenuText);
            if (item.flags & MF_CHECKED) {
                int cx = r.left + kMenuCheckWidth / 2, cy = (r.top + r.bottom) / 2;
                for (int k = 0; k < 7; ++k) {
                    // Three columns go down and four go up: the rows are cy-1, cy, cy+1, cy, cy-1,
                    // cy-2, cy-3. Two pixels per column make the stroke thicker.
                    int yy = k < 3 ? cy - 1 + k : cy + 1 - (k - 2);
                    for (int t = 0; t < 2; ++t)
                        dc.SetPixel({cx - 3 + k, yy + t}, grey ? SystemColour(kColorGrayText) : ink);
                }
            }
            // Leaves the check column on the left and the arrow column on the right, matching the
            // sum used for the width in Open.
            Rect tr{r.left + kMenuCheckWidth + kTextGap, r.top, r.right - kArrowWidth, r.bottom};
            const unsigned flags = kDtSingleLine | kDtVCenter;
            auto draw = [&](std::string_view text, Rect rect, unsigned extra) {
                // The disabled text effect suits the plain menu background only; on the highlight
                // bar plain grey is used.
                if (grey && !hot) {
                    DrawDisabledText(dc, text, rect, flags | extra);
                } else {
                    dc.SetTextColour(grey ? SystemColour(kColorGrayText) : ink);
                    dc.DrawText(text, rect, flags | extra);
                }
            };
            draw(MainText(item.text), tr, kDtLeft);
            if (!AcceleratorText(item.text).empty()) draw(AcceleratorText(item.text), tr, kDtRight);
            if (item.submenu) {
                int cx = r.right - kArrowWidth / 2 - 2, cy = (r.top + r.bottom) / 2;
                // Four one-pixel columns, 7, 5, 3 and 1 pixels high, form a triangle pointing
                // right.
                for (int k = 0; k < 4; ++k)
                    dc.FillSolidRect(Rect{cx - 2 + k, cy - 3 + k, cx - 1 + k, cy + 4 - k}, ink);
            }
        }
    }

private:
    // Measures the menu, pushes a Level and creates its window. On failure no level is left
    // behind.
    bool Open(Menu& menu, Point at, int level) {
        if (owner_) {
            ownerHandle_ = owner_->Handle();
            // Sent before measuring, so that the owner can still fill or change the menu. The low
            // word of lParam is the parent item's index, 0 for the top menu.
            owner_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<std::uintptr_t>(&menu),
                                MakeLParam(level == 0 ? 0 : At(level - 1).hot, 0));
            if (!Window::FromHandle(ownerHandle_)) return false;
        }
        Level l;
        l.menu = &menu;
        MemoryDeviceContext dc;
        dc.SelectFont(CreatePointFont(kDefaultControlPointSize, kDefaultControlFace));
        int mainWidth = 0, accelWidth = 0, height = 0;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const Menu::Item& item = *menu.ItemAt(i);
            int h = kMenuItemHeight;
            if (item.flags & MF_SEPARATOR) {
                h = kMenuSeparatorHeight;
            } else if (item.flags & MF_OWNERDRAW) {
                MeasureItemStruct mis{ODT_MENU, 0, item.id, 0, kMenuItemHeight, item.itemData};
                if (owner_) owner_->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<std::intptr_t>(&mis));
                h = std::max(1, mis.itemHeight);
                // An owner-drawn width covers the whole row, so the columns added again below are
                // taken off first.
                mainWidth = std::max(mainWidth, mis.itemWidth - kMenuCheckWidth - kTextGap - kArrowWidth);
            } else {
                mainWidth = std::max(mainWidth, dc.GetTextExtent(MainText(item.text)).cx);
                if (!AcceleratorText(item.text).empty())
                    accelWidth = std::max(accelWidth,
                                          dc.GetTextExtent(AcceleratorText(item.text)).cx + kAcceleratorGap);
            }
            l.heights.push_back(h);
            height += h;
        }
        // Text and accelerator maxima are added, so the longest of each fit side by side even when
        // they belong to different items.
        l.width = kMenuCheckWidth + kTextGap + mainWidth + accelWidth + kArrowWidth;
        const int level0 = int(levels_.size());
        // The level goes on the stack before its window is created, since a paint looks it up by
        // number through At.
        levels_.push_back(std::move(l));
        Level& added = levels_.back();
        added.window = std::make_unique<PopupWindow>(*this, level0);
        const Size desk = GetDesktopSize();
        const int w = added.width + 2 * kBorder, hgt = std::max(height, 1) + 2 * kBorder;
        int x = at.x, y = at.y;
        // Alignment flags move the top menu only; a submenu is placed by OpenSub.
        if (level == 0) {
            if (flags_ & TPM_CENTERALIGN)
                x -= w / 2;
            else if (flags_ & TPM_RIGHTALIGN)
                x -= w;
            if (flags_ & TPM_VCENTERALIGN)
                y -= hgt / 2;
            else if (flags_ & TPM_BOTTOMALIGN)
                y -= hgt;
        }
        // Keeps the popup on the desktop. The inner max holds the upper bound at 0 for a popup
        // larger than the desktop, as clamp needs low <= high.
        x = std::clamp(x, 0, std::max(0, desk.cx - w));
        y = std::clamp(y, 0, std::max(0, desk.cy - hgt));
        if (!added.window->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "", WS_POPUP | WS_DLGFRAME,
                                    Rect{x, y, x + w, y + hgt}, nullptr)) {
            levels_.pop_back();
            return false;
        }
        added.window->SetBackground(SystemColour(kColorMenu));
        // Shown without activation, so the focus stays in the owner's window.
        added.window->ShowWindow(SW_SHOWNA);
        return true;
    }

    // Closes the deepest popup first and keeps levels 0 to level - 1; CloseFrom(level + 1) thus
    // closes just the submenus of a level.
    void CloseFrom(int level) {
        while (int(levels_.size()) > level) {
            if (levels_.back().window) levels_.back().window->DestroyWindow();
            levels_.pop_back();
        }
    }

    void Hot(int level, int index) {
        Level& l = At(level);
        // Repeated moves over the same item neither repaint nor notify the owner.
        if (l.hot == index) return;
        l.hot = index;
        l.window->Invalidate();
        if (owner_ && index >= 0 && !(flags_ & TPM_NONOTIFY)) {
            const Menu::Item& item = *l.menu->ItemAt(index);
            // As in Win32, an item with a submenu is reported by its index, any other by its id.
            owner_->SendMessage(WM_MENUSELECT,
                                MakeWParam(item.submenu ? index : item.id, int(item.flags & 0xFFFF)),
                                reinterpret_cast<std::intptr_t>(l.menu));
        }
    }

    // Steps round the menu with wrap-around and skips separators only, so greyed items are stops
    // as well. Returns -1 for an empty menu or one of separators alone.
    int NextChoosable(int level, int from, int step) {
        Level& l = At(level);
        const int n = l.menu->GetMenuItemCount();
        for (int k = 1; k <= n; ++k) {
            // The double modulo keeps the index positive: with n = 5, from 0 and step -1 give -1,
            // then 4, the last item.
            int i = ((from + step * k) % n + n) % n;
            if (!(l.menu->ItemAt(i)->flags & MF_SEPARATOR)) return i;
        }
        return -1;
    }

    void OpenSub(int level) {
        Level& l = At(level);
        Menu::Item* item = l.menu->ItemAt(l.hot);
        if (!item || !item->submenu || !Choosable(*item)) return;
        // Any submenu already open at the next level must go first, so that the new one lands at
        // index level + 1.
        CloseFrom(level + 1);
        Rect wr = l.window->GetWindowRect();
        int y = wr.top + kBorder;
        for (int i = 0; i < l.hot; ++i) y += l.heights[std::size_t(i)];
        // Raising the popup by its border lines its first item up with the parent item, and the
        // frames overlap sideways by the same amount.
        Open(*item->submenu, Point{wr.right - kBorder, y - kBorder}, level + 1);
    }

    // Activates an item by mouse or keyboard: a submenu is opened with its first item highlighted,
    // a plain item ends the tracking. Greyed, disabled and separator items are ignored, and the
    // menu stays up.
    void Choose(int level, int index) {
        Menu::Item* item = At(level).menu->ItemAt(index);
        if (!item || !Choosable(*item)) return;
        if (item->submenu) {
            Hot(level, index);
            OpenSub(level);
            // Open may have failed, so the new level is touched only if it exists.
            if (int(levels_.size()) > level + 1) Hot(level + 1, NextChoosable(level + 1, -1, 1));
            return;
        }
        result_.command = item->id;
        done_ = true;
    }

    // Which level and item a desktop point is over; level -1 when outside every popup.
    std::pair<int, int> HitTest(Point desktop) {
        // Deepest first, because a submenu pushed back by the desktop edge can cover its parent.
        for (int level = int(levels_.size()) - 1; level >= 0; --level) {
            Level& l = At(level);
            Rect wr = l.window->GetWindowRect();
            if (!wr.Contains(desktop)) continue;
            Point p = l.window->ScreenToClient(desktop);
            int y = 0;
            for (int i = 0; i < l.menu->GetMenuItemCount(); ++i) {
                y += l.heights[std::size_t(i)];
                if (p.y < y) return {level, i};
            }
            return {level, -1};
        }
        return {-1, -1};
    }

    // Returns true when the message belongs to the menu and must not be dispatched. All key and
    // mouse messages in the lists below do, even when they have no effect.
    bool Handle(const Message& m) {
        const bool key = m.id == WM_KEYDOWN || m.id == WM_SYSKEYDOWN || m.id == WM_CHAR ||
                         m.id == WM_SYSCHAR || m.id == WM_KEYUP || m.id == WM_SYSKEYUP;
        if (key) {
            if (m.id == WM_KEYDOWN || m.id == WM_SYSKEYDOWN) OnKey(std::uint32_t(m.wParam));
            return true;
        }
        const bool mouse = (m.id >= WM_MOUSEMOVE && m.id <= WM_MBUTTONDBLCLK) ||
                           (m.id >= WM_NCMOUSEMOVE && m.id <= WM_NCLBUTTONDBLCLK) || m.id == 0x00A4 ||
                           m.id == 0x00A5;
        if (!mouse) return false;
        Window* w = Window::FromHandle(m.window);
        Point p{LowSigned(m.lParam), HighSigned(m.lParam)};
        const bool nonClient = m.id >= WM_NCMOUSEMOVE && m.id <= 0x00A5;
        // Non-client mouse messages already carry screen coordinates; client ones are relative to
        // their window and need converting.
        Point desktop = nonClient || !w ? p : w->ClientToScreen(p);
        auto [level, index] = HitTest(desktop);
        const bool down = m.id == WM_LBUTTONDOWN || m.id == WM_RBUTTONDOWN || m.id == WM_NCLBUTTONDOWN ||
                          m.id == WM_MBUTTONDOWN || m.id == 0x00A4;
        const bool up = m.id == WM_LBUTTONUP || (m.id == WM_RBUTTONUP && (flags_ & TPM_RIGHTBUTTON)) ||
                        m.id == WM_NCLBUTTONUP;
        if (level < 0) {
            // Only a press outside ends the menu. A release there is swallowed, so letting go of
            // the click that opened the menu does not close it.
            if (down) {
                result_.clickedOutside = true;
                result_.outsidePoint = desktop;
                done_ = true;
            }
            return true;
        }
        if (m.id == WM_MOUSEMOVE || m.id == WM_NCMOUSEMOVE) {
            // Staying on the hot item leaves its submenu open; moving to another closes deeper
            // levels before opening the new one.
            if (index >= 0 && At(level).hot != index) {
                CloseFrom(level + 1);
                Hot(level, index);
                if (At(level).menu->ItemAt(index)->submenu) OpenSub(level);
            }
            return true;
        }
        if (up && index >= 0) Choose(level, index);
        return true;
    }

    // Keys act on the deepest open level only.
    void OnKey(std::uint32_t vk) {
        const int level = int(levels_.size()) - 1;
        Level& l = At(level);
        switch (vk) {
            case VK_UP:
                // With nothing hot the search starts from 0, so that Up wraps to the last item;
                // from -1 it would begin one item too early.
                Hot(level, NextChoosable(level, l.hot < 0 ? 0 : l.hot, -1));
                break;
            case VK_DOWN:
                Hot(level, NextChoosable(level, l.hot, 1));
                break;
            case VK_RIGHT:
                if (l.hot >= 0 && l.menu->ItemAt(l.hot)->submenu) {
                    Choose(level, l.hot);
                } else if (fromBar_) {
                    // With no submenu to enter, Right leaves the whole menu, even from a nested
                    // level, and asks the bar for its next title.
                    result_.barMove = 1;
                    done_ = true;
                }
                break;
            case VK_LEFT:
                if (level > 0) {
                    CloseFrom(level);
                } else if (fromBar_) {
                    result_.barMove = -1;
                    done_ = true;
                }
                break;
            case VK_RETURN:
                if (l.hot >= 0) Choose(level, l.hot);
                break;
            case VK_ESCAPE:
            case VK_MENU:
            case VK_F10:
                // Escape backs out one level at a time, while Alt and F10 end everything.
                if (level > 0 && vk == VK_ESCAPE)
                    CloseFrom(level);
                else
                    done_ = true;
                break;
            default: {
                char key = char(vk >= 'a' && vk <= 'z' ? vk - 32 : vk);
                for (int i = 0; i < l.menu->GetMenuItemCount(); ++i) {
                    const Menu::Item& item = *l.menu->ItemAt(i);
                    // The first item with the key wins, so a later duplicate cannot be reached
                    // this way. The test on key keeps zero from matching.
                    if (AccessKeyOf(item.text) == key && key) {
                        Hot(level, i);
                        Choose(level, i);
                        break;
                    }
                }
                break;
            }
        }
    }

    Window* owner_;
    WindowHandle ownerHandle_ = kNoWindow;
    std::uint32_t flags_;
    bool fromBar_;
    std::vector<Level> levels_;
    bool done_ = false;
    MenuTrackResult result_;
};

std::intptr_t PopupWindow::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_PAINT: {
            PaintDc dc(*this);
            tracker_.Paint(level_, dc);
            return 0;
        }
        case WM_ACTIVATE:
            return 0;  // the focus stays where it was while a menu is up
        default:
            return Window::WindowProc(message, wParam, lParam);
    }
}

}  // namespace

// An empty menu or a menu already being tracked gives an empty result, with no popup shown.
MenuTrackResult TrackMenu(Menu& menu, std::uint32_t flags, Point desktop, Window* owner, bool fromBar,
                          bool selectFirst) {
    if (menu.GetMenuItemCount() == 0 || g_trackDepth > 0) return {};
    Tracker tracker(owner, flags, fromBar);
    return tracker.Run(menu, desktop, selectFirst);
}

// Returns 0 when nothing was chosen, so an item with id 0 cannot be told from none. Otherwise the
// result is the id with TPM_RETURNCMD, or 1 after posting the command.
int TrackPopupMenu(Menu& menu, std::uint32_t flags, Point desktop, Window* owner) {
    // Taken before tracking, because the owner may be destroyed while the menu is up.
    const WindowHandle ownerHandle = owner ? owner->Handle() : kNoWindow;
    MenuTrackResult r = TrackMenu(menu, flags, desktop, owner, false, false);
    if (r.command == 0) return 0;
    if (flags & TPM_RETURNCMD) return r.command;
    // Posted rather than sent, so the command is handled after the popups are gone.
    if (ownerHandle != kNoWindow) Window::PostMessageTo(ownerHandle, WM_COMMAND, MakeWParam(r.command, 0), 0);
    return 1;
}

bool IsMenuTracking() {
    return g_trackDepth > 0;
}

void EndMenu() {
    // Ignored when no menu is up; otherwise the loop stops on its next pass, without a command.
    if (g_trackDepth > 0) g_endMenu = true;
}

}  // namespace platform
