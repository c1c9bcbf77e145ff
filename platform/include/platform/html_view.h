#pragma once
// Web pages: HTML and CSS laid out by the HTML engine (no script ever runs) and drawn through a
// device context. HtmlDocument is a page without a window; HtmlView is the control that fetches
// pages (file: addresses through platform::fs, http and https through the HTTP client), keeps a
// back and forward list, follows links by mouse and by Tab and Enter, and tells its owner what
// happens. Which addresses may load is the owner's decision, taken in BeforeNavigate.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls_common.h"
#include "platform/surface.h"

namespace platform {

// Caps for what a page may bring in; a page or picture over its cap is not shown.
struct HtmlLimits {
    std::int64_t maxPageBytes = std::int64_t{4} << 20;
    std::int64_t maxImageBytes = std::int64_t{4} << 20;
    int maxImagesPerPage = 64;
    std::int64_t maxStyleSheetBytes = std::int64_t{1} << 20;
    // Linked and imported sheets together; a sheet that imports itself stops here too.
    int maxStyleSheetsPerPage = 16;
    int maxImagePixels = 4096 * 4096;
    // All the pictures of one page together: past it a picture is not decoded and shows as nothing.
    std::int64_t maxPagePicturePixels = std::int64_t{2} * 4096 * 4096;
    int maxLayoutWidth = 8192;
    int connectTimeoutSeconds = 10;
    int idleTimeoutSeconds = 20;
};

// Turns picture bytes into a surface; PNG is read by the platform, other kinds by this hook. A picture
// claiming more than maxPixels is refused before it is decoded.
using HtmlImageDecoder = std::function<bool(const std::string& bytes, Surface& out, std::int64_t maxPixels)>;

// An outside style sheet the page names (joined to the page or the sheet that imports it): true
// with css filled when the text is there now; false when it may come later through SetStyleSheet.
using HtmlStyleSheetSource = std::function<bool(const std::string& url, std::string& css)>;

// A link joined to the page's address: absolute addresses stay as they are, "//host" takes the
// base's scheme, "/path" the base's host, "#part" and "?query" the base's page, anything else the
// base's folder. ".." and "." are folded for http and https only.
std::string ResolveHtmlUrl(std::string_view base, std::string_view href);
// The Windows path a file: address names ("file:///C:\a\b.htm", "file:a\b.htm", %XX decoded,
// query and fragment dropped); empty for other schemes.
// An escape that would make a separator or a "." or ".." folder gives an empty path too.
std::string HtmlFilePath(std::string_view url);
// A file's path made fit for a file: address: what HtmlFilePath decodes or drops is escaped, so the
// address names that very file.
std::string EscapeForFileAddress(std::string_view path);

class HtmlEngine;

// A parsed and laid-out page.
class HtmlDocument {
public:
    HtmlDocument();
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // Empty while pages can be parsed; else why none can (the page engine library is missing),
    // and every page then stays empty.
    static std::string EngineProblem();

    // Called once for every picture the page names (already joined to the page's address).
    void SetImageRequest(std::function<void(const std::string& url)> request);
    // Asked once for every outside style sheet while the page is parsed.
    void SetStyleSheetSource(HtmlStyleSheetSource source);
    void SetLimits(const HtmlLimits& limits);
    // Parses the page; the text is taken as UTF-8 (bytes that are not become Windows-1252).
    void Load(std::string_view html, const std::string& baseUrl);
    bool IsLoaded() const;
    // Lays the page out at a width (at least 1) and returns its height.
    int Layout(int width);
    int Width() const;
    int Height() const;
    // Draws the page with its top scrollY pixels above the context's origin, clipped to clip.
    void Draw(DeviceContext& dc, int scrollY, const Rect& clip);
    // A picture has arrived; the page needs laying out again.
    void SetImage(const std::string& url, Surface picture);
    // A style sheet the page waits for has arrived: the page is parsed again with it and needs
    // laying out again. False when the page was not waiting for that sheet.
    bool SetStyleSheet(const std::string& url, std::string css);

    const std::string& Title() const;
    const std::string& BaseUrl() const;
    // The links of the page in document order, and where each is (page coordinates).
    int LinkCount() const;
    std::string LinkUrl(int index) const;
    Rect LinkRect(int index) const;
    // The link at a page point, joined to the page's address; empty when there is none.
    std::string LinkAt(Point page) const;

    // Mouse over, press and release at page point p (client point c); true when something must be
    // drawn again. A release over a link sets ClickedLink.
    bool MouseMove(Point p, Point c);
    bool MouseDown(Point p, Point c);
    bool MouseUp(Point p, Point c);
    bool MouseLeave();
    // The link a release chose (joined), taken once; newWindow tells whether it asks for a window
    // of its own (target "_blank").
    std::string TakeClickedLink(bool* newWindow = nullptr);
    bool LinkOpensNewWindow(int index) const;
    // The cursor the page asks for at the last mouse position ("pointer" over links).
    const std::string& Cursor() const;
    // Picture blits of the last Draw: what the page's pictures cost to paint.
    std::int64_t PicturesDrawn() const;

private:
    HtmlEngine* Engine() const;
    mutable std::unique_ptr<HtmlEngine> engine_;  // made at first use: null when it cannot be
    HtmlLimits limits_;
    std::function<void(const std::string& url)> imageRequest_;
    HtmlStyleSheetSource sheetSource_;
};

enum class HtmlCommand { kForward = 1, kBack = 2 };

// What the view tells its owner, on the GUI thread.
class HtmlViewEvents {
public:
    virtual ~HtmlViewEvents() = default;
    // Before a page loads: Navigate, links, Back, Forward and Refresh all ask. Cancel keeps the page.
    virtual void BeforeNavigate(const std::string& /*url*/, bool& /*cancel*/) {}
    virtual void NavigateComplete(const std::string& /*url*/) {}
    virtual void StatusTextChange(const std::string& /*text*/) {}
    // maximum 0 or progress -1: not known.
    virtual void ProgressChange(std::int64_t /*progress*/, std::int64_t /*maximum*/) {}
    virtual void DownloadBegin() {}
    virtual void DownloadComplete() {}
    virtual void CommandStateChange(HtmlCommand /*command*/, bool /*enabled*/) {}
    virtual void TitleChange(const std::string& /*title*/) {}
    // A link asked for a window of its own; the view itself stays on its page.
    virtual void NewWindow(const std::string& /*url*/) {}
};

class HtmlView : public Control {
public:
    HtmlView();
    ~HtmlView() override;

    void SetEvents(HtmlViewEvents* events) { events_ = events; }
    void SetImageDecoder(HtmlImageDecoder decoder) { decoder_ = std::move(decoder); }
    void SetLimits(const HtmlLimits& limits);

    void Navigate(const std::string& url);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();
    bool CanGoBack() const { return historyAt_ > 0; }
    bool CanGoForward() const { return historyAt_ + 1 < int(history_.size()); }
    bool Busy() const { return busy_; }
    const std::string& LocationUrl() const { return location_; }
    const HtmlDocument& Document() const { return document_; }
    int ScrollTop() const { return scrollY_; }
    // The link Tab has reached, -1 when none.
    int FocusedLink() const { return focusedLink_; }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    std::uint32_t DialogCode() const override;

private:
    struct Fetches;
    void Load(const std::string& url, int historyMove);
    void Arrived(std::uint64_t generation);
    void ImageArrived();
    void RequestImage(const std::string& url);
    bool RequestStyleSheet(const std::string& url, std::string& css);
    void FetchPart(const std::string& url, bool sheet);
    void StyleSheetArrived();
    void ShowPage(std::string_view html, const std::string& url);
    void Relayout();
    void ScrollTo(int y);
    void Paint() override;
    void OnKey(std::uint32_t key);
    void OnMouse(std::uint32_t message, Point client);
    void FollowLink(const std::string& url, bool newWindow);
    void SetStatus(const std::string& text);
    void Finish();
    void TellCommandState();
    int ViewHeight() const;
    bool ScrollBarShown() const;

    HtmlViewEvents* events_ = nullptr;
    HtmlImageDecoder decoder_;
    HtmlLimits limits_;
    HtmlDocument document_;
    std::vector<std::string> history_;
    int historyAt_ = -1;
    std::string location_;
    std::string status_;
    bool busy_ = false;
    int scrollY_ = 0;
    int focusedLink_ = -1;
    bool thumbDrag_ = false;
    int thumbGrab_ = 0;
    std::map<std::string, bool> imagesAsked_;
    std::int64_t picturePixels_ = 0;  // decoded for the page shown
    // Last: worker threads are stopped and joined before anything they report to goes.
    std::unique_ptr<Fetches> fetches_;
};

}  // namespace platform
