/*
 * Runs a page control inside a window and turns its events into state and posted messages.
 * Navigate needs an earlier WM_SIZE of usable size, creates the control when there is none and
 * sends it the address. The control then calls back through HtmlViewEvents: BeforeNavigate can
 * veto the load, status and progress go out to the two target windows, and DownloadComplete sets
 * the flag that ends the loop in NavigateAndWait.
 */
#include "community/browser_host_wnd.h"

#include <algorithm>
#include <cctype>

#include "community/browser_history.h"
#include "platform/clock.h"
#include "platform/message_loop.h"
#include "platform/window_dc.h"

namespace {
constexpr platform::Colour kNoticeBack = platform::Rgb(128, 0, 0);
constexpr platform::Colour kNoticeText = platform::Rgb(255, 255, 0);
constexpr int kMinimumSide = 10;
constexpr int kWaitSliceMs = 50;

bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// Creation is tried once: creationTried_ is set before Create and not cleared again, so after a
// failure or WM_DESTROY later calls return false. The event sink is set before Create so that it
// is in place for the control's first events.
bool CBrowserHostWnd::EnsureControl() {
    if (!controlCreated_ && !creationTried_) {
        creationTried_ = 1;
        creationTime_ = platform::clock::TickCount();
        browser_.SetEvents(this);
        const platform::Rect client = GetClientRect();
        if (browser_.Create("", platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP, client, this,
                            kWebBrowserControlId)) {
            controlCreated_ = 1;
            browser_.ShowWindow(platform::SW_SHOW);
        }
    }
    return controlCreated_ != 0;
}

// The result is 0 on each path, so it does not tell whether a load was started. currentAddress_
// holds the address last sent from here; links followed inside a page do not change it.
int CBrowserHostWnd::Navigate(std::string_view address, int refreshIfSame) {
    if (!sized_ || address.empty() || !EnsureControl()) return 0;
    selfNavigation_ = 1;
    if (refreshIfSame == 1 && SameNoCase(address, currentAddress_)) {
        browser_.Refresh();
    } else {
        currentAddress_ = std::string(address);
        browser_.Navigate(currentAddress_);
    }
    return 0;
}

void CBrowserHostWnd::NavigateAndWait(std::string_view address) {
    // Cleared before Navigate, so that a DownloadComplete arriving during that call still counts.
    navigationDone_ = 0;
    Navigate(address, 0);
    const std::uint32_t start = platform::clock::TickCount();
    while (!navigationDone_ && !platform::clock::Elapsed(platform::clock::TickCount(), start, kNavigateWaitMs)) {
        platform::Message message;
        // The message is only peeked at here and left in the queue for PumpOneMessage. When that
        // returns false the quit is posted again, so that the outer loop sees it too.
        if (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE)) {
            if (!platform::PumpOneMessage(message)) {
                platform::PostQuitMessage(int(message.wParam));
                return;
            }
        } else {
            // The 50 ms limit brings the loop back to its time test even when no message comes.
            platform::WaitMessage(kWaitSliceMs);
        }
    }
}

void CBrowserHostWnd::GoBack() {
    if (!controlCreated_) return;
    selfNavigation_ = 1;
    browser_.GoBack();
}

void CBrowserHostWnd::GoForward() {
    if (!controlCreated_) return;
    selfNavigation_ = 1;
    browser_.GoForward();
}

void CBrowserHostWnd::Stop() {
    if (controlCreated_) browser_.Stop();
}

void CBrowserHostWnd::SetProgressTarget(std::uint32_t message, platform::Window* window) {
    progressMessage_ = message;
    progressTarget_ = window ? window->Handle() : platform::kNoWindow;
}

void CBrowserHostWnd::SetStatusTarget(std::uint32_t message, platform::Window* window) {
    statusMessage_ = message;
    statusTarget_ = window ? window->Handle() : platform::kNoWindow;
}

void CBrowserHostWnd::BeforeNavigate(const std::string& url, bool& cancel) {
    // The :: is needed, as the plain name would find this member. kCancel and kRefuse both stop
    // the load.
    cancel = ::BeforeNavigate(url) != NavigateVerdict::kAllow;
    selfNavigation_ = 0;
}

// The text stays with the host and the message only announces it: a copy posted with it would
// be lost with a window that goes while the message waits.
void CBrowserHostWnd::StatusTextChange(const std::string& text) {
    statusText_ = text;
    if (statusTarget_ != platform::kNoWindow)
        platform::Window::PostMessageTo(statusTarget_, statusMessage_, std::uintptr_t(Handle()), 0);
}

void CBrowserHostWnd::ProgressChange(std::int64_t progress, std::int64_t maximum) {
    if (progressTarget_ == platform::kNoWindow) return;
    // Multiplying before dividing keeps the integer result useful: 300 of 1200 gives 25. A
    // progress of -1 or a maximum of 0 is sent as -1, which also avoids dividing by zero.
    const std::int64_t percent = progress == -1 || maximum == 0 ? -1 : progress * 100 / maximum;
    platform::Window::PostMessageTo(progressTarget_, progressMessage_, std::uintptr_t(Handle()),
                                    std::intptr_t(percent));
}

void CBrowserHostWnd::DownloadComplete() {
    selfNavigation_ = 0;
    navigationDone_ = 1;
}

void CBrowserHostWnd::CommandStateChange(platform::HtmlCommand command, bool enabled) {
    if (command == platform::HtmlCommand::kForward) canGoForward_ = enabled ? 1 : 0;
    if (command == platform::HtmlCommand::kBack) canGoBack_ = enabled ? 1 : 0;
}

void CBrowserHostWnd::NewWindow(const std::string& url) {
    if (::BeforeNavigate(url) != NavigateVerdict::kAllow) return;
    // Pages under http and https go to the desktop. A game page, or one that could not be opened
    // there, loads in this host instead.
    if (!OpenInDesktopBrowser(url)) Navigate(url, 0);
}

void CBrowserHostWnd::OnSize(int width, int height) {
    // A size under 10 on either side changes nothing: sized_ and the last rectangle stay as they
    // were.
    if (width < kMinimumSide || height < kMinimumSide) return;
    sized_ = 1;
    controlRect_ = GetClientRect();
    if (hideBorder_) controlRect_ = {controlRect_.left - 2, controlRect_.top - 2, controlRect_.right + 2,
                                     controlRect_.bottom + 2};
    if (hideScrollBar_) controlRect_.right += platform::kScrollBarSize + 1;
    if (controlCreated_) {
        browser_.MoveWindow(controlRect_);
        browser_.UpdateWindow();
    }
}

void CBrowserHostWnd::PaintNotice() {
    // Made before the early return, because WM_PAINT keeps coming until the window's update region
    // is validated.
    platform::PaintDc dc(*this);
    if (controlCreated_) return;
    platform::Rect client = GetClientRect();
    dc.FillSolidRect(client, kNoticeBack);
    dc.SetTextColour(kNoticeText);
    dc.SetBkMode(platform::BkMode::kTransparent);
    const bool gaveUp =
        creationTried_ && platform::clock::Elapsed(platform::clock::TickCount(), creationTime_, kControlNoticeMs);
    dc.DrawText(gaveUp ? kNoControlText : kCreatingControlText, client,
                platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
}

std::intptr_t CBrowserHostWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case platform::WM_SIZE:
            OnSize(platform::LowSigned(lParam), platform::HighSigned(lParam));
            return 0;
        case platform::WM_ERASEBKGND:
            return 1;
        case platform::WM_PAINT:
            PaintNotice();
            return 0;
        case platform::WM_DESTROY:
            if (browser_.IsWindow()) browser_.DestroyWindow();
            // With this at 0, GoBack, GoForward and Stop no longer reach the destroyed control.
            controlCreated_ = 0;
            break;
        default:
            break;
    }
    return platform::Window::WindowProc(message, wParam, lParam);
}
