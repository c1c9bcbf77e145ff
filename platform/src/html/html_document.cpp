// The page as the platform's callers see it: the engine library is opened when a page is first
// loaded, laid out or drawn, and until then (or when it cannot be opened) the page is empty.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "html/html_engine.h"
#include "platform/html_view.h"
#include "system/lazy_library.h"

namespace platform {

namespace {

// Forwards page operations to an HTML engine that lives in a separate shared library and is
// created on demand. Load, Layout and Draw go through Engine(), which makes the engine if the
// library is loaded; the other calls use an engine that already exists and otherwise return an
// empty result. Limits, the image callback and the style sheet source are kept in the document
// too, so they can be set before there is an engine. Text getters that return references fall back
// to one shared empty string, which outlives the call.
const std::string& NoText() {
    static const std::string empty;
    return empty;
}

constexpr const char* kEngineLibrary = "libplatform_html.so";

// Keeps the trailing slash, so a file name can be appended directly: "a/b.so" gives "a/". A path
// without a slash gives an empty string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Beside libplatform.so, wherever the game folder is: a folder that links the platform library
// from the game folder (a server's own folder, a test's) finds the engine where the link leads.
const std::string& EnginePath() {
    // Worked out once, on first use. dladdr finds the file this code was loaded from by looking up
    // the address of one of its own functions.
    static const std::string path = [] {
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(&NoText), &info) || !info.dli_fname) return std::string(kEngineLibrary);
        const std::string beside = FolderOf(info.dli_fname) + kEngineLibrary;
        if (access(beside.c_str(), F_OK) == 0) return beside;
        // realpath follows links and allocates its result, which is freed once the folder has been
        // copied out. If the engine is in neither place, the unresolved path is returned, and
        // EngineProblem then names it.
        char* real = realpath(info.dli_fname, nullptr);
        if (!real) return beside;
        const std::string linked = FolderOf(real) + kEngineLibrary;
        std::free(real);
        return access(linked.c_str(), F_OK) == 0 ? linked : beside;
    }();
    return path;
}

LazyLibrary& EngineLibrary() {
    // The path string is static as well, so the pointer passed here stays valid.
    static LazyLibrary library(EnginePath().c_str());
    return library;
}

// decltype takes just the function's type from its declaration, so nothing here needs the engine
// at link time. The quoted name must match the exported symbol.
const LazyFunction<decltype(&::PlatformMakeHtmlEngine)> PlatformMakeHtmlEngine{EngineLibrary,
                                                                               "PlatformMakeHtmlEngine"};

}  // namespace

std::string HtmlDocument::EngineProblem() {
    if (EngineLibrary().Loaded()) return {};
    return "Pages cannot be shown: " + EnginePath() + " cannot be loaded.";
}

HtmlDocument::HtmlDocument() = default;
HtmlDocument::~HtmlDocument() = default;

// Null while the library is not loaded, so callers must check. A new engine gets the stored
// settings before it is returned, hence before a page is loaded into it.
HtmlEngine* HtmlDocument::Engine() const {
    if (!engine_ && EngineLibrary().Loaded()) {
        engine_.reset(PlatformMakeHtmlEngine());
        engine_->SetLimits(limits_);
        engine_->SetImageRequest(imageRequest_);
        engine_->SetStyleSheetSource(sheetSource_);
    }
    return engine_.get();
}

// Like the two setters below, stores the value first and passes it on only if an engine exists;
// Engine() hands it over otherwise.
void HtmlDocument::SetImageRequest(std::function<void(const std::string& url)> request) {
    imageRequest_ = std::move(request);
    if (engine_) engine_->SetImageRequest(imageRequest_);
}
void HtmlDocument::SetStyleSheetSource(HtmlStyleSheetSource source) {
    sheetSource_ = std::move(source);
    if (engine_) engine_->SetStyleSheetSource(sheetSource_);
}
void HtmlDocument::SetLimits(const HtmlLimits& limits) {
    limits_ = limits;
    if (engine_) engine_->SetLimits(limits_);
}

void HtmlDocument::Load(std::string_view html, const std::string& baseUrl) {
    if (HtmlEngine* e = Engine()) e->Load(html, baseUrl);
}
// Does not create an engine: without one the sheet is dropped and the result is false.
bool HtmlDocument::SetStyleSheet(const std::string& url, std::string css) {
    return engine_ && engine_->SetStyleSheet(url, std::move(css));
}
bool HtmlDocument::IsLoaded() const {
    return engine_ && engine_->IsLoaded();
}
int HtmlDocument::Layout(int width) {
    HtmlEngine* e = Engine();
    return e ? e->Layout(width) : 0;
}
int HtmlDocument::Width() const {
    return engine_ ? engine_->Width() : 0;
}
int HtmlDocument::Height() const {
    return engine_ ? engine_->Height() : 0;
}
void HtmlDocument::Draw(DeviceContext& dc, int scrollY, const Rect& clip) {
    if (HtmlEngine* e = Engine()) e->Draw(dc, scrollY, clip);
}
// Without an engine the picture is discarded, not kept for later.
void HtmlDocument::SetImage(const std::string& url, Surface picture) {
    if (engine_) engine_->SetImage(url, std::move(picture));
}
const std::string& HtmlDocument::Title() const {
    return engine_ ? engine_->Title() : NoText();
}
const std::string& HtmlDocument::BaseUrl() const {
    return engine_ ? engine_->BaseUrl() : NoText();
}
int HtmlDocument::LinkCount() const {
    return engine_ ? engine_->LinkCount() : 0;
}
std::string HtmlDocument::LinkUrl(int index) const {
    return engine_ ? engine_->LinkUrl(index) : std::string();
}
Rect HtmlDocument::LinkRect(int index) const {
    return engine_ ? engine_->LinkRect(index) : Rect{};
}
std::string HtmlDocument::LinkAt(Point page) const {
    return engine_ ? engine_->LinkAt(page) : std::string();
}
bool HtmlDocument::MouseMove(Point p, Point c) {
    return engine_ && engine_->MouseMove(p, c);
}
bool HtmlDocument::MouseDown(Point p, Point c) {
    return engine_ && engine_->MouseDown(p, c);
}
bool HtmlDocument::MouseUp(Point p, Point c) {
    return engine_ && engine_->MouseUp(p, c);
}
bool HtmlDocument::MouseLeave() {
    return engine_ && engine_->MouseLeave();
}
// newWindow may be null when there is no engine; if given, it is set to false so the caller never
// reads an unset value.
std::string HtmlDocument::TakeClickedLink(bool* newWindow) {
    if (!engine_) {
        if (newWindow) *newWindow = false;
        return {};
    }
    return engine_->TakeClickedLink(newWindow);
}
bool HtmlDocument::LinkOpensNewWindow(int index) const {
    return engine_ && engine_->LinkOpensNewWindow(index);
}
const std::string& HtmlDocument::Cursor() const {
    return engine_ ? engine_->Cursor() : NoText();
}

std::int64_t HtmlDocument::PicturesDrawn() const {
    return engine_ ? engine_->PicturesDrawn() : 0;
}

}  // namespace platform
