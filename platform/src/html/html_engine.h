#pragma once
// The page engine behind HtmlDocument. It lives in a library of its own (libplatform_html.so),
// opened at the first page, so that a program that never shows one does not map the HTML library.

#include <functional>
#include <string>
#include <string_view>

#include "platform/html_view.h"

namespace platform {

class HtmlEngine {
public:
    virtual ~HtmlEngine() = default;
    virtual void SetImageRequest(std::function<void(const std::string& url)> request) = 0;
    virtual void SetStyleSheetSource(HtmlStyleSheetSource source) = 0;
    virtual void SetLimits(const HtmlLimits& limits) = 0;
    virtual void Load(std::string_view html, const std::string& baseUrl) = 0;
    virtual bool IsLoaded() const = 0;
    virtual int Layout(int width) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Draw(DeviceContext& dc, int scrollY, const Rect& clip) = 0;
    virtual void SetImage(const std::string& url, Surface picture) = 0;
    virtual bool SetStyleSheet(const std::string& url, std::string css) = 0;
    virtual const std::string& Title() const = 0;
    virtual const std::string& BaseUrl() const = 0;
    virtual int LinkCount() const = 0;
    virtual std::string LinkUrl(int index) const = 0;
    virtual Rect LinkRect(int index) const = 0;
    virtual std::string LinkAt(Point page) const = 0;
    virtual bool MouseMove(Point p, Point c) = 0;
    virtual bool MouseDown(Point p, Point c) = 0;
    virtual bool MouseUp(Point p, Point c) = 0;
    virtual bool MouseLeave() = 0;
    virtual std::string TakeClickedLink(bool* newWindow) = 0;
    virtual bool LinkOpensNewWindow(int index) const = 0;
    virtual const std::string& Cursor() const = 0;
    virtual std::int64_t PicturesDrawn() const = 0;
};

}  // namespace platform

// The engine library's one entry point.
extern "C" platform::HtmlEngine* PlatformMakeHtmlEngine();
