/*
 * Runs a small web browser frame: a tool bar with an address box, the page host below it, and a
 * status line with a progress bar. WM_CREATE builds the child controls, and Layout places them
 * then and on every resize. Button and address commands arrive in OnCommand and are passed to the
 * host. The host reports back through two private messages, which WindowProc turns into status
 * text and progress. The address list is held in urls_ and mirrored in the combo box, so both are
 * refilled together.
 */
#include "community/browser_frame_wnd.h"

#include <algorithm>

#include "community/browser_history.h"
#include "community/browser_services.h"
#include "community/community_resources.h"
#include "core/frame_services.h"
#include "frontend/view_panels.h"
#include "platform/path.h"
#include "platform/resources.h"
#include "platform/window_dc.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {
using namespace platform;

constexpr int kToolBarHeight = 28;
constexpr int kStatusHeight = 16;
constexpr int kProgressWidth = 127;
constexpr int kButtonLeft = 4;
constexpr int kButtonStep = 58;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 20;
constexpr int kButtonTop = 4;
constexpr int kGoWidth = 25;
// Counted from the left edge of Go, not its right: 25 pixels of button and a gap of 8.
constexpr int kAddressAfterGo = 33;
constexpr int kDroppedListHeight = 200;
constexpr int kFontTenths = 70;
constexpr Colour kToolBarGrey = Rgb(192, 192, 192);
}  // namespace

std::string UrlListPath() {
    return path::Join(ProgramFolder(), kUrlListFile);
}

void CBrowserFrameWnd::LoadUrlList() {
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no argument.
    urls_ = ::LoadUrlList(UrlListPath());
    address_.ResetContent();
    for (const std::string& url : urls_) address_.AddString(url);
}

void CBrowserFrameWnd::OnGo() {
    // The text is copied before ResetContent empties the box, and that copy is also what the host
    // navigates to. An empty address does nothing.
    const std::string text = address_.GetText();
    if (text.empty()) return;
    AddToUrlList(urls_, text, UrlListPath());
    address_.ResetContent();
    for (const std::string& url : urls_) address_.AddString(url);
    address_.SetCurSel(0);
    host_.Navigate(text, 0);
}

// Creates the children with empty rectangles and leaves their places to the Layout call at the
// end. The font comes first because the controls are given it here, and DrawButton uses it too.
void CBrowserFrameWnd::OnCreate() {
    font_ = CreatePointFont(ScaleFont(kFontTenths), "MS Sans Serif");
    LoadBitmapResource(kBrowserBackBitmapId, backBitmap_, &CommunityResources());
    LoadBitmapResource(kBrowserForwardBitmapId, forwardBitmap_, &CommunityResources());
    const std::uint32_t child = WS_CHILD | WS_VISIBLE;
    // Back and Fwd are owner-drawn, so their look comes from DrawButton by way of WM_DRAWITEM; the
    // other buttons draw themselves.
    back_.Create("Back", child | WS_TABSTOP | BS_OWNERDRAW, {}, this, kIdcBrowserBack);
    forward_.Create("Fwd", child | WS_TABSTOP | BS_OWNERDRAW, {}, this, kIdcBrowserForward);
    stop_.Create("Stop", child | WS_TABSTOP, {}, this, kIdcBrowserStop);
    home_.Create("Home", child | WS_TABSTOP, {}, this, kIdcBrowserHome);
    search_.Create("Search", child | WS_TABSTOP, {}, this, kIdcBrowserSearch);
    go_.Create("Go", child | WS_TABSTOP, {}, this, kIdcBrowserGo);
    backToGame_.Create("Back To Game", child | WS_TABSTOP, {}, this, kIdcBrowserBackToGame);
    address_.Create("", child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, {}, this,
                    kIdcBrowserAddress);
    status_.Create("", child | ES_READONLY | ES_AUTOHSCROLL, {}, this, kIdcBrowserStatus);
    progress_.Create("", child, {}, this, kIdcBrowserProgress);
    // Progress is shown on a scale of 0 to 100, the range in which the host's messages are read.
    progress_.SetRange(0, 100);
    for (Control* c : std::initializer_list<Control*>{&back_, &forward_, &stop_, &home_, &search_, &go_,
                                                      &backToGame_, &address_, &status_, &progress_})
        c->SetFont(font_, false);
    LoadUrlList();
    host_.CreateEx(0, "", child | WS_CLIPCHILDREN, {}, this, kIdcBrowserHost);
    // From here on the host reports to this window with these message numbers, which WindowProc
    // has to keep handling.
    host_.SetStatusTarget(kBrowserStatusMessage, this);
    host_.SetProgressTarget(kBrowserProgressMessage, this);
    Layout();
}

void CBrowserFrameWnd::Layout() {
    // The host is the last child created, so this check also keeps an early WM_SIZE from moving
    // controls that do not exist yet.
    if (!host_.IsWindow()) return;
    const Rect client = GetClientRect();
    const int w = client.Width(), h = client.Height();
    toolBar_ = Rect{0, 0, w, kToolBarHeight};
    host_.MoveWindow({0, kToolBarHeight + 1, w, std::max(kToolBarHeight + 1, h - kStatusHeight - 1)});
    status_.MoveWindow({0, h - kStatusHeight, std::max(0, w - kProgressWidth - 1), h});
    progress_.MoveWindow({std::max(0, w - kProgressWidth), h - kStatusHeight, w, h});
    int x = kButtonLeft;
    // The five buttons start at x 4, 62, 120, 178 and 236, which puts Go at 294 and the address
    // box at 327. A button added to this list shifts both of them.
    for (Button* b : {&back_, &forward_, &stop_, &home_, &search_}) {
        b->MoveWindow({x, kButtonTop, x + kButtonWidth, kButtonTop + kButtonHeight});
        x += kButtonStep;
    }
    go_.MoveWindow({x, kButtonTop, x + kGoWidth, kButtonTop + kButtonHeight});
    const int addressLeft = x + kAddressAfterGo;
    // A drop-down combo box counts its open list in its height, hence 200 here and not the height
    // of a button. The right edge stays 6 pixels clear of Back To Game.
    address_.MoveWindow({addressLeft, kButtonTop, std::max(addressLeft, w - 99), kButtonTop + kDroppedListHeight});
    backToGame_.MoveWindow({w - 93, kButtonTop, w - 4, kButtonTop + kButtonHeight});
}

void CBrowserFrameWnd::Paint() {
    PaintDc dc(*this);
    const Rect client = GetClientRect();
    // The white fill has to come first, since the erase message is answered without painting and
    // the tool bar and its black line go on top.
    dc.FillSolidRect(client, Rgb(255, 255, 255));
    dc.FillSolidRect(toolBar_, kToolBarGrey);
    dc.FillSolidRect({0, kToolBarHeight, client.right, kToolBarHeight + 1}, Rgb(0, 0, 0));
}

void CBrowserFrameWnd::DrawButton(const DrawItemStruct& item) {
    if (!item.dc) return;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    Rect inside = DrawButtonFace(*item.dc, item.rcItem, pushed, false);
    // Any control other than Back gets the forward picture, so another owner-drawn button would
    // need its own case here.
    const Surface& picture = item.ctlId == kIdcBrowserBack ? backBitmap_ : forwardBitmap_;
    if (picture.Width() > 0) {
        DeviceContext source(const_cast<Surface&>(picture));
        // A pushed button shows its picture one pixel right and down. The picture is copied
        // unscaled and cut to the button's size.
        const int offset = pushed ? 1 : 0;
        item.dc->BitBlt(item.rcItem.left + offset, item.rcItem.top + offset,
                        std::min(picture.Width(), item.rcItem.Width()), std::min(picture.Height(), item.rcItem.Height()),
                        &source, 0, 0);
    } else {
        // Reached when the bitmap has no width, as when it was not loaded; the caption is then
        // drawn as text.
        item.dc->SelectFont(font_);
        item.dc->SetBkMode(BkMode::kTransparent);
        item.dc->DrawText(item.ctlId == kIdcBrowserBack ? "Back" : "Fwd", inside,
                          kDtCenter | kDtVCenter | kDtSingleLine);
    }
}

void CBrowserFrameWnd::OnCommand(int id, std::uint32_t code) {
    switch (id) {
        case kIdcBrowserBack: host_.GoBack(); return;
        case kIdcBrowserForward: host_.GoForward(); return;
        case kIdcBrowserStop: host_.Stop(); return;
        case kIdcBrowserHome: host_.Navigate(BrowserHomePage(), 0); return;
        case kIdcBrowserSearch: host_.Navigate(BrowserSearchPage(), 0); return;
        case kIdcBrowserGo: OnGo(); return;
        case kIdcBrowserBackToGame:
            // The option decides whether loading stops before the return to the game; otherwise
            // the host is left running.
            if (GetOption(kOptionStopWebOnReturn)) host_.Stop();
            ReturnFromWebPage();
            return;
        case kIdcBrowserAddress:
            // Choosing an entry from the list acts like Go, but only when something is really
            // selected.
            if (code == CBN_SELENDOK && address_.GetCurSel() >= 0) OnGo();
            return;
        default: return;
    }
}

bool CBrowserFrameWnd::PreTranslateMessage(Message& message) {
    // Enter in the address box is Go.
    if (message.id == WM_KEYDOWN && message.wParam == VK_RETURN) {
        Window* focus = Window::GetFocus();
        // In a drop-down combo box the focus sits in its inner edit control, so the children are
        // checked as well. Returning true uses up the key, and it is not dispatched further.
        if (focus && (focus == &address_ || address_.IsChild(focus))) {
            OnGo();
            return true;
        }
    }
    return Window::PreTranslateMessage(message);
}

std::intptr_t CBrowserFrameWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_CREATE: {
            // The base class handles creation first, and its result is returned once the children
            // exist.
            std::intptr_t r = Window::WindowProc(message, wParam, lParam);
            OnCreate();
            return r;
        }
        case WM_SIZE:
            Layout();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_DRAWITEM:
            if (auto* item = reinterpret_cast<const DrawItemStruct*>(lParam)) DrawButton(*item);
            return 1;
        case WM_COMMAND:
            // The low word holds the control's id, the high word its notification code.
            OnCommand(int(LowWord(wParam)), std::uint32_t(HighWord(wParam)));
            return 0;
        case kBrowserStatusMessage:
            // The message serves only as a signal; the text itself is fetched from the host.
            status_.SetWindowText(host_.StatusText());
            return 0;
        case kBrowserProgressMessage:
            // Negative progress values are shown as 0.
            progress_.SetPos(std::max<int>(0, int(lParam)));
            return 0;
        default:
            break;
    }
    return Window::WindowProc(message, wParam, lParam);
}
