// The page control: fetching, the back and forward list, scrolling, links by mouse and keyboard.
#include <algorithm>
#include <mutex>

#include "controls/mouse_wheel.h"
#include "controls/scroll_strip.h"
#include "platform/files.h"
#include "platform/html_view.h"
#include "platform/http_client.h"
#include "platform/input.h"
#include "platform/png_file.h"
#include "platform/window_dc.h"

namespace platform {
namespace {

// Worker threads report through these, with the fetch's generation in wParam.
constexpr std::uint32_t kPageArrivedMessage = WM_USER + 0x3A0;
// The message carries no figures; the worker leaves them in Fetches and the window reads the
// latest ones.
constexpr std::uint32_t kPageProgressMessage = WM_USER + 0x3A1;
constexpr std::uint32_t kImageArrivedMessage = WM_USER + 0x3A2;
constexpr std::uint32_t kStyleSheetArrivedMessage = WM_USER + 0x3A3;
// Pixels moved by an arrow key or one wheel row. The scroll strip counts in the same unit, so a
// page 1000 pixels high has 50 rows.
constexpr int kLineStep = 20;

// Decides whether an address goes to HttpFetch or is read as a file. The case of the address does
// not matter, but the prefixes must be given in lower case.
bool IsWebAddress(std::string_view url) {
    auto starts = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// The address and reason are put into markup, so '<' and '&' become entities and show as text
// instead of being read as tags.
std::string ErrorPage(const std::string& url, const std::string& reason) {
    auto escape = [](const std::string& s) {
        std::string out;
        for (char c : s) out += c == '<' ? "&lt;" : c == '&' ? "&amp;" : std::string(1, c);
        return out;
    };
    return "<html><head><title>Page not shown</title></head><body><h3>The page could not be shown.</h3><p>" +
           escape(url) + "</p><p>" + escape(reason) + "</p></body></html>";
}

}  // namespace

// What the window thread and the fetch callbacks share. The lock guards the generation and the
// results; the HttpFetch objects are handled by the view's own methods without it. Load and Stop
// raise the generation, and a callback that carries an older number leaves without storing
// anything.
struct HtmlView::Fetches {
    std::mutex lock;
    std::uint64_t generation = 0;
    HttpResult page;
    bool pageReady = false;
    std::int64_t received = 0, announced = -1;
    std::vector<std::pair<std::string, std::string>> imagesReady;  // url, bytes
    std::vector<std::pair<std::string, std::string>> sheetsReady;  // url, text
    std::unique_ptr<HttpFetch> pageFetch;
    std::vector<std::unique_ptr<HttpFetch>> partFetches;

    ~Fetches() { Cancel(); }
    // Callers do not hold the lock here, since the callbacks of the fetches being dropped take it
    // themselves.
    void Cancel() {
        pageFetch.reset();
        partFetches.clear();
    }
};

// Both callbacks capture this, so the view has to stay at one address for as long as document_ can
// call them.
HtmlView::HtmlView() : fetches_(std::make_unique<Fetches>()) {
    document_.SetImageRequest([this](const std::string& url) { RequestImage(url); });
    document_.SetStyleSheetSource([this](const std::string& url, std::string& css) { return RequestStyleSheet(url, css); });
}

HtmlView::~HtmlView() {
    // Dropped while the other members still exist, whatever order they are destroyed in.
    fetches_->Cancel();
}

// The view checks file and download sizes against its own copy, so both have to be set together.
void HtmlView::SetLimits(const HtmlLimits& limits) {
    limits_ = limits;
    document_.SetLimits(limits);
}

// In a dialog, Tab, Return and the arrows would otherwise move between controls or press the
// default button; OnKey needs them for links and scrolling.
std::uint32_t HtmlView::DialogCode() const {
    return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void HtmlView::Navigate(const std::string& url) {
    Load(url, 0);
}
void HtmlView::GoBack() {
    // The index itself moves inside Load, after BeforeNavigate has had its chance to cancel.
    if (CanGoBack()) Load(history_[historyAt_ - 1], -1);
}
void HtmlView::GoForward() {
    if (CanGoForward()) Load(history_[historyAt_ + 1], +1);
}
void HtmlView::Refresh() {
    // Move 2 leaves the history alone. location_ can be the address a redirect led to, not the one
    // first asked for.
    if (!location_.empty()) Load(location_, 2);
}

void HtmlView::Stop() {
    if (!busy_) return;
    fetches_->Cancel();
    {
        std::lock_guard<std::mutex> hold(fetches_->lock);
        // A page message already in the queue now carries an old number, and Arrived ignores it.
        ++fetches_->generation;
    }
    // Cleared before Finish, which would otherwise turn the "Opening page" text into "Done".
    SetStatus("");
    Finish();
}

// historyMove: 0 a new page, -1 back, +1 forward, 2 the same page again.
void HtmlView::Load(const std::string& url, int historyMove) {
    if (url.empty()) return;
    bool cancel = false;
    // Asked before anything changes, so a cancelled call leaves the page, the history and running
    // fetches as they were.
    if (events_) events_->BeforeNavigate(url, cancel);
    if (cancel) return;
    fetches_->Cancel();
    std::uint64_t generation;
    {
        // Raising the number and emptying the results share one hold of the lock. A late callback
        // has either stored its result before this, and it is cleared, or it sees the new number
        // and leaves.
        std::lock_guard<std::mutex> hold(fetches_->lock);
        generation = ++fetches_->generation;
        fetches_->pageReady = false;
        fetches_->imagesReady.clear();
        fetches_->sheetsReady.clear();
    }
    if (historyMove == 0) {
        // A new page drops the entries ahead of the current one: with A, B, C and the index at 0,
        // opening D leaves A, D and the index at 1. An index of -1 empties the list before the
        // push.
        history_.resize(std::size_t(historyAt_ + 1));
        history_.push_back(url);
        historyAt_ = int(history_.size()) - 1;
    } else if (historyMove == -1 || historyMove == 1) {
        historyAt_ += historyMove;
    }
    busy_ = true;
    if (events_) events_->DownloadBegin();
    SetStatus("Opening page " + url + "...");
    if (events_) events_->ProgressChange(0, 100);

    if (IsWebAddress(url)) {
        HttpRequest request;
        request.url = url;
        request.headerLines = {"Host:", "Accept: text/html, */*"};
        request.http10 = false;
        request.maxBodyBytes = limits_.maxPageBytes;
        request.connectTimeoutSeconds = limits_.connectTimeoutSeconds;
        request.idleTimeoutSeconds = limits_.idleTimeoutSeconds;
        // The callbacks run on a worker thread, so they get the window handle and the Fetches
        // pointer and do not touch the view itself.
        const WindowHandle target = Handle();
        Fetches* fetches = fetches_.get();
        fetches_->pageFetch = std::make_unique<HttpFetch>();
        const bool started = fetches_->pageFetch->Start(
            request,
            [fetches, target, generation](const HttpResult& result) {
                {
                    // The comparison and the write sit under one hold of the lock, so Load cannot
                    // start another page between them.
                    std::lock_guard<std::mutex> hold(fetches->lock);
                    if (fetches->generation != generation) return;
                    fetches->page = result;
                    fetches->pageReady = true;
                }
                // Posted once the lock is free; the window thread then picks the result up in
                // Arrived.
                Window::PostMessageTo(target, kPageArrivedMessage, std::uintptr_t(generation));
            },
            [fetches, target, generation](std::int64_t received, std::int64_t announced) {
                {
                    std::lock_guard<std::mutex> hold(fetches->lock);
                    if (fetches->generation != generation) return;
                    fetches->received = received;
                    fetches->announced = announced;
                }
                Window::PostMessageTo(target, kPageProgressMessage, std::uintptr_t(generation));
            });
        if (!started) {
            // Without a started fetch no result is waited for, so the load is ended here.
            ShowPage(ErrorPage(url, "The address is not one that can be fetched."), url);
            Finish();
        }
        // busy_ stays set until Arrived or Stop calls Finish.
        return;
    }
    // A file page is read on the calling thread, so its load is finished when this method returns.
    const std::string path = HtmlFilePath(url);
    std::optional<std::string> bytes;
    // The size is tested first, so a file over the limit is not read into memory.
    if (!path.empty() && fs::FileSize(path) <= limits_.maxPageBytes) bytes = fs::ReadAll(path);
    if (bytes)
        ShowPage(*bytes, url);
    else
        ShowPage(ErrorPage(url, path.empty() ? "Only file, http and https pages are shown." : "The file cannot be read."),
                 url);
    if (events_) events_->NavigateComplete(url);
    Finish();
}

void HtmlView::Arrived(std::uint64_t generation) {
    HttpResult result;
    {
        std::lock_guard<std::mutex> hold(fetches_->lock);
        // Drops a message from an earlier load. Clearing pageReady lets each stored page be taken
        // once.
        if (generation != fetches_->generation || !fetches_->pageReady) return;
        fetches_->pageReady = false;
        // Moved out so that parsing and layout run without holding up the workers.
        result = std::move(fetches_->page);
    }
    const std::string url = historyAt_ >= 0 ? history_[std::size_t(historyAt_)] : result.finalUrl;
    if (result.ok) {
        // The address after redirects becomes the location, since relative links have to join to
        // it. The history keeps the address that was asked for.
        ShowPage(result.body, result.finalUrl.empty() ? url : result.finalUrl);
    } else {
        ShowPage(ErrorPage(url, result.message.empty() ? "The server did not send the page." : result.message), url);
    }
    if (events_) events_->NavigateComplete(location_);
    Finish();
}

void HtmlView::ShowPage(std::string_view html, const std::string& url) {
    // Set before document_.Load, because RequestStyleSheet looks at it to tell a web page from a
    // file page.
    location_ = url;
    // Emptied before the new page loads, or pictures it asks for meanwhile would be forgotten or
    // taken for ones already requested.
    imagesAsked_.clear();
    picturePixels_ = 0;
    focusedLink_ = -1;
    scrollY_ = 0;
    document_.Load(html, url);
    Relayout();
    if (events_) events_->TitleChange(document_.Title().empty() ? url : document_.Title());
    // Said where the player looks rather than leaving an empty page that claims to be done.
    if (const std::string problem = HtmlDocument::EngineProblem(); !problem.empty()) SetStatus(problem);
}

void HtmlView::Finish() {
    busy_ = false;
    if (events_) events_->ProgressChange(-1, 0);
    // Replaces just the opening text, so an engine problem reported by ShowPage stays readable.
    if (status_.rfind("Opening page", 0) == 0) SetStatus("Done");
    TellCommandState();
    if (events_) events_->DownloadComplete();
}

// Called at the end of a load because Load may have changed both the history and the index.
void HtmlView::TellCommandState() {
    if (!events_) return;
    events_->CommandStateChange(HtmlCommand::kBack, CanGoBack());
    events_->CommandStateChange(HtmlCommand::kForward, CanGoForward());
}

void HtmlView::SetStatus(const std::string& text) {
    // OnMouse calls this for each mouse move while no page is loading, so unchanged text raises no
    // event.
    if (text == status_) return;
    status_ = text;
    if (events_) events_->StatusTextChange(text);
}

void HtmlView::RequestImage(const std::string& url) {
    if (imagesAsked_.count(url)) return;
    // Marked before the outcome is known, so an address that fails is not asked for again until
    // ShowPage empties the map.
    imagesAsked_[url] = true;
    if (!IsWebAddress(url)) {
        const std::string path = HtmlFilePath(url);
        if (path.empty() || fs::FileSize(path) > limits_.maxImageBytes) return;
        if (std::optional<std::string> bytes = fs::ReadAll(path)) {
            // The workers append to the same list, so the lock is needed on the window thread too.
            // Both kinds of picture then take one path through ImageArrived.
            std::lock_guard<std::mutex> hold(fetches_->lock);
            fetches_->imagesReady.emplace_back(url, std::move(*bytes));
        }
        // Laid out again once the page is in place.
        PostMessage(kImageArrivedMessage, std::uintptr_t(fetches_->generation));
        return;
    }
    FetchPart(url, false);
}

// A file page's sheets are read at once; a web page's come from the web only, on a worker thread.
bool HtmlView::RequestStyleSheet(const std::string& url, std::string& css) {
    // True means the answer is final, even with css left empty; false means the text comes later
    // through StyleSheetArrived.
    if (!IsWebAddress(url)) {
        const std::string path = HtmlFilePath(url);
        if (IsWebAddress(location_) || path.empty() || fs::FileSize(path) > limits_.maxStyleSheetBytes) return true;
        // An unreadable sheet counts as an empty one, so the page does not wait for it.
        css = fs::ReadAll(path).value_or("");
        return true;
    }
    FetchPart(url, true);
    return false;
}

// A picture or a sheet of the page, fetched on a worker thread. A failed sheet arrives empty, so
// the page stops waiting for it; a failed picture does not arrive.
void HtmlView::FetchPart(const std::string& url, bool sheet) {
    HttpRequest request;
    request.url = url;
    request.headerLines = {"Host:"};
    request.http10 = false;
    request.maxBodyBytes = sheet ? limits_.maxStyleSheetBytes : limits_.maxImageBytes;
    request.connectTimeoutSeconds = limits_.connectTimeoutSeconds;
    request.idleTimeoutSeconds = limits_.idleTimeoutSeconds;
    const WindowHandle target = Handle();
    Fetches* fetches = fetches_.get();
    std::uint64_t generation;
    {
        std::lock_guard<std::mutex> hold(fetches_->lock);
        // Read but not raised: a part belongs to the page that is current now and becomes stale
        // together with it.
        generation = fetches_->generation;
    }
    // Kept in partFetches if it starts, where Cancel can drop it; otherwise it is destroyed on
    // return.
    auto fetch = std::make_unique<HttpFetch>();
    // url is captured as a copy because the caller's string may be gone by the time the reply
    // comes.
    if (fetch->Start(request, [fetches, target, generation, url, sheet](const HttpResult& result) {
            {
                std::lock_guard<std::mutex> hold(fetches->lock);
                if (fetches->generation != generation || (!result.ok && !sheet)) return;
                (sheet ? fetches->sheetsReady : fetches->imagesReady)
                    .emplace_back(url, result.ok ? result.body : std::string());
            }
            Window::PostMessageTo(target, sheet ? kStyleSheetArrivedMessage : kImageArrivedMessage,
                                  std::uintptr_t(generation));
        }))
        fetches_->partFetches.push_back(std::move(fetch));
}

void HtmlView::StyleSheetArrived() {
    std::vector<std::pair<std::string, std::string>> ready;
    {
        std::lock_guard<std::mutex> hold(fetches_->lock);
        // The swap keeps the lock short and takes whatever has arrived so far. When several sheets
        // are taken at once, the messages left over find an empty list and do nothing.
        ready.swap(fetches_->sheetsReady);
    }
    bool any = false;
    // SetStyleSheet stands on the left of || so that it runs for each sheet; with any in front,
    // the sheets after the first success would be skipped.
    for (auto& [url, css] : ready) any = document_.SetStyleSheet(url, std::move(css)) || any;
    if (any) Relayout();
}

void HtmlView::ImageArrived() {
    std::vector<std::pair<std::string, std::string>> ready;
    {
        std::lock_guard<std::mutex> hold(fetches_->lock);
        ready.swap(fetches_->imagesReady);
    }
    bool any = false;
    for (auto& [url, bytes] : ready) {
        // The smaller of the limit for one picture and what the page has left. With limits of 4
        // and 10 million pixels and 8 million used, the next picture may have 2 million.
        const std::int64_t budget =
            std::min<std::int64_t>(limits_.maxImagePixels, limits_.maxPagePicturePixels - picturePixels_);
        // The remaining pictures have already left the shared list, so they are dropped and not
        // retried.
        if (budget <= 0) break;
        Surface picture;
        const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
        // PNG is tried first, then decoder_ if one is set; both are given the same pixel budget.
        if (DecodePng(raw, picture, nullptr, budget) || (decoder_ && decoder_(bytes, picture, budget))) {
            // Widened before multiplying: 50000 by 50000 is 2.5 billion, more than a 32-bit int
            // holds.
            picturePixels_ += std::int64_t(picture.Width()) * picture.Height();
            document_.SetImage(url, std::move(picture));
            any = true;
        }
    }
    if (any) Relayout();
}

bool HtmlView::ScrollBarShown() const {
    return document_.Height() > ViewHeight();
}

int HtmlView::ViewHeight() const {
    // Zero without a window, so the scrolling arithmetic also works before one exists.
    return IsWindow() ? GetClientRect().Height() : 0;
}

void HtmlView::Relayout() {
    if (!IsWindow()) return;
    const Rect client = GetClientRect();
    int height = document_.Layout(std::max(1, client.Width()));
    // A page too tall for the window is laid out again in the narrower width left beside the
    // scroll bar. The lower bound of 1 keeps the width positive in a tiny window.
    if (height > client.Height()) document_.Layout(std::max(1, client.Width() - kScrollBarSize));
    // The new layout may be shorter, so the old offset is clamped again.
    ScrollTo(scrollY_);
    // ScrollTo repaints when the offset changes, but a new layout has to be drawn even when it
    // does not.
    Invalidate(false);
}

// Callers may pass any offset. A page 1000 high in a view of 300 scrolls from 0 to 700, so the End
// key's 1000 becomes 700. A page shorter than the view stays at 0.
void HtmlView::ScrollTo(int y) {
    const int most = std::max(0, document_.Height() - ViewHeight());
    const int next = std::clamp(y, 0, most);
    if (next != scrollY_) {
        scrollY_ = next;
        Invalidate(false);
    }
}

void HtmlView::Paint() {
    PaintDc dc(*this);
    const Rect client = GetClientRect();
    dc.FillSolidRect(client, Rgb(255, 255, 255));
    Rect page = client;
    if (ScrollBarShown()) page.right -= kScrollBarSize;
    document_.Draw(dc, scrollY_, page);
    if (focusedLink_ >= 0) {
        Rect r = document_.LinkRect(focusedLink_);
        // LinkRect answers in page coordinates, so the scroll offset is taken off to get the place
        // in the window.
        r.top -= scrollY_;
        r.bottom -= scrollY_;
        DrawFocusRect(dc, r);
    }
    // The strip works in rows. The page height is rounded up, so 1010 pixels count as 51 rows and
    // the last partial row can be reached.
    if (ScrollBarShown())
        ScrollStrip::Paint(dc, ScrollStrip::Area(client), scrollY_ / kLineStep, client.Height() / kLineStep,
                           (document_.Height() + kLineStep - 1) / kLineStep);
}

void HtmlView::FollowLink(const std::string& url, bool newWindow) {
    // OnMouse calls this on each release over the page, also when no link was clicked.
    if (url.empty()) return;
    if (newWindow) {
        if (events_) events_->NewWindow(url);
        return;
    }
    // Both addresses are compared without their fragments, so "p.htm#b" on "p.htm#a" is the same
    // page and adds nothing to the history.
    if (url.find('#') != std::string::npos && url.substr(0, url.find('#')) == location_.substr(0, location_.find('#')))
        return;  // a place on the page shown: nothing to fetch
    Navigate(url);
}

void HtmlView::OnKey(std::uint32_t key) {
    const int links = document_.LinkCount();
    switch (key) {
        case VK_TAB:
            if (links == 0) return;
            // The high bit means the key is down. Both directions wrap: with three links, Tab goes
            // from 2 to 0 and Shift+Tab from 0 to 2. With no link focused (-1), they start at the
            // first and the last link.
            if (GetKeyState(VK_SHIFT) & 0x8000)
                focusedLink_ = focusedLink_ <= 0 ? links - 1 : focusedLink_ - 1;
            else
                focusedLink_ = focusedLink_ + 1 >= links ? 0 : focusedLink_ + 1;
            {
                const Rect r = document_.LinkRect(focusedLink_);
                // Scrolls just when the link is partly outside the view, and leaves one row above
                // it.
                if (r.top < scrollY_ || r.bottom > scrollY_ + ViewHeight()) ScrollTo(r.top - kLineStep);
                SetStatus(document_.LinkUrl(focusedLink_));
            }
            Invalidate(false);
            return;
        case VK_RETURN:
            if (focusedLink_ >= 0)
                FollowLink(document_.LinkUrl(focusedLink_), document_.LinkOpensNewWindow(focusedLink_));
            return;
        case VK_UP: ScrollTo(scrollY_ - kLineStep); return;
        case VK_DOWN: ScrollTo(scrollY_ + kLineStep); return;
        case VK_PRIOR: ScrollTo(scrollY_ - ViewHeight()); return;
        case VK_NEXT: ScrollTo(scrollY_ + ViewHeight()); return;
        case VK_HOME: ScrollTo(0); return;
        case VK_END: ScrollTo(document_.Height()); return;
        default: return;
    }
}

// A press on the scroll bar comes first, then a running drag, and what is left goes to the page.
// The first two return early, so the document does not see those events.
void HtmlView::OnMouse(std::uint32_t message, Point client) {
    const Rect area = ScrollStrip::Area(GetClientRect());
    const int visible = ViewHeight() / kLineStep, total = (document_.Height() + kLineStep - 1) / kLineStep;
    if (message == WM_LBUTTONDOWN && ScrollBarShown() && area.Contains(client)) {
        bool thumb = false;
        const int first = ScrollStrip::Click(area, client, scrollY_ / kLineStep, visible, total, thumb);
        if (thumb) {
            thumbDrag_ = true;
            // The distance from the thumb's top to the pointer, kept so the thumb does not jump
            // when the drag begins.
            thumbGrab_ = client.y - ScrollStrip::Thumb(area, scrollY_ / kLineStep, visible, total).top;
            // With capture, moves and the release still arrive when the pointer leaves the window;
            // otherwise the drag could miss its end.
            SetCapture();
        } else {
            ScrollTo(first * kLineStep);
        }
        return;
    }
    if (thumbDrag_) {
        if (message == WM_LBUTTONUP) {
            thumbDrag_ = false;
            ReleaseCapture();
        } else if (message == WM_MOUSEMOVE) {
            // The track is the strip without its two end buttons. The bound of 1 prevents a
            // division by zero in a very low window.
            const int track = std::max(1, area.Height() - 2 * kScrollBarSize);
            const int top = client.y - thumbGrab_ - area.top - kScrollBarSize;
            // With a track of 200 and a page 1000 high, a thumb top of 50 gives 250. The product
            // is 64 bits wide, and ScrollTo brings values outside the page back into range.
            ScrollTo(int(std::int64_t(top) * document_.Height() / track));
        }
        return;
    }
    const Point page{client.x, client.y + scrollY_};
    bool redraw = false;
    if (message == WM_MOUSEMOVE) {
        redraw = document_.MouseMove(page, client);
        const std::string link = document_.LinkAt(page);
        // While a page loads, the status text keeps telling about the load instead of the link
        // under the pointer.
        if (!busy_) SetStatus(link);
    } else if (message == WM_LBUTTONDOWN) {
        // Key messages go to the window with the focus, so a click on the page is what lets OnKey
        // work.
        SetFocus();
        redraw = document_.MouseDown(page, client);
    } else if (message == WM_LBUTTONUP) {
        redraw = document_.MouseUp(page, client);
    }
    if (redraw) Invalidate(false);
    // Taken after MouseUp has seen the release. Following the link comes last, since it may
    // replace the whole document.
    if (message == WM_LBUTTONUP) {
        bool newWindow = false;
        const std::string link = document_.TakeClickedLink(&newWindow);
        FollowLink(link, newWindow);
    }
}

std::intptr_t HtmlView::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (auto answer = PaintMessage(message, false)) return *answer;
    switch (message) {
        case WM_SIZE:
            Relayout();
            return 0;
        case WM_SETCURSOR:
            SetCursor(LoadStandardCursor(document_.Cursor() == "pointer" ? StandardCursor::kHand
                                                                           : StandardCursor::kArrow));
            // A nonzero answer stops the default handling, which could set the cursor again.
            return 1;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            OnMouse(message, Point{LowSigned(lParam), HighSigned(lParam)});
            return 0;
        case WM_MOUSEWHEEL:
            ScrollTo(scrollY_ + controls::WheelRows(wParam) * kLineStep);
            return 0;
        case WM_KEYDOWN:
            OnKey(std::uint32_t(wParam));
            return 0;
        case kPageArrivedMessage:
            Arrived(std::uint64_t(wParam));
            return 0;
        case kPageProgressMessage: {
            std::int64_t received, announced;
            {
                std::lock_guard<std::mutex> hold(fetches_->lock);
                // Figures of an earlier page would move the new page's progress bar, so they are
                // ignored.
                if (std::uint64_t(wParam) != fetches_->generation) return 0;
                received = fetches_->received;
                announced = fetches_->announced;
            }
            // Without a positive announced length there is no share to show, and -1 with 0 is
            // passed instead.
            if (events_) events_->ProgressChange(announced > 0 ? received : -1, announced > 0 ? announced : 0);
            return 0;
        }
        // The number in wParam is not needed: Load empties the waiting list when it raises the
        // generation.
        case kImageArrivedMessage:
            ImageArrived();
            return 0;
        case kStyleSheetArrivedMessage:
            StyleSheetArrived();
            return 0;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

}  // namespace platform
